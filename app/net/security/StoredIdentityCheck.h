#pragma once

#include "core/identity/StoredSecurityContext.h"

namespace plovaxen {

// Throws SecurityContextError, with the reason, when the stored identity cannot serve as this
// instance's: the certificate or the private key does not read, the key is not the one the
// certificate was made for, or the stored fingerprint is not the certificate's (compared
// ignoring case). A server with such an identity could not finish a TLS handshake, and its
// peers would pin a fingerprint it does not present.
void checkStoredIdentity(const StoredSecurityContext& identity);

}  // namespace plovaxen
