#pragma once

#include "core/time/Clock.h"

#include <QtGlobal>

namespace plovaxen {

// The bounds every connection of the HTTPS server is held to, so that no client can make it
// hold memory or a connection slot for as long as it likes.
struct HttpServerLimits {
    qsizetype maxHeadBytes = 16 * 1024;  // request line and header fields; more gives 431
    int maxConnections = 256;            // handshaking and open together (see HttpsServer)
    // TLS handshakes under way from one address; a further connection from it is closed at once.
    // One host cannot fill the handshake thread's work, nor the slots, with its own.
    int maxHandshakesPerAddress = 8;
    // Connections closed to make room whose descriptors are not released yet (a handshake's is
    // closed by the handshake thread, a moment later). The server holds at most maxConnections
    // plus this many connection descriptors, and stops accepting while it holds that many.
    int maxClosingConnections = 32;
    // Open files the server leaves to the rest of the program: the store, the sound server,
    // outgoing probes and commands, the toolkit. Under a low open-file limit the server takes
    // fewer connection slots rather than take these descriptors (see connectionSlotsWithin).
    int descriptorReserve = 384;
    Millis handshakeTimeout{10'000};     // from accept to the end of the TLS handshake
    Millis headTimeout{10'000};          // from a head's first byte to the blank line that ends it
    Millis bodyTimeout{30'000};          // from the end of the head to the end of the body
    Millis idleTimeout{30'000};          // between requests, without bytes either way
    // A reply that refuses a request before its end is followed by the close only once the
    // client has sent nothing more for lingerQuiet (or after lingerTimeout in all): closing
    // with its bytes unread would make the kernel reset the connection, losing the reply.
    Millis lingerQuiet{200};
    Millis lingerTimeout{2'000};
    // Replies the client has not taken yet beyond which no further request of its is read; it
    // is read again as the client catches up. A client that pipelines requests and never reads
    // the answers is held to this (plus one reply) instead of growing the server.
    qint64 maxUnsentBytes = 32 * 1024;
    // Requests a connection without a known client's certificate may have read per second, and
    // in one go; further ones wait their turn unread. A stranger who pipelines requests cannot
    // keep the server busy for the known peers.
    int strangerRequestsPerSecond = 10;
    int strangerRequestBurst = 20;
};

}  // namespace plovaxen
