/*
 * Generates security contexts on first use, keeps them by index, and converts them to the client's
 * TLS form.
 */
#include "TestIdentities.h"

#include "net/security/SecurityContextGenerator.h"
#include "net/security/SslIdentity.h"

#include <map>

namespace plovaxen::testing {

const StoredSecurityContext& testIdentity(int index) {
    static std::map<int, StoredSecurityContext> made;
    auto found = made.find(index);
    // Map entries stay in place as others are added, so returned references remain valid.
    if (found == made.end()) found = made.emplace(index, generateSecurityContext()).first;
    return found->second;
}

TlsIdentity tlsIdentityOf(const StoredSecurityContext& context) {
    return TlsIdentity{sslCertificate(context), sslPrivateKey(context)};
}

}  // namespace plovaxen::testing
