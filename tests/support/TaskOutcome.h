#pragma once

#include "FakeClock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace plovaxen::testing {

// What became of a task started by a test: its value or its exception, once done. A task
// without a value gives true once it ended without an exception.
template <class T>
struct TaskOutcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;

    // Rethrows the task's exception so QVERIFY_THROWS_EXCEPTION can look at it.
    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }

    // The text of the task's exception; empty when it ended without one.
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

// The outcome type of a task: TaskOutcome<T>, or TaskOutcome<bool> for a task without a value.
template <class T>
using OutcomeOf = TaskOutcome<std::conditional_t<std::is_void_v<T>, bool, T>>;

namespace detail {

template <class T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<OutcomeOf<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

}  // namespace detail

// Starts the task at once and leaves it running on the event loop; the outcome fills in as the
// loop runs (wait with QTRY_VERIFY(outcome->done)). Never rethrows, so a failing task cannot
// hang the test (QCoro::waitFor would).
template <class T>
std::shared_ptr<OutcomeOf<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<OutcomeOf<T>>();
    detail::settle(std::move(task), outcome);
    return outcome;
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

// Runs the task to its end (or `timeoutMs`) and gives its outcome.
template <class T>
OutcomeOf<T> finishTask(QCoro::Task<T> task, int timeoutMs = 20'000, FakeClock* clock = nullptr,
                        Millis step = Millis(0)) {
    auto outcome = startTask(std::move(task));
    runUntil([&] { return outcome->done; }, timeoutMs, clock, step);
    // Moved out, so tasks of move-only values (a unique_ptr) can be finished too.
    return std::move(*outcome);
}

// Runs the task on a nested event loop until it finishes; gives its value and rethrows its
// exception.
template <class T>
T waitForTask(QCoro::Task<T> task) {
    auto outcome = startTask(std::move(task));
    if (!outcome->done) {
        QEventLoop loop;
        while (!outcome->done) loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    outcome->rethrow();
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace plovaxen::testing
