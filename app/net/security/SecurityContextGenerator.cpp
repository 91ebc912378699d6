#include "net/security/SecurityContextGenerator.h"

#include "net/security/Fingerprint.h"
#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

namespace plovaxen {

namespace {

constexpr int keyBits = 2048;
constexpr unsigned long publicExponent = 65537;
constexpr int validityDays = 15330;
constexpr long serialNumber = 1;

template <auto Free>
struct OpenSslFree {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslFree<BN_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO_free>>;
using EncoderCtxPtr = std::unique_ptr<OSSL_ENCODER_CTX, OpenSslFree<OSSL_ENCODER_CTX_free>>;
using KeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using NamePtr = std::unique_ptr<X509_NAME, OpenSslFree<X509_NAME_free>>;
using RequestPtr = std::unique_ptr<X509_REQ, OpenSslFree<X509_REQ_free>>;
using CertificatePtr = std::unique_ptr<X509, OpenSslFree<X509_free>>;

void require(bool ok, const std::string& step)
{
    if (!ok)
        throw SecurityContextError::fromOpenSsl(step);
}

const unsigned char* bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

NamePtr subjectFor(const QString& productName)
{
    NamePtr name(X509_NAME_new());
    require(name != nullptr, "Could not allocate the certificate subject");
    const QByteArray commonName = productName.toUtf8();
    require(X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_UTF8, bytes(commonName.constData()),
                                       int(commonName.size()), -1, 0) == 1,
            "Could not use \"" + commonName.toStdString() + "\" as the certificate's common name");
    // OpenSSL's string table sets a minimum length for these attribute types, so the empty
    // values go in directly as empty UTF8Strings rather than through its size checks.
    for (const char* attribute : {"O", "OU", "L", "ST", "C"}) {
        require(X509_NAME_add_entry_by_txt(name.get(), attribute, V_ASN1_UTF8STRING, bytes(""), 0, -1, 0) == 1,
                std::string("Could not add the empty ") + attribute + " attribute to the certificate subject");
    }
    return name;
}

KeyPtr newRsaKey()
{
    KeyCtxPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    require(context != nullptr, "Could not set up RSA key generation");
    require(EVP_PKEY_keygen_init(context.get()) == 1, "Could not start RSA key generation");
    require(EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), keyBits) == 1, "Could not set the RSA key size");
    BignumPtr exponent(BN_new());
    require(exponent && BN_set_word(exponent.get(), publicExponent) == 1, "Could not build the RSA public exponent");
    require(EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), exponent.get()) == 1,
            "Could not set the RSA public exponent");
    EVP_PKEY* key = nullptr;
    require(EVP_PKEY_generate(context.get(), &key) == 1, "Could not generate the RSA key pair");
    return KeyPtr(key);
}

RequestPtr signingRequest(const X509_NAME* subject, EVP_PKEY* key)
{
    RequestPtr request(X509_REQ_new());
    require(request != nullptr, "Could not allocate the certificate signing request");
    require(X509_REQ_set_version(request.get(), X509_REQ_VERSION_1) == 1
                && X509_REQ_set_subject_name(request.get(), subject) == 1
                && X509_REQ_set_pubkey(request.get(), key) == 1,
            "Could not fill the certificate signing request");
    require(X509_REQ_sign(request.get(), key, EVP_sha256()) > 0, "Could not sign the certificate signing request");
    return request;
}

CertificatePtr selfSignedCertificate(X509_REQ* request, EVP_PKEY* key)
{
    EVP_PKEY* requestKey = X509_REQ_get0_pubkey(request);
    require(requestKey != nullptr && X509_REQ_verify(request, requestKey) == 1,
            "The certificate signing request does not carry a valid signature");
    CertificatePtr certificate(X509_new());
    require(certificate != nullptr, "Could not allocate the certificate");
    const X509_NAME* subject = X509_REQ_get_subject_name(request);
    require(X509_set_version(certificate.get(), X509_VERSION_3) == 1
                && ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serialNumber) == 1
                && X509_set_issuer_name(certificate.get(), subject) == 1
                && X509_set_subject_name(certificate.get(), subject) == 1
                && X509_set_pubkey(certificate.get(), requestKey) == 1,
            "Could not fill the certificate");
    // ASN1_TIME_adj writes UTCTime up to 2049 and GeneralizedTime from 2050 on, as RFC 5280
    // asks; both ends are taken from the same instant.
    const time_t now = std::time(nullptr);
    require(ASN1_TIME_adj(X509_getm_notBefore(certificate.get()), now, 0, 0) != nullptr
                && ASN1_TIME_adj(X509_getm_notAfter(certificate.get()), now, validityDays, 0) != nullptr,
            "Could not set the certificate's validity");
    require(X509_sign(certificate.get(), key, EVP_sha256()) > 0, "Could not sign the certificate");
    return certificate;
}

QString readBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, size);
}

QString certificatePemText(X509* certificate)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    require(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "Could not write the certificate as PEM");
    return readBio(bio.get());
}

// PKCS#1 RSAPrivateKey ("-----BEGIN RSA PRIVATE KEY-----"), OpenSSL's "type-specific" form of
// an RSA key pair.
QString rsaPrivateKeyPemText(EVP_PKEY* key)
{
    EncoderCtxPtr encoder(OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_KEYPAIR, "PEM", "type-specific", nullptr));
    require(encoder && OSSL_ENCODER_CTX_get_num_encoders(encoder.get()) > 0,
            "OpenSSL offers no PKCS#1 PEM encoder for the RSA key");
    unsigned char* data = nullptr;
    size_t size = 0;
    require(OSSL_ENCODER_to_data(encoder.get(), &data, &size) == 1, "Could not write the private key as PEM");
    QString pem = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    OPENSSL_clear_free(data, size);
    return pem;
}

}  // namespace

StoredSecurityContext generateSecurityContext(const QString& productName)
{
    // Reasons left over from earlier calls on this thread must not end up in our errors.
    ERR_clear_error();
    // The subject is checked before the slow key generation so that a bad name fails at once.
    const NamePtr subject = subjectFor(productName);
    const KeyPtr key = newRsaKey();
    const RequestPtr request = signingRequest(subject.get(), key.get());
    const CertificatePtr certificate = selfSignedCertificate(request.get(), key.get());
    const QString certificateText = certificatePemText(certificate.get());

    StoredSecurityContext context;
    context.certificateHash = certificateFingerprint(certificateText);
    context.privateKey = stripPemArmour(rsaPrivateKeyPemText(key.get()));
    context.certificate = stripPemArmour(certificateText);
    return context;
}

QFuture<StoredSecurityContext> generateSecurityContextAsync(const QString& productName)
{
    return QtConcurrent::run([productName](QPromise<StoredSecurityContext>& promise) {
        try {
            promise.addResult(generateSecurityContext(productName));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

}  // namespace plovaxen
