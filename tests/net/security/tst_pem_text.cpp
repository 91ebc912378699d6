#include "TestMain.h"
#include "core/identity/StoredSecurityContext.h"
#include "net/security/Fingerprint.h"
#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// "The quick brown fox jumps over the lazy dog" and its well-known SHA-1 digest.
const QString foxBody = QStringLiteral("VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==");
const QString foxSha1 = QStringLiteral("2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");

// 150 base64 characters: two full PEM lines and a short one.
const QString longBody = QString(64, u'A') + QString(64, u'B') + QString(22, u'C');

}  // namespace

class TestPemText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stripsArmourAndLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("one-line body stays") << foxBody << foxBody;
        QTest::newRow("PEM with LF") << "-----BEGIN CERTIFICATE-----\nVGhlIHF1aWNr\nIGJyb3du\n-----END CERTIFICATE-----\n"
                                     << "VGhlIHF1aWNrIGJyb3du";
        QTest::newRow("PEM with CR LF") << "-----BEGIN CERTIFICATE-----\r\nVGhlIHF1aWNr\r\nIGJyb3du\r\n-----END CERTIFICATE-----"
                                        << "VGhlIHF1aWNrIGJyb3du";
        QTest::newRow("body with line breaks") << "VGhlIHF1\naWNr\r\nIGJyb3du" << "VGhlIHF1aWNrIGJyb3du";
        QTest::newRow("blank lines and padding") << "\n\n  -----BEGIN X-----  \n  VGhl \n\n\tIHF1 \n-----END X-----\n\n"
                                                 << "VGhlIHF1";
        QTest::newRow("armour only") << "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----" << "";
        QTest::newRow("empty") << "" << "";
    }
    void stripsArmourAndLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QCOMPARE(stripPemArmour(text), body);
    }

    void buildsPemTextsWithTheirLineLayout_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("rsaKey");
        const QString a = QString(64, u'A'), b = QString(64, u'B'), c = QString(22, u'C');
        QTest::newRow("two full lines and a short one")
            << longBody
            << "-----BEGIN CERTIFICATE-----\n" + a + "\r\n" + b + "\r\n" + c + "\n-----END CERTIFICATE-----"
            << "-----BEGIN RSA PRIVATE KEY-----\n" + a + "\n" + b + "\n" + c + "\n-----END RSA PRIVATE KEY-----";
        QTest::newRow("exactly one line")
            << a << "-----BEGIN CERTIFICATE-----\n" + a + "\n-----END CERTIFICATE-----"
            << "-----BEGIN RSA PRIVATE KEY-----\n" + a + "\n-----END RSA PRIVATE KEY-----";
        QTest::newRow("body stored with line breaks")
            << a + "\r\n" + b.left(10) + "\n" + b.mid(10) + c
            << "-----BEGIN CERTIFICATE-----\n" + a + "\r\n" + b + "\r\n" + c + "\n-----END CERTIFICATE-----"
            << "-----BEGIN RSA PRIVATE KEY-----\n" + a + "\n" + b + "\n" + c + "\n-----END RSA PRIVATE KEY-----";
    }
    void buildsPemTextsWithTheirLineLayout()
    {
        QFETCH(QString, body);
        QFETCH(QString, certificate);
        QFETCH(QString, rsaKey);
        QCOMPARE(certificatePem(body), certificate);
        QCOMPARE(rsaPrivateKeyPem(body), rsaKey);
        QCOMPARE(stripPemArmour(certificatePem(body)), stripPemArmour(body));
        QCOMPARE(stripPemArmour(rsaPrivateKeyPem(body)), stripPemArmour(body));
    }

    void fingerprintIsTheSameForEveryFormOfTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one-line body") << foxBody;
        QTest::newRow("rebuilt PEM") << certificatePem(foxBody);
        QTest::newRow("PEM with LF and a trailing newline")
            << "-----BEGIN CERTIFICATE-----\n" + foxBody.left(40) + "\n" + foxBody.mid(40) + "\n-----END CERTIFICATE-----\n";
        QTest::newRow("stored body with line breaks inside") << foxBody.left(7) + "\r\n" + foxBody.mid(7, 30) + "\n" + foxBody.mid(37);
    }
    void fingerprintIsTheSameForEveryFormOfTheText()
    {
        QFETCH(QString, text);
        const QString fingerprint = certificateFingerprint(text);
        QCOMPARE(fingerprint, foxSha1);
        QVERIFY(isValidFingerprint(fingerprint));
    }

    void fingerprintOfTextWithoutDataFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("armour only") << "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----";
        QTest::newRow("not base64") << "this is not a certificate!";
        QTest::newRow("stray character in the body") << foxBody.left(20) + "*" + foxBody.mid(20);
        QTest::newRow("non-Latin-1 character") << foxBody.left(20) + QChar(0x4e2d) + foxBody.mid(20);
    }
    void fingerprintOfTextWithoutDataFails()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(SecurityContextError, certificateFingerprint(text));
    }

    void recognisesCanonicalFingerprints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower-case hex") << foxSha1 << true;
        QTest::newRow("all digits") << QString(40, u'0') << true;
        QTest::newRow("upper-case hex") << foxSha1.toUpper() << false;
        QTest::newRow("39 characters") << foxSha1.left(39) << false;
        QTest::newRow("41 characters") << foxSha1 + "0" << false;
        QTest::newRow("letter after f") << foxSha1.left(39) + "g" << false;
        QTest::newRow("colon-separated") << "2f:d4:e1:c6:7a:2d:28:fc:ed:84:9e:e1:bb:76:e7:39:1b:93:eb:12" << false;
        QTest::newRow("non-ASCII digit") << foxSha1.left(39) + QChar(0x0660) << false;
        QTest::newRow("full-width letter") << foxSha1.left(39) + QChar(0xff41) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void recognisesCanonicalFingerprints()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidFingerprint(text), valid);
    }

    void readableTextNeverShowsThePrivateKey()
    {
        const StoredSecurityContext context{QStringLiteral("MIIEsecretKEYbody=="), QStringLiteral("MIIDcertBODY=="), foxSha1};
        const QString text = toText(context);
        QCOMPARE(text, "StoredSecurityContext(privateKey: <redacted>, certificate: MIIDcertBODY==, certificateHash: " + foxSha1 + ")");
        QVERIFY(!text.contains(u"secret"));
    }
};

PLOVAXEN_TEST(TestPemText)
#include "tst_pem_text.moc"
