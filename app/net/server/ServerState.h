#pragma once

#include "net/server/PairingAnswerChannel.h"

#include <QString>

#include <memory>
#include <optional>

namespace plovaxen {

class HttpsServer;

// The running peer server: the bound server, the name and port it presents to peers, and the
// pairing request that waits for the user's answer, if any. Objects compare by identity.
struct ServerState {
    std::shared_ptr<HttpsServer> httpServer;
    QString alias;
    int port = 0;
    std::optional<QString> pairFingerprint;                    // the waiting requester's fingerprint
    std::shared_ptr<PairingAnswerChannel> pairResponseHandler;  // that request's answer channel

    bool operator==(const ServerState&) const = default;

    // Copies with the waiting pairing request set, or cleared.
    ServerState withPendingPairing(QString fingerprint, std::shared_ptr<PairingAnswerChannel> channel) const;
    ServerState withoutPendingPairing() const;
    bool hasPendingPairing() const { return pairResponseHandler != nullptr; }
};

// "ServerState(httpServer: ..., alias: ..., port: ..., pairFingerprint: ..., pairResponseHandler: ...)"
QString toText(const ServerState& state);

}  // namespace plovaxen
