#pragma once

#include "net/http/client/CancelToken.h"
#include "net/http/client/HttpRequestWriter.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerResponse.h"

#include <coroutine>
#include <functional>
#include <optional>

namespace plovaxen {

// One request between its coroutine and the connection pool. The pool completes it once; the
// waiting coroutine is resumed from the event loop afterwards, never from inside a socket or
// timer handler, so whatever the caller does next cannot pull a socket out from under the
// handler that completed it.
class PendingExchange {
public:
    PendingExchange(WireRequest wire, qint64 bodyLimit, std::optional<Millis> receiveTimeout,
                    std::optional<QString> pinnedFingerprint = std::nullopt)
        : wire(std::move(wire)), bodyLimit(bodyLimit), receiveTimeout(receiveTimeout),
          pinnedFingerprint(std::move(pinnedFingerprint)) {}
    PendingExchange(const PendingExchange&) = delete;
    PendingExchange& operator=(const PendingExchange&) = delete;

    void succeed(PeerResponse response);
    void fail(PeerRequestFailure failure);
    bool isDone() const { return done_; }

    // `co_await exchange` gives the response or throws the failure.
    struct Awaiter {
        PendingExchange& exchange;
        bool await_ready() const noexcept { return exchange.done_; }
        void await_suspend(std::coroutine_handle<> waiter) { exchange.waiter_ = waiter; }
        PeerResponse await_resume();
    };
    Awaiter operator co_await() & { return Awaiter{*this}; }

    const WireRequest wire;
    const qint64 bodyLimit;
    const std::optional<Millis> receiveTimeout;
    // See PeerRequest::pinnedFingerprint.
    const std::optional<QString> pinnedFingerprint;
    // See PeerRequest::jsonFor: the request's bytes for the certificate the connection presented,
    // in the place of `wire.bytes`.
    std::function<QByteArray(const QString& presentedFingerprint)> bytesFor;
    CancelToken::Subscription cancelSubscription;
    // Set once a reused connection failed before any reply byte: the one retry goes to a new one.
    bool retriedOnFreshConnection = false;

private:
    void finish();

    bool done_ = false;
    std::optional<PeerResponse> response_;
    std::optional<PeerRequestFailure> failure_;
    std::coroutine_handle<> waiter_;
};

}  // namespace plovaxen
