#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "net/http/client/TlsIdentity.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace plovaxen::testing {

// A real identity for tests, an RSA key pair with its self-signed certificate, in every form
// the code under test takes.
struct TestIdentity {
    StoredSecurityContext stored;  // as the preferences store keeps it
    QSslCertificate certificate;
    QSslKey privateKey;
    // Lower-case hex SHA-1 of the certificate's DER, computed here, apart from the code under
    // test.
    QString fingerprint;

    TlsIdentity tls() const { return TlsIdentity{certificate, privateKey}; }
    // The certificate and key as PEM files, for programs such as `openssl s_server`; written on
    // first use into a folder that lives as long as the test program.
    QString certificateFile() const;
    QString keyFile() const;

    // The certificate and key from such files, as another process of a test or benchmark wrote
    // them (the stored form and the fingerprint stay empty).
    static TestIdentity fromFiles(const QString& certificateFile, const QString& keyFile);
};

// Made once per test program, since making one takes a moment; different indexes give different
// identities.
const TestIdentity& testIdentity(int index);

// Makes identities first .. first + count - 1 that are not made yet, several at once on worker
// threads: a benchmark with hundreds of peers would otherwise wait minutes for them one by one.
void prepareTestIdentities(int first, int count);

}  // namespace plovaxen::testing
