#pragma once

#include "net/http/client/PeerRequestFailure.h"

#include <QString>

#include <exception>

namespace plovaxen {

// The text shown for a failed request to a peer. A reply becomes "[<status>] <message>", or
// "[<status>/<code>] <message>" when the peer named a code; the message is the reply's
// `message` member (or the whole body when it has none). Failures without a reply, and errors
// of any other kind, show their own text.
QString describeRequestError(const std::exception& error);

// The short reason a failed command is kept under in the history: "network-error" when the
// peer could not be reached or did not answer in time, the peer's own code when it gave one,
// else a code read from the peer's message or, failing that, from the status.
QString requestErrorCode(const PeerRequestFailure& failure);

}  // namespace plovaxen
