#pragma once

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace plovaxen {

using Millis = std::chrono::milliseconds;
using MonotonicTime = std::chrono::steady_clock::time_point;

// A one-shot or repeating timer made by a Clock. Destroying it stops it; the callback never
// runs after stop() or destruction.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void start(Millis interval, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

protected:
    void fire() {
        if (callback_) callback_();
    }

private:
    std::function<void()> callback_;
};

// Time for the whole application: monotonic time for every interval, wall time only for
// stored timestamps. Tests swap in a FakeClock to run minutes of timers instantly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual MonotonicTime now() const = 0;
    virtual QDateTime wallNow() const = 0;  // UTC
    virtual std::unique_ptr<ClockTimer> createTimer() = 0;

    // Single-shot helper; the returned timer must be kept alive until it fires.
    [[nodiscard]] std::unique_ptr<ClockTimer> callAfter(Millis delay, std::function<void()> callback);

    // `co_await clock.sleep(Millis(200))` inside a QCoro task on the event loop.
    class SleepAwaiter {
    public:
        SleepAwaiter(Clock& clock, Millis delay) : clock_(clock), delay_(delay) {}
        bool await_ready() const noexcept { return delay_.count() <= 0; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() noexcept {}

    private:
        Clock& clock_;
        Millis delay_;
        std::unique_ptr<ClockTimer> timer_;
    };
    SleepAwaiter sleep(Millis delay) { return SleepAwaiter(*this, delay); }
};

// The real clock: steady_clock, QDateTime::currentDateTimeUtc and QTimer on the current thread.
Clock& systemClock();

}  // namespace plovaxen
