#pragma once

#include "FakeClock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>

namespace plovaxen::testing {

// A task started by a test and followed while the event loop runs.
template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;

    // The error's what(), empty without one.
    QString errorText() const {
        if (!error) return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return QString::fromUtf8(failure.what());
        } catch (...) {
            return QStringLiteral("unknown error");
        }
    }
};

// The value of a task without one (use asDone).
struct Done {};

namespace detail {

template <typename T>
QCoro::Task<> follow(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

}  // namespace detail

// Starts `task` at once; the outcome fills in as the event loop runs. Never rethrows, so a
// failing task cannot hang the test (QCoro::waitFor would).
template <typename T>
std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::follow(std::move(task), outcome);
    return outcome;
}

inline QCoro::Task<Done> asDone(QCoro::Task<> task) {
    co_await std::move(task);
    co_return Done{};
}

// Runs the event loop until `condition` holds or `timeoutMs` passes. With a fake clock, each
// round also moves it on by `step`, so waits on the clock come due.
template <typename Condition>
bool runUntil(Condition condition, int timeoutMs = 20'000, FakeClock* clock = nullptr, Millis step = Millis(0)) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clock && step.count() > 0) clock->advance(step);
        if (!condition()) QThread::usleep(200);
    }
    return true;
}

// Lets the event loop run for a while, for work that shows no sign of being done.
inline void settle(int ms = 50) {
    runUntil([] { return false; }, ms);
}

// Runs the task to its end and gives its outcome.
template <typename T>
TaskOutcome<T> finishTask(QCoro::Task<T> task, int timeoutMs = 20'000, FakeClock* clock = nullptr,
                          Millis step = Millis(0)) {
    auto outcome = startTask(std::move(task));
    runUntil([&] { return outcome->done; }, timeoutMs, clock, step);
    return *outcome;
}

}  // namespace plovaxen::testing
