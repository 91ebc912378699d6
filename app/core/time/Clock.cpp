#include "core/time/Clock.h"

#include <QTimer>

namespace plovaxen {
namespace {

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer() : timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(); });
    }
    // The owner may drop the timer from inside its own callback (a coroutine resumed by it
    // ends); the QTimer is therefore released only once its signal has returned.
    ~QtClockTimer() override {
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        timer_->deleteLater();
    }
    void start(Millis interval, bool repeating) override {
        timer_->setSingleShot(!repeating);
        timer_->start(interval);
    }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

class SystemClock final : public Clock {
public:
    MonotonicTime now() const override { return std::chrono::steady_clock::now(); }
    QDateTime wallNow() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<ClockTimer> createTimer() override { return std::make_unique<QtClockTimer>(); }
};

}  // namespace

std::unique_ptr<ClockTimer> Clock::callAfter(Millis delay, std::function<void()> callback) {
    auto timer = createTimer();
    timer->setCallback(std::move(callback));
    timer->start(delay, false);
    return timer;
}

void Clock::SleepAwaiter::await_suspend(std::coroutine_handle<> handle) {
    timer_ = clock_.callAfter(delay_, [handle] { handle.resume(); });
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace plovaxen
