#include "TestMain.h"
#include "net/security/Fingerprint.h"
#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"
#include "net/security/SecurityContextGenerator.h"
#include "net/security/SslIdentity.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QtTest>

using namespace plovaxen;

namespace {

// A stored body as an editor or another tool might have wrapped it.
QString wrapped(const QString& body, qsizetype width, const QString& lineEnd)
{
    QStringList lines;
    for (qsizetype at = 0; at < body.size(); at += width)
        lines << body.mid(at, width);
    return lines.join(lineEnd) + lineEnd;
}

QSslConfiguration identityConfiguration(const StoredSecurityContext& context, QSslSocket::PeerVerifyMode verifyMode)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(sslCertificate(context));
    configuration.setPrivateKey(sslPrivateKey(context));
    configuration.setPeerVerifyMode(verifyMode);
    return configuration;
}

}  // namespace

class TestSslIdentity : public QObject {
    Q_OBJECT

    StoredSecurityContext server_;
    StoredSecurityContext client_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
        server_ = generateSecurityContext();
        client_ = generateSecurityContext();
    }

    void tlsLibraryAcceptsTheStoredIdentity()
    {
        const QSslCertificate certificate = sslCertificate(server_);
        QCOMPARE(fingerprintOf(certificate), server_.certificateHash);
        QCOMPARE(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("Plovaxen")});
        QCOMPARE(certificate.issuerInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("Plovaxen")});
        QVERIFY(certificate.isSelfSigned());
        QCOMPARE(certificate.publicKey().algorithm(), QSsl::Rsa);
        QCOMPARE(certificate.publicKey().length(), 2048);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(qAbs(certificate.effectiveDate().secsTo(now)) < 600);
        QVERIFY(certificate.expiryDate() > now.addYears(41));

        const QSslKey key = sslPrivateKey(server_);
        QCOMPARE(key.algorithm(), QSsl::Rsa);
        QCOMPARE(key.type(), QSsl::PrivateKey);
        QCOMPARE(key.length(), 2048);
    }

    void sameStoreGivesTheSameIdentity_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("storedCertificate");
        QTest::newRow("one-line bodies") << QString(server_.privateKey) << QString(server_.certificate);
        QTest::newRow("bodies wrapped with CR LF") << wrapped(server_.privateKey, 76, "\r\n") << wrapped(server_.certificate, 76, "\r\n");
        QTest::newRow("full PEM texts") << rsaPrivateKeyPem(server_.privateKey) << certificatePem(server_.certificate);
    }
    void sameStoreGivesTheSameIdentity()
    {
        QFETCH(QString, storedKey);
        QFETCH(QString, storedCertificate);
        const StoredSecurityContext reloaded{storedKey, storedCertificate, server_.certificateHash};
        QCOMPARE(sslCertificate(reloaded), sslCertificate(server_));
        QCOMPARE(fingerprintOf(sslCertificate(reloaded)), server_.certificateHash);
        QCOMPARE(certificateFingerprint(reloaded.certificate), server_.certificateHash);
        QCOMPARE(sslPrivateKey(reloaded).toDer(), sslPrivateKey(server_).toDer());
    }

    void unreadableStoredTextsAreRefused_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("storedCertificate");
        QTest::addColumn<bool>("keyIsReadable");
        QTest::addColumn<bool>("certificateIsReadable");
        QTest::newRow("garbage") << "not a key" << "not a certificate" << false << false;
        QTest::newRow("empty") << QString() << QString() << false << false;
        QTest::newRow("truncated bodies") << server_.privateKey.left(400) << server_.certificate.left(400) << false << false;
        QTest::newRow("key and certificate swapped") << server_.certificate << server_.privateKey << false << false;
        QTest::newRow("key broken, certificate fine") << server_.privateKey.mid(10) << server_.certificate << false << true;
    }
    void unreadableStoredTextsAreRefused()
    {
        QFETCH(QString, storedKey);
        QFETCH(QString, storedCertificate);
        QFETCH(bool, keyIsReadable);
        QFETCH(bool, certificateIsReadable);
        const StoredSecurityContext stored{storedKey, storedCertificate, server_.certificateHash};
        if (keyIsReadable)
            QVERIFY(!sslPrivateKey(stored).isNull());
        else
            QVERIFY_THROWS_EXCEPTION(SecurityContextError, sslPrivateKey(stored));
        if (certificateIsReadable)
            QVERIFY(!sslCertificate(stored).isNull());
        else
            QVERIFY_THROWS_EXCEPTION(SecurityContextError, sslCertificate(stored));
    }

    void nullCertificateHasNoFingerprint()
    {
        const QString fingerprint = fingerprintOf(QSslCertificate());
        QVERIFY(fingerprint.isEmpty());
        QVERIFY(!isValidFingerprint(fingerprint));
    }

    // Both sides present their generated identity and each sees the other's fingerprint, as a
    // pinning peer does.
    void handshakeOnLoopbackPresentsBothIdentities()
    {
        QSslServer server;
        server.setSslConfiguration(identityConfiguration(server_, QSslSocket::QueryPeer));
        QString serverError;
        connect(&server, &QSslServer::errorOccurred, this,
                [&](QSslSocket* socket, QAbstractSocket::SocketError) { serverError = socket->errorString(); });
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));

        QSslSocket client;
        client.setSslConfiguration(identityConfiguration(client_, QSslSocket::VerifyPeer));
        QString pinnedFingerprint;
        connect(&client, &QSslSocket::sslErrors, this, [&](const QList<QSslError>&) {
            pinnedFingerprint = fingerprintOf(client.peerCertificate());
            if (pinnedFingerprint == server_.certificateHash)
                client.ignoreSslErrors();
        });
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());

        QTRY_VERIFY2(client.isEncrypted(), qPrintable(client.errorString() + " / " + serverError));
        QCOMPARE(pinnedFingerprint, server_.certificateHash);
        QCOMPARE(fingerprintOf(client.peerCertificate()), server_.certificateHash);

        QTRY_VERIFY(server.hasPendingConnections());
        std::unique_ptr<QSslSocket> accepted(qobject_cast<QSslSocket*>(server.nextPendingConnection()));
        QVERIFY(accepted);
        QVERIFY(accepted->isEncrypted());
        QCOMPARE(fingerprintOf(accepted->peerCertificate()), client_.certificateHash);

        client.write("ping");
        QTRY_COMPARE(accepted->bytesAvailable(), qint64(4));
        QCOMPARE(accepted->readAll(), QByteArray("ping"));
    }
};

PLOVAXEN_TEST(TestSslIdentity)
#include "tst_ssl_identity.moc"
