#pragma once

#include "core/tasks/CompletionSignal.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace plovaxen {

namespace detail {
template <typename>
struct SerialStepResult {};
template <typename R>
struct SerialStepResult<QCoro::Task<R>> {
    using type = R;
};
}  // namespace detail

// A callable without arguments that starts an asynchronous step and returns its task.
template <typename Step>
concept SerialStep = requires { typename detail::SerialStepResult<std::invoke_result_t<Step&>>::type; };

// Runs asynchronous steps one at a time, in the order they were queued. A step starts only
// after the step queued before it has ended, whether that one succeeded or failed; each
// step's result or failure goes to its own caller alone.
//
// Queued steps hold their own place in the chain: destroying the queue does not drop them.
class SerialQueue {
public:
    SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues `step` behind every step queued before it; the returned task gives the step's
    // result or rethrows its failure. The step's callable lives until the step has ended.
    template <SerialStep Step>
    auto runSerialized(Step step) {
        using Result = typename detail::SerialStepResult<std::invoke_result_t<Step&>>::type;
        // The new tail is in place before anything can run, so steps queue in call order.
        auto previous = std::exchange(tail_, std::make_shared<CompletionSignal>());
        return runAfter<Result>(std::move(previous), tail_, std::move(step));
    }

private:
    template <typename Result, typename Step>
    static QCoro::Task<Result> runAfter(std::shared_ptr<CompletionSignal> previous,
                                        std::shared_ptr<CompletionSignal> ended, Step step) {
        co_await *previous;
        previous.reset();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            try {
                co_await std::invoke(step);
            } catch (...) {
                failure = std::current_exception();
            }
            ended->complete();
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<Result> result;
            try {
                result.emplace(co_await std::invoke(step));
            } catch (...) {
                failure = std::current_exception();
            }
            ended->complete();
            if (failure) std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    std::shared_ptr<CompletionSignal> tail_;
};

}  // namespace plovaxen
