#pragma once

#include "net/http/client/PeerHttpClient.h"
#include "net/http/client/PeerRequestFailure.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace plovaxen::testing {

// What became of one request started by launch().
struct RequestOutcome {
    bool done = false;
    std::optional<PeerResponse> response;
    std::optional<PeerRequestFailure> failure;

    PeerRequestFailure::Kind kind() const { return failure ? failure->kind() : PeerRequestFailure::Kind::Other; }
};

// Starts the request and leaves it running; the outcome fills in when it ends.
inline std::shared_ptr<RequestOutcome> launch(PeerHttpClient& client, PeerRequest request, CancelToken cancel = {}) {
    auto outcome = std::make_shared<RequestOutcome>();
    [](PeerHttpClient& client, PeerRequest request, CancelToken cancel,
       std::shared_ptr<RequestOutcome> outcome) -> QCoro::Task<> {
        try {
            outcome->response = co_await client.send(std::move(request), std::move(cancel));
        } catch (const PeerRequestFailure& failure) {
            outcome->failure = failure;
        }
        outcome->done = true;
    }(client, std::move(request), std::move(cancel), outcome);
    return outcome;
}

}  // namespace plovaxen::testing
