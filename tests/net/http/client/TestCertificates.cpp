/*
 * Has the openssl tool write a key and a self-signed certificate valid for one day, asks it for
 * the digest, and loads both files into Qt objects.
 */
#include "TestCertificates.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

namespace plovaxen::testing {
namespace {

QByteArray runOpenssl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // Failure is reported as empty output plus a warning, so callers carry on and end up with
    // empty or null fields.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        qWarning() << "openssl" << arguments << "failed:" << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

}  // namespace

TestCertificate makeTestCertificate(const QString& folder, const QString& name) {
    TestCertificate result;
    result.certificatePath = folder + QStringLiteral("/") + name + QStringLiteral(".pem");
    result.keyPath = folder + QStringLiteral("/") + name + QStringLiteral(".key");
    runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-days", "1", "-keyout",
                result.keyPath, "-out", result.certificatePath});
    // The tool's own digest is the reference the client's fingerprints are checked against.
    const auto digest = runOpenssl({"x509", "-noout", "-fingerprint", "-sha1", "-in", result.certificatePath});
    // The tool prints a label, an equals sign and the digest, so a value such as AB:CD:EF becomes
    // abcdef.
    result.fingerprint = QString::fromLatin1(digest.mid(digest.indexOf('=') + 1).trimmed()).remove(u':').toLower();
    QFile certificateFile(result.certificatePath);
    QFile keyFile(result.keyPath);
    // If either file cannot be opened, certificate and key both stay null.
    if (certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
        result.certificate = QSslCertificate(certificateFile.readAll(), QSsl::Pem);
        result.key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    }
    return result;
}

}  // namespace plovaxen::testing
