#include "net/server/PairingAnswerChannel.h"

#include <QTimer>

#include <memory>

namespace plovaxen {

class PairingAnswerChannel::ClosedAwaiter {
public:
    explicit ClosedAwaiter(PairingAnswerChannel& channel) : channel_(channel) {}
    bool await_ready() const noexcept { return channel_.closed_; }
    void await_suspend(std::coroutine_handle<> handle) { channel_.waiters_.push_back(handle); }
    void await_resume() const noexcept {}

private:
    PairingAnswerChannel& channel_;
};

PairingAnswerChannel::~PairingAnswerChannel() = default;

QCoro::Task<bool> PairingAnswerChannel::answer(PairingAnswer answer) {
    if (closed_ || keeping_) co_return false;
    if (answer.approved && keeper_.keep) {
        const ApprovalKeeper keeper = keeper_;  // a copy: closing the channel drops the member
        keeping_ = true;
        try {
            auto keeping = keeper.keep(answer);
            co_await std::move(keeping);
        } catch (...) {
            keeping_ = false;
            throw;
        }
        keeping_ = false;
        if (closed_) {
            if (keeper.takeBack) {
                auto takingBack = keeper.takeBack();
                co_await std::move(takingBack);
            }
            co_return false;
        }
    }
    answer_ = std::move(answer);
    close();
    co_return true;
}

bool PairingAnswerChannel::decline() {
    if (closed_ || keeping_) return false;
    answer_ = PairingAnswer{false, std::nullopt};
    close();
    return true;
}

void PairingAnswerChannel::withdraw() {
    if (closed_) return;
    withdrawn_ = true;
    close();
}

void PairingAnswerChannel::close() {
    if (closed_) return;
    closed_ = true;
    keeper_ = {};
    // Resumed from the event loop: the closer (a stopping server, say) finishes its own work
    // before the waiting request goes on.
    for (auto handle : std::exchange(waiters_, {})) QTimer::singleShot(0, this, [handle] { handle.resume(); });
    Q_EMIT closed();
}

QCoro::Task<std::optional<PairingAnswer>> PairingAnswerChannel::waitForAnswer(Clock& clock, Millis window) {
    // Waiters hold the channel alive through their request; the timer is dropped with this frame.
    const auto timer = clock.callAfter(window, [this] { close(); });
    ClosedAwaiter untilClosed(*this);
    co_await untilClosed;
    co_return answer_;
}

}  // namespace plovaxen
