#pragma once

#include "core/time/Clock.h"

#include <map>
#include <vector>

namespace plovaxen::testing {

// A clock that moves only when told: advance() fires every due timer in time order, moving
// now() to each timer's due time before it fires, so a test can run 120 s of timers instantly.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime wallStart = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC))
        : wallStart_(std::move(wallStart)) {}

    MonotonicTime now() const override { return MonotonicTime{} + elapsed_; }
    QDateTime wallNow() const override {
        return wallStart_.addMSecs(std::chrono::duration_cast<Millis>(elapsed_).count());
    }
    std::unique_ptr<ClockTimer> createTimer() override { return std::make_unique<Timer>(*this); }

    void advance(Millis by) {
        const auto target = elapsed_ + by;
        for (;;) {
            Timer* next = nullptr;
            for (auto* timer : timers_) {
                if (timer->active && timer->due <= target && (!next || timer->due < next->due ||
                                                             (timer->due == next->due && timer->seq < next->seq)))
                    next = timer;
            }
            if (!next) break;
            elapsed_ = std::max(elapsed_, next->due);
            if (next->repeating) {
                next->due += std::max(next->interval, Millis(1));
            } else {
                next->active = false;
            }
            next->trigger();
        }
        elapsed_ = target;
    }

    int activeTimers() const {
        int count = 0;
        for (auto* timer : timers_) count += timer->active ? 1 : 0;
        return count;
    }

private:
    class Timer final : public ClockTimer {
    public:
        explicit Timer(FakeClock& clock) : clock_(clock) { clock_.timers_.push_back(this); }
        ~Timer() override { std::erase(clock_.timers_, this); }
        void start(Millis every, bool repeat) override {
            interval = every;
            repeating = repeat;
            due = clock_.elapsed_ + every;
            seq = ++clock_.sequence_;
            active = true;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }
        void trigger() { fire(); }

        std::chrono::nanoseconds due{};
        Millis interval{};
        bool repeating = false;
        bool active = false;
        long long seq = 0;

    private:
        FakeClock& clock_;
    };

    QDateTime wallStart_;
    std::chrono::nanoseconds elapsed_{};
    long long sequence_ = 0;
    std::vector<Timer*> timers_;
};

}  // namespace plovaxen::testing
