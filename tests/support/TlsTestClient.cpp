#include "TlsTestClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace plovaxen::testing {
namespace {

namespace http = boost::beast::http;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::optional<TestTlsIdentity> generateTestIdentity(const QString& folder, const QString& commonName,
                                                    QString* error) {
    const QString keyPath = QDir(folder).filePath(commonName + QStringLiteral(".key.pem"));
    const QString certificatePath = QDir(folder).filePath(commonName + QStringLiteral(".cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + commonName, "-days", "1",
                   "-keyout", keyPath, "-out", certificatePath});
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error) *error = QStringLiteral("openssl failed: ") + openssl.errorString() + u' ' +
                            QString::fromLocal8Bit(openssl.readAllStandardError());
        return std::nullopt;
    }
    TestTlsIdentity identity;
    identity.certificate = QSslCertificate(readFile(certificatePath), QSsl::Pem);
    identity.privateKey = QSslKey(readFile(keyPath), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (identity.certificate.isNull() || identity.privateKey.isNull()) {
        if (error) *error = QStringLiteral("openssl wrote a certificate or key Qt cannot read");
        return std::nullopt;
    }
    identity.fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(identity.certificate.toDer(), QCryptographicHash::Sha1).toHex());
    return identity;
}

TlsTestClient::TlsTestClient(const std::optional<TestTlsIdentity>& identity) {
    socket_.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (identity) {
        socket_.setLocalCertificate(identity->certificate);
        socket_.setPrivateKey(identity->privateKey);
    }
}

bool TlsTestClient::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto wake = [&loop] { loop.quit(); };
    const QList<QMetaObject::Connection> connections{
        QObject::connect(&socket_, &QIODevice::readyRead, &loop, wake),
        QObject::connect(&socket_, &QSslSocket::encrypted, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::disconnected, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::stateChanged, &loop, wake),
    };
    deadline.start(timeoutMs);
    bool met = false;
    while (!(met = condition()) && deadline.isActive()) loop.exec();
    for (const auto& connection : connections) QObject::disconnect(connection);
    return met;
}

bool TlsTestClient::connectTo(quint16 port, const QHostAddress& host, int timeoutMs) {
    socket_.connectToHostEncrypted(host.toString(), port);
    return waitUntil([this] { return socket_.isEncrypted() || socket_.state() == QAbstractSocket::UnconnectedState; },
                     timeoutMs) &&
           socket_.isEncrypted();
}

void TlsTestClient::send(const QByteArray& bytes) { socket_.write(bytes); }

std::optional<TestHttpResponse> TlsTestClient::readResponse(bool headRequest, int timeoutMs) {
    for (;;) {
        http::response_parser<http::string_body> parser;
        parser.body_limit(boost::none);
        parser.skip(headRequest);
        bool failed = false;
        const auto parse = [&] {
            received_ += socket_.readAll();
            while (!received_.isEmpty() && !parser.is_done()) {
                boost::beast::error_code error;
                const size_t used = parser.put(boost::asio::buffer(received_.constData(), size_t(received_.size())), error);
                received_.remove(0, qsizetype(used));
                if (error == http::error::need_more) break;
                if (error) {
                    failed = true;
                    break;
                }
            }
            return failed || parser.is_done() || socket_.state() == QAbstractSocket::UnconnectedState;
        };
        if (!waitUntil(parse, timeoutMs) || failed || !parser.is_done()) return std::nullopt;
        const auto& message = parser.get();
        if (message.result_int() / 100 == 1) continue;
        TestHttpResponse response;
        response.status = int(message.result_int());
        for (const auto& field : message)
            response.headers.add(QByteArray(field.name_string().data(), qsizetype(field.name_string().size())),
                                 QByteArray(field.value().data(), qsizetype(field.value().size())));
        response.body = QByteArray(message.body().data(), qsizetype(message.body().size()));
        return response;
    }
}

bool TlsTestClient::waitForDisconnected(int timeoutMs) {
    return waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

}  // namespace plovaxen::testing
