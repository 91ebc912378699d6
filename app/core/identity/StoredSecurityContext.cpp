/*
 * Renders the record for reading, with a fixed marker where the private key would stand.
 */
#include "core/identity/StoredSecurityContext.h"

namespace plovaxen {

QString toText(const StoredSecurityContext& context)
{
    return QStringLiteral("StoredSecurityContext(privateKey: <redacted>, certificate: %1, certificateHash: %2)")
        .arg(context.certificate, context.certificateHash);
}

}  // namespace plovaxen
