#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace plovaxen::testing {

// What became of a task started by start(): its value or its exception, once done.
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
        try {
            rethrow();
        } catch (const std::exception& failure) {
            return QString::fromUtf8(failure.what());
        }
        return {};
    }
};

namespace detail {

template <class T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline QCoro::Task<> settleVoid(QCoro::Task<> task, std::shared_ptr<TaskOutcome<bool>> outcome) {
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

}  // namespace detail

// Starts the task and leaves it running on the event loop; wait with QTRY_VERIFY(outcome->done).
template <class T>
std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::settle(std::move(task), outcome);
    return outcome;
}

// A task without a value: the outcome's value is true once it ended without an exception.
inline std::shared_ptr<TaskOutcome<bool>> start(QCoro::Task<> task) {
    auto outcome = std::make_shared<TaskOutcome<bool>>();
    detail::settleVoid(std::move(task), outcome);
    return outcome;
}

}  // namespace plovaxen::testing
