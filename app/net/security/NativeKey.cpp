#include "net/security/NativeKey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace plovaxen {

QSslKey sharedNativeKey(const QSslKey& key) {
    if (key.isNull() || key.type() != QSsl::PrivateKey || key.algorithm() == QSsl::Opaque) return key;
    const QByteArray der = key.toDer();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    EVP_PKEY* native = d2i_AutoPrivateKey(nullptr, &bytes, long(der.size()));
    if (!native) return key;
    // The QSslKey owns the native key from here on.
    return QSslKey(Qt::HANDLE(native), QSsl::PrivateKey);
}

}  // namespace plovaxen
