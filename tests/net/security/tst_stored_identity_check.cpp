#include "TestIdentities.h"
#include "TestMain.h"
#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"
#include "net/security/StoredIdentityCheck.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

enum class Damage { none, upperCaseFingerprint, wrappedPem, otherKey, otherFingerprint, unreadableCertificate, unreadableKey };

// The stored identity of testIdentity(0), damaged as the row says.
StoredSecurityContext damaged(Damage damage) {
    StoredSecurityContext identity = testIdentity(0).stored;
    const StoredSecurityContext& other = testIdentity(1).stored;
    switch (damage) {
    case Damage::none:
        break;
    case Damage::upperCaseFingerprint:
        identity.certificateHash = identity.certificateHash.toUpper();
        break;
    case Damage::wrappedPem:
        identity.certificate = certificatePem(identity.certificate);
        identity.privateKey = rsaPrivateKeyPem(identity.privateKey);
        break;
    case Damage::otherKey:
        // The certificate and its fingerprint agree; the key is another instance's.
        identity.privateKey = other.privateKey;
        break;
    case Damage::otherFingerprint:
        identity.certificateHash = other.certificateHash;
        break;
    case Damage::unreadableCertificate:
        identity.certificate = identity.certificate.left(200);
        break;
    case Damage::unreadableKey:
        identity.privateKey = QStringLiteral("bm90IGEga2V5");
        break;
    }
    return identity;
}

}  // namespace

Q_DECLARE_METATYPE(Damage)

class TestStoredIdentityCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyAnIdentityThatCanServePasses_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("reason");  // empty: it passes
        QTest::newRow("as made") << Damage::none << QString();
        QTest::newRow("fingerprint in capitals") << Damage::upperCaseFingerprint << QString();
        QTest::newRow("PEM texts") << Damage::wrappedPem << QString();
        QTest::newRow("another instance's key") << Damage::otherKey << "belongs to another key";
        QTest::newRow("another certificate's fingerprint") << Damage::otherFingerprint << "not the fingerprint of the stored certificate";
        QTest::newRow("a cut certificate") << Damage::unreadableCertificate << "certificate cannot be read";
        QTest::newRow("a key that is no key") << Damage::unreadableKey << "private key cannot be read";
    }
    void onlyAnIdentityThatCanServePasses() {
        QFETCH(Damage, damage);
        QFETCH(QString, reason);
        const StoredSecurityContext identity = damaged(damage);
        if (reason.isEmpty()) {
            checkStoredIdentity(identity);
            return;
        }
        try {
            checkStoredIdentity(identity);
            QFAIL("the identity passed");
        } catch (const SecurityContextError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }
    }
};

PLOVAXEN_TEST(TestStoredIdentityCheck)
#include "tst_stored_identity_check.moc"
