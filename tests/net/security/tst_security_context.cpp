#include "TestMain.h"
#include "net/security/Fingerprint.h"
#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"
#include "net/security/SecurityContextGenerator.h"

#include <QtTest>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/x509.h>

#include <memory>

using namespace plovaxen;

namespace {

template <auto Free>
struct OpenSslFree {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
using CertificatePtr = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslFree<BN_free>>;

constexpr int validityDays = 15330;

CertificatePtr parseCertificate(const QString& body)
{
    const QByteArray der = QByteArray::fromBase64(body.toLatin1());
    auto data = reinterpret_cast<const unsigned char*>(der.constData());
    return CertificatePtr(d2i_X509(nullptr, &data, der.size()));
}

KeyPtr parsePrivateKey(const QString& body)
{
    const QByteArray der = QByteArray::fromBase64(body.toLatin1());
    auto data = reinterpret_cast<const unsigned char*>(der.constData());
    return KeyPtr(d2i_AutoPrivateKey(nullptr, &data, der.size()));
}

QString asn1Text(const ASN1_STRING* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)), ASN1_STRING_length(text));
}

struct CommandResult {
    int exitCode = -1;
    QString output;
};

CommandResult runOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    process.waitForFinished(60000);
    CommandResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}

}  // namespace

class TestSecurityContext : public QObject {
    Q_OBJECT

