#pragma once

#include <QByteArray>

#include <coroutine>
#include <memory>
#include <stdexcept>
#include <vector>

namespace plovaxen {

// The client closed its connection before its request's body was complete: nothing went wrong
// on this side, and no reply can reach the client any more.
class RequestAbortedError : public std::runtime_error {
public:
    RequestAbortedError() : std::runtime_error("The connection closed before the request body was complete") {}
};

// The body of one request, shared between the connection that receives it and the handler that
// may wait for it. The connection settles it exactly once; waiters resume from the event loop,
// never from inside the connection's own processing.
class RequestBody {
public:
    enum class State {
        Receiving,  // bytes are still arriving
        Complete,   // every byte arrived within the size cap
        TooLarge,   // the declared or received size passed the cap; the rest is never read
        Malformed,  // the framing of the body (chunk sizes, chunk ends) was broken
        Aborted,    // the connection closed before the body was complete
    };

    // A body that is already complete, for requests built in memory.
    static std::shared_ptr<RequestBody> completed(QByteArray bytes);

    RequestBody() = default;
    RequestBody(const RequestBody&) = delete;
    RequestBody& operator=(const RequestBody&) = delete;

    State state() const { return state_; }
    bool isSettled() const { return state_ != State::Receiving; }
    const QByteArray& bytes() const { return bytes_; }

    // Settles the body (Complete carries the bytes); later calls are ignored.
    void settle(State state, QByteArray bytes = {});

    class SettledAwaiter {
    public:
        explicit SettledAwaiter(RequestBody& body) : body_(body) {}
        bool await_ready() const noexcept { return body_.isSettled(); }
        void await_suspend(std::coroutine_handle<> handle) { body_.waiters_.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        RequestBody& body_;
    };
    // `co_await body.settled()` resumes once the state is no longer Receiving.
    SettledAwaiter settled() { return SettledAwaiter(*this); }

private:
    State state_ = State::Receiving;
    QByteArray bytes_;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace plovaxen
