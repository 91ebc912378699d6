#pragma once

#include "core/time/Clock.h"

#include <QtGlobal>

namespace plovaxen {

// The bounds every connection of the HTTPS server is held to.
struct HttpServerLimits {
    qsizetype maxHeadBytes = 16 * 1024;  // request line and header fields; more gives 431
    int maxConnections = 256;            // handshaking and open together; more are closed at once
    Millis handshakeTimeout{10'000};     // from accept to the end of the TLS handshake
    Millis idleTimeout{30'000};          // without bytes either way while the server owes nothing
};

}  // namespace plovaxen