    StoredSecurityContext context_;
    QTemporaryDir files_;
    QString certificateDerFile_;
    QString privateKeyPemFile_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(),
                 "the openssl command (Debian package openssl) is needed to cross-check the certificate");
        context_ = generateSecurityContext();
        QVERIFY(files_.isValid());
        certificateDerFile_ = files_.filePath(QStringLiteral("certificate.der"));
        privateKeyPemFile_ = files_.filePath(QStringLiteral("key.pem"));
        QFile der(certificateDerFile_);
        QVERIFY(der.open(QIODevice::WriteOnly));
        der.write(QByteArray::fromBase64(context_.certificate.toLatin1()));
        QFile key(privateKeyPemFile_);
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(rsaPrivateKeyPem(context_.privateKey).toUtf8() + "\n");
    }

    void storesOneLineBodiesAndTheirFingerprint()
    {
        static const QRegularExpression oneLineBase64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
        QVERIFY(oneLineBase64.match(context_.privateKey).hasMatch());
        QVERIFY(oneLineBase64.match(context_.certificate).hasMatch());
        QVERIFY(isValidFingerprint(context_.certificateHash));
        QCOMPARE(certificateFingerprint(context_.certificate), context_.certificateHash);
        QCOMPARE(certificateFingerprint(certificatePem(context_.certificate)), context_.certificateHash);
    }

    void certificateIsSelfSignedVersion3WithoutExtensions()
    {
        const CertificatePtr certificate = parseCertificate(context_.certificate);
        QVERIFY(certificate);
        QCOMPARE(X509_get_version(certificate.get()), long(X509_VERSION_3));
        QCOMPARE(ASN1_INTEGER_get(X509_get0_serialNumber(certificate.get())), 1L);
        QCOMPARE(X509_get_ext_count(certificate.get()), 0);
        QCOMPARE(X509_get_signature_nid(certificate.get()), NID_sha256WithRSAEncryption);
        QCOMPARE(X509_NAME_cmp(X509_get_issuer_name(certificate.get()), X509_get_subject_name(certificate.get())), 0);

        const X509_NAME* subject = X509_get_subject_name(certificate.get());
        const QList<int> expectedOrder{NID_commonName, NID_organizationName, NID_organizationalUnitName,
                                       NID_localityName, NID_stateOrProvinceName, NID_countryName};
        QCOMPARE(X509_NAME_entry_count(subject), int(expectedOrder.size()));
        for (int i = 0; i < expectedOrder.size(); ++i) {
            const X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
            QCOMPARE(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)), expectedOrder[i]);
            QCOMPARE(asn1Text(X509_NAME_ENTRY_get_data(entry)), i == 0 ? QStringLiteral("Plovaxen") : QString());
        }

        EVP_PKEY* publicKey = X509_get0_pubkey(certificate.get());
        QVERIFY(publicKey && EVP_PKEY_is_a(publicKey, "RSA"));
        QCOMPARE(EVP_PKEY_get_bits(publicKey), 2048);
        BIGNUM* rawExponent = nullptr;
        QVERIFY(EVP_PKEY_get_bn_param(publicKey, OSSL_PKEY_PARAM_RSA_E, &rawExponent));
        const BignumPtr exponent(rawExponent);
        QCOMPARE(BN_get_word(exponent.get()), 65537UL);
        QCOMPARE(X509_verify(certificate.get(), publicKey), 1);
    }

    void validityRunsFromNowForAbout42YearsInRfc5280Times()
    {
        const CertificatePtr certificate = parseCertificate(context_.certificate);
        QVERIFY(certificate);
        const ASN1_TIME* notBefore = X509_get0_notBefore(certificate.get());
        const ASN1_TIME* notAfter = X509_get0_notAfter(certificate.get());
        // RFC 5280: UTCTime up to 2049 as YYMMDDHHMMSSZ, GeneralizedTime from 2050 as
        // YYYYMMDDHHMMSSZ, always in UTC and without fractions of a second.
        QCOMPARE(ASN1_STRING_type(notBefore), V_ASN1_UTCTIME);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{12}Z$")).match(asn1Text(notBefore)).hasMatch());
        QCOMPARE(ASN1_STRING_type(notAfter), V_ASN1_GENERALIZEDTIME);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}Z$")).match(asn1Text(notAfter)).hasMatch());

        int days = 0, seconds = 0;
        QVERIFY(ASN1_TIME_diff(&days, &seconds, notBefore, notAfter));
        QCOMPARE(days, validityDays);
        QCOMPARE(seconds, 0);
        QVERIFY(ASN1_TIME_diff(&days, &seconds, notBefore, nullptr));
        QCOMPARE(days, 0);
        QVERIFY2(seconds >= 0 && seconds < 600, qPrintable(QString::number(seconds)));

        // Read back as a date, the end lies in the future, about 42 years ahead.
        QVERIFY(X509_cmp_current_time(notAfter) > 0);
        tm end{};
        QVERIFY(ASN1_TIME_to_tm(notAfter, &end));
        const QDateTime endTime(QDate(end.tm_year + 1900, end.tm_mon + 1, end.tm_mday),
                                QTime(end.tm_hour, end.tm_min, end.tm_sec), Qt::UTC);
        const qint64 daysAhead = QDateTime::currentDateTimeUtc().daysTo(endTime);
        QVERIFY2(daysAhead >= validityDays - 1 && daysAhead <= validityDays, qPrintable(QString::number(daysAhead)));
    }

    void opensslCommandReadsTheCertificate()
    {
        const CommandResult text = runOpenssl({"x509", "-inform", "DER", "-in", certificateDerFile_, "-noout", "-text"});
        QVERIFY2(text.exitCode == 0, qPrintable(text.output));
        for (const char* expected : {"Version: 3 (0x2)", "Serial Number: 1 (0x1)",
                                     "Signature Algorithm: sha256WithRSAEncryption", "Public-Key: (2048 bit)",
                                     "Exponent: 65537 (0x10001)", "Subject: CN = Plovaxen", "Issuer: CN = Plovaxen"}) {
            QVERIFY2(text.output.contains(QLatin1String(expected)), expected);
        }
        QVERIFY(!text.output.contains(u"X509v3 extensions"));
        const int endYear = QDate::currentDate().addDays(validityDays).year();
        QVERIFY2(QRegularExpression("Not After : .* " + QString::number(endYear) + " GMT").match(text.output).hasMatch(),
                 qPrintable(text.output));

        // Still valid a day short of 15330 days from now (seconds).
        const CommandResult checkEnd = runOpenssl({"x509", "-inform", "DER", "-in", certificateDerFile_, "-noout",
                                                   "-checkend", QString::number(qint64(validityDays - 1) * 86400)});
        QVERIFY2(checkEnd.exitCode == 0, qPrintable(checkEnd.output));
    }

    void opensslCommandComputesTheSameFingerprint()
    {
        const CommandResult result = runOpenssl({"x509", "-inform", "DER", "-in", certificateDerFile_, "-noout", "-fingerprint", "-sha1"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        const QString reported = result.output.section(u'=', 1).trimmed().remove(u':').toLower();
        QCOMPARE(reported, context_.certificateHash);
    }

    void privateKeyIsPkcs1AndBelongsToTheCertificate()
    {
        const KeyPtr privateKey = parsePrivateKey(context_.privateKey);
        QVERIFY(privateKey);
        const CertificatePtr certificate = parseCertificate(context_.certificate);
        QVERIFY(certificate);
        QCOMPARE(EVP_PKEY_eq(privateKey.get(), X509_get0_pubkey(certificate.get())), 1);

        const CommandResult check = runOpenssl({"rsa", "-in", privateKeyPemFile_, "-check", "-noout"});
        QVERIFY2(check.exitCode == 0 && check.output.contains(u"RSA key ok"), qPrintable(check.output));
        const CommandResult keyModulus = runOpenssl({"rsa", "-in", privateKeyPemFile_, "-noout", "-modulus"});
        const CommandResult certificateModulus = runOpenssl({"x509", "-inform", "DER", "-in", certificateDerFile_, "-noout", "-modulus"});
        QVERIFY2(keyModulus.exitCode == 0, qPrintable(keyModulus.output));
        QVERIFY(keyModulus.output.startsWith(u"Modulus="));
        QCOMPARE(keyModulus.output, certificateModulus.output);

        // PKCS#1 RSAPrivateKey: one SEQUENCE of version 0, n, e, d, p, q, dp, dq, qinv; no
        // algorithm identifier as PKCS#8 would have.
        const CommandResult structure = runOpenssl({"asn1parse", "-in", privateKeyPemFile_});
        QVERIFY2(structure.exitCode == 0, qPrintable(structure.output));
        QVERIFY2(!structure.output.contains(u"OBJECT"), qPrintable(structure.output));
        QCOMPARE(structure.output.count(u"INTEGER"), 9);
        QVERIFY(QRegularExpression(QStringLiteral("prim: INTEGER\\s+:00\\n")).match(structure.output).hasMatch());
    }

    void everyGenerationMakesANewIdentity()
    {
        const StoredSecurityContext other = generateSecurityContext();
        QVERIFY(other.privateKey != context_.privateKey);
        QVERIFY(other.certificate != context_.certificate);
        QVERIFY(other.certificateHash != context_.certificateHash);
    }

    void productNameBecomesTheCommonName()
    {
        const QString name = QStringLiteral("Plovaxen Ärger 東京");
        const StoredSecurityContext named = generateSecurityContext(name);
        const CertificatePtr certificate = parseCertificate(named.certificate);
        QVERIFY(certificate);
        const X509_NAME_ENTRY* commonName = X509_NAME_get_entry(X509_get_subject_name(certificate.get()), 0);
        QCOMPARE(asn1Text(X509_NAME_ENTRY_get_data(commonName)), name);
    }

    void unusableProductNameFailsWithOpensslReason_data()
    {
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QString() << "string too short";
        QTest::newRow("longer than 64 characters") << QString(65, u'x') << "string too long";
    }
    void unusableProductNameFailsWithOpensslReason()
    {
        QFETCH(QString, productName);
        QFETCH(QString, reason);
        try {
            generateSecurityContext(productName);
            QFAIL("generation succeeded");
        } catch (const SecurityContextError& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(u"common name") && message.contains(reason), error.what());
        }
    }

    void asyncGenerationDeliversTheContext()
    {
        QFuture<StoredSecurityContext> future = generateSecurityContextAsync();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        const StoredSecurityContext generated = future.result();
        QVERIFY(isValidFingerprint(generated.certificateHash));
        QCOMPARE(certificateFingerprint(generated.certificate), generated.certificateHash);
        QVERIFY(parsePrivateKey(generated.privateKey));
    }

    void asyncGenerationHandsTheErrorOn()
    {
        QFuture<StoredSecurityContext> future = generateSecurityContextAsync(QString(65, u'x'));
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        try {
            future.result();
            QFAIL("generation succeeded");
        } catch (const SecurityContextError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"string too long"), error.what());
        }
    }
};

PLOVAXEN_TEST(TestSecurityContext)
#include "tst_security_context.moc"
