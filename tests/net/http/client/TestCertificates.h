#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace plovaxen::testing {

// A self-signed certificate and its key, made by the openssl command-line tool.
struct TestCertificate {
    QString certificatePath;
    QString keyPath;
    QSslCertificate certificate;
    QSslKey key;
    QString fingerprint;  // as the openssl tool computes it, in lower case without colons
};

// Makes `name`.pem and `name`.key in `folder`; returns a null certificate (and warns) on failure.
TestCertificate makeTestCertificate(const QString& folder, const QString& name);

}  // namespace plovaxen::testing
