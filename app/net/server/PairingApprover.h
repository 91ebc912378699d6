#pragma once

#include "core/records/PairedDevice.h"
#include "net/server/PairingAnswerChannel.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace plovaxen {

// One pairing request as the prompt shows it.
struct PairingRequest {
    // The requester as this instance would store it: a fresh id, its address, the rights it
    // grants us, and the rights, hidden flag and edited name of an earlier entry for it.
    PairedDevice entry;
    // Closes when the request is over (answered, timed out, the server stopped, the requester
    // withdrew it); a prompt that still shows it should close too.
    std::shared_ptr<PairingAnswerChannel> answers;
};

// Asks the user whether a peer may pair with this instance. The user interface installs one;
// without it every request is declined.
class PairingApprover {
public:
    virtual ~PairingApprover() = default;

    // Shows the request and completes when the prompt has closed: with the user's answer, or
    // none when it closed without one (the request then waits a while for an answer through
    // PeerServer::answerPairing). Nothing is stored here: the server stores an approval as the
    // request's channel takes it (PairingAnswerChannel::answer throws when it cannot), so a
    // prompt that answers on the channel itself learns of a failed store and may stay open.
    virtual QCoro::Task<std::optional<PairingAnswer>> review(PairingRequest request) = 0;
};

}  // namespace plovaxen
