/*
 * Makes real RSA identities for tests and keeps them for the life of the program. A generated
 * security context is turned into Qt's certificate and key once, then stored in a map by index,
 * which both the single and the batch path fill. PEM files are written only when a path is asked
 * for, and are named by fingerprint so that repeated calls share one file.
 */
#include "TestIdentities.h"

#include "net/security/PemText.h"
#include "net/security/SecurityContextGenerator.h"
#include "net/security/SslIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace plovaxen::testing {
namespace {

TestIdentity identityOf(StoredSecurityContext stored) {
    TestIdentity identity;
    identity.stored = std::move(stored);
    identity.certificate = sslCertificate(identity.stored);
    identity.privateKey = sslPrivateKey(identity.stored);
    identity.fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(identity.certificate.toDer(), QCryptographicHash::Sha1).toHex());
    return identity;
}

// Writes `text` once under a name made from the fingerprint and `suffix`; gives the path.
QString fileOf(const TestIdentity& identity, const char* suffix, const QString& text) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(identity.fingerprint + QLatin1String(suffix));
    if (!QFile::exists(path)) {
        QFile file(path);
        // Latin-1 gives one byte per character, so a full write returns exactly text.size(); a
        // short write ends the program rather than leaving a truncated PEM file.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) != text.size())
            qFatal("Cannot write the test identity file %s", qPrintable(path));
    }
    return path;
}

std::map<int, TestIdentity>& madeIdentities() {
    // A std::map never moves its elements, so references handed out by testIdentity() stay valid
    // as other indexes are added.
    static std::map<int, TestIdentity> made;
    return made;
}

}  // namespace

QString TestIdentity::certificateFile() const {
    return fileOf(*this, ".cert.pem", certificatePem(stored.certificate));
}

TestIdentity TestIdentity::fromFiles(const QString& certificateFile, const QString& keyFile) {
    TestIdentity identity;
    // value(0) gives a null certificate when the file yields none.
    identity.certificate = QSslCertificate::fromPath(certificateFile).value(0);
    QFile key(keyFile);
    if (key.open(QIODevice::ReadOnly)) identity.privateKey = QSslKey(&key, QSsl::Rsa);
    return identity;
}

QString TestIdentity::keyFile() const { return fileOf(*this, ".key.pem", rsaPrivateKeyPem(stored.privateKey)); }

const TestIdentity& testIdentity(int index) {
    auto& made = madeIdentities();
    auto found = made.find(index);
    if (found == made.end()) found = made.emplace(index, identityOf(generateSecurityContext())).first;
    return found->second;
}

void prepareTestIdentities(int first, int count) {
    auto& made = madeIdentities();
    std::map<int, QFuture<StoredSecurityContext>> making;
    // All missing identities are started before any is waited for; otherwise they would be made
    // one after another.
    for (int index = first; index < first + count; ++index)
        if (!made.contains(index)) making.emplace(index, generateSecurityContextAsync());
    // result() blocks until that identity is ready. The map is changed only on the calling thread,
    // so the workers need no lock.
    for (auto& [index, future] : making) made.emplace(index, identityOf(future.result()));
}

}  // namespace plovaxen::testing
