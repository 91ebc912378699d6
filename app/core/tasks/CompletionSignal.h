#pragma once

#include "core/tasks/WaitQueue.h"

namespace plovaxen {

// A one-shot signal on the event loop: `co_await signal` returns at once when it has completed,
// else when complete() is called. Whoever calls complete() keeps the signal alive meanwhile.
class CompletionSignal {
public:
    class Awaiter {
    public:
        explicit Awaiter(CompletionSignal& signal) : signal_(signal), parked_(signal.waiters_) {}
        bool await_ready() const noexcept { return signal_.done_; }
        void await_suspend(std::coroutine_handle<> handle) { parked_.await_suspend(handle); }
        void await_resume() noexcept {}

    private:
        CompletionSignal& signal_;
        WaitQueue::Awaiter parked_;
    };

    CompletionSignal() = default;
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;

    bool isDone() const { return done_; }

    // Resumes every waiter; later calls do nothing.
    void complete() {
        if (done_) return;
        done_ = true;
        waiters_.wakeAll();
    }

    Awaiter operator co_await() { return Awaiter(*this); }

private:
    bool done_ = false;
    WaitQueue waiters_;
};

}  // namespace plovaxen
