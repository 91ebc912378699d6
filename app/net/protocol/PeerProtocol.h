#pragma once

#include <QLatin1String>

namespace plovaxen {

// The protocol generation this instance speaks: the `version` of every RegisterDto it sends,
// the mDNS TXT attribute `v` and the first field of every UDP announcement. Peers look only at
// its first letter; instances of other products use another one.
inline constexpr QLatin1String kProtocolVersion("Q10");

// Peers listen on the port their user set, 41286 unless changed. That default belongs to the
// port setting, kDefaultPort beside the other stored defaults in core/persistence, which sits
// below this layer and so cannot take it from here.

}  // namespace plovaxen
