#pragma once

#include "net/http/client/TlsIdentity.h"
#include "net/security/StoredSecurityContext.h"

namespace plovaxen::testing {

// Real identities (RSA key and self-signed certificate), made once per test program since
// making one takes a moment. Different indexes give different identities.
const StoredSecurityContext& testIdentity(int index);

TlsIdentity tlsIdentityOf(const StoredSecurityContext& context);

}  // namespace plovaxen::testing
