#pragma once

#include "core/identity/StoredSecurityContext.h"

#include <QSslCertificate>
#include <QSslKey>

namespace plovaxen {

// The stored identity in the form the TLS sockets take. Both throw SecurityContextError when
// the stored text does not hold a readable certificate or RSA private key.
QSslCertificate sslCertificate(const StoredSecurityContext& context);
QSslKey sslPrivateKey(const StoredSecurityContext& context);

}  // namespace plovaxen
