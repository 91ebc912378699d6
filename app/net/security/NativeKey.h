#pragma once

#include <QSslKey>

namespace plovaxen {

// The private key as one native OpenSSL key (an opaque QSslKey) that every TLS connection
// shares. Qt wraps any other key anew for each connection, and OpenSSL then prepares the
// wrapper for signing anew: several milliseconds of every handshake, on the event loop. The key
// given back is the same key; a key that cannot be converted is given back as it is.
QSslKey sharedNativeKey(const QSslKey& key);

}  // namespace plovaxen
