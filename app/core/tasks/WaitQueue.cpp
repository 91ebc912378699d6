#include "core/tasks/WaitQueue.h"

#include <algorithm>

namespace plovaxen {

WaitQueue::Awaiter::~Awaiter() {
    if (ticket_ != 0) std::erase(queue_.parked_, this);
}

void WaitQueue::Awaiter::await_suspend(std::coroutine_handle<> handle) {
    handle_ = handle;
    ticket_ = queue_.nextTicket_++;
    queue_.parked_.push_back(this);
}

void WaitQueue::wakeAll() {
    // A woken coroutine may park again, or destroy other parked frames; take the oldest parked
    // waiter from the live list each time instead of walking a copy.
    const auto limit = nextTicket_;
    for (;;) {
        const auto next = std::find_if(parked_.begin(), parked_.end(),
                                       [limit](const Awaiter* awaiter) { return awaiter->ticket_ < limit; });
        if (next == parked_.end()) return;
        Awaiter* awaiter = *next;
        parked_.erase(next);
        awaiter->ticket_ = 0;
        awaiter->handle_.resume();
    }
}

}  // namespace plovaxen
