#pragma once

#include <coroutine>
#include <cstdint>
#include <vector>

namespace plovaxen {

// Coroutines parked until the next wakeAll(), like a condition variable on the event loop: a
// waiter rechecks its condition after waking. A waiter whose coroutine frame is destroyed
// while parked leaves the queue, so wakeAll() never resumes a dead frame.
class WaitQueue {
public:
    class Awaiter {
    public:
        explicit Awaiter(WaitQueue& queue) : queue_(queue) {}
        // Compilers may move an awaiter into the coroutine frame before it parks; a parked
        // awaiter is never moved.
        Awaiter(Awaiter&& other) noexcept : queue_(other.queue_) {}
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter();

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() noexcept {}

    private:
        friend class WaitQueue;
        WaitQueue& queue_;
        std::coroutine_handle<> handle_;
        std::uint64_t ticket_ = 0;  // 0 while not parked
    };

    WaitQueue() = default;
    WaitQueue(const WaitQueue&) = delete;
    WaitQueue& operator=(const WaitQueue&) = delete;

    // `co_await queue.wait()` parks the calling coroutine until the next wakeAll().
    Awaiter wait() { return Awaiter(*this); }

    // Resumes every coroutine parked before this call, one after another on this stack.
    // Coroutines that park again while being woken wait for the next call.
    void wakeAll();

    bool empty() const { return parked_.empty(); }

private:
    std::vector<Awaiter*> parked_;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace plovaxen
