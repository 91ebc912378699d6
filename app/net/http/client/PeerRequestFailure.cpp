/*
 * Builds the failure that a peer request throws and reads its optional status.
 */
#include "net/http/client/PeerRequestFailure.h"

namespace plovaxen {

// what_ is encoded from message_, so message_ must stay declared before it.
PeerRequestFailure::PeerRequestFailure(Kind kind, QString message, std::optional<Reply> reply)
    : kind_(kind), message_(std::move(message)), reply_(std::move(reply)), what_(message_.toUtf8()) {}

std::optional<int> PeerRequestFailure::status() const {
    if (!reply_) return std::nullopt;
    return reply_->status;
}

}  // namespace plovaxen
