#pragma once

#include "core/tasks/CompletionSignal.h"
#include "core/tasks/WaitQueue.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <concepts>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace plovaxen {

namespace detail {
// Logs a task that threw instead of reporting its failure as a result.
void reportFailedRunnerTask(std::exception_ptr failure);
}  // namespace detail

// Runs asynchronous jobs with at most `limit` of them in flight and hands out their results in
// the order the jobs finish. The output closes once every job has run, or, after cancel(), once
// the last job still in flight has ended.
//
// Jobs report failures as results; one that throws anyway counts as an empty result (T{}) and
// frees its slot, so the output always closes. A runner made with no job closes at once.
//
// Everything happens on the event loop of the creating thread. Jobs in flight keep the
// runner's state alive, so destroying the runner (which cancels it) is safe at any time; a job
// that touches its owner must guard against the owner's end itself.
template <std::default_initializable T>
class BoundedTaskRunner {
public:
    // Starts one job. The runner keeps the callable alive until its job has ended, so a lambda
    // coroutine may use its captures.
    using Job = std::function<QCoro::Task<T>()>;

    // Starts up to `limit` (at least 1) jobs at once.
    BoundedTaskRunner(int limit, std::vector<Job> jobs) : state_(std::make_shared<State>()) {
        state_->limit = std::max(limit, 1);
        state_->queue.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        if (state_->queue.empty()) {
            state_->close();
            return;
        }
        while (!state_->cancelled && !state_->queue.empty() && state_->running < state_->limit &&
               !state_->outputClosed) {
            ++state_->running;
            work(state_);
        }
    }

    ~BoundedTaskRunner() { cancel(); }

    BoundedTaskRunner(const BoundedTaskRunner&) = delete;
    BoundedTaskRunner& operator=(const BoundedTaskRunner&) = delete;

    // The results in finishing order, ending when the output closes. Results that arrive before
    // the reader asks for them wait for it. There is one reader: a second call throws
    // std::logic_error. A reader that stops early does not stop the jobs; results after that
    // are dropped.
    QCoro::AsyncGenerator<T> results() {
        if (state_->subscribed) throw std::logic_error("the results of a BoundedTaskRunner can be read only once");
        state_->subscribed = true;
        return read(Subscription(state_));
    }

    // Completes when the output has closed.
    QCoro::Task<> finished() { return waitClosed(state_); }

    // Drops the jobs not yet started and stops emitting results. The output closes now when no
    // job is in flight, else when the last one in flight ends.
    void cancel() {
        State& state = *state_;
        state.cancelled = true;
        state.queue.clear();
        if (state.running == 0) state.close();
    }

    bool isCancelled() const { return state_->cancelled; }
    bool isClosed() const { return state_->outputClosed; }
    int running() const { return state_->running; }

private:
    struct State {
        std::deque<Job> queue;
        int limit = 1;
        int running = 0;
        bool cancelled = false;
        bool subscribed = false;
        bool readerGone = false;
        bool outputClosed = false;
        std::deque<T> pending;     // emitted, not yet read
        WaitQueue outputChanged;   // wakes the reader on a new result and on closing
        CompletionSignal closed;   // completes once the output has closed

        void emit(T&& value) {
            if (readerGone) return;
            pending.push_back(std::move(value));
            outputChanged.wakeAll();
        }

        void close() {
            if (outputClosed) return;
            outputClosed = true;
            outputChanged.wakeAll();
            closed.complete();
        }
    };

    // Held by the reading generator's frame: when the reader drops the generator, the results
    // meant for it are dropped too.
    class Subscription {
    public:
        explicit Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&&) = delete;
        ~Subscription() {
            if (!state_) return;
            state_->readerGone = true;
            state_->pending.clear();
        }
        State& operator*() const { return *state_; }

    private:
        std::shared_ptr<State> state_;
    };

    static QCoro::AsyncGenerator<T> read(Subscription subscription) {
        State& state = *subscription;
        for (;;) {
            while (state.pending.empty() && !state.outputClosed) co_await state.outputChanged.wait();
            if (state.pending.empty()) co_return;
            T value = std::move(state.pending.front());
            state.pending.pop_front();
            co_yield std::move(value);
        }
    }

    static QCoro::Task<> waitClosed(std::shared_ptr<State> state) { co_await state->closed; }

    static QCoro::Task<T> runGuarded(Job job) {
        try {
            co_return co_await job();
        } catch (...) {
            detail::reportFailedRunnerTask(std::current_exception());
        }
        co_return T{};
    }

    static QCoro::Task<> work(std::shared_ptr<State> state) {
        while (!state->queue.empty() && !state->cancelled) {
            Job job = std::move(state->queue.front());
            state->queue.pop_front();
            T result = co_await runGuarded(std::move(job));
            if (state->cancelled || state->outputClosed) break;
            state->emit(std::move(result));
        }
        // After a cancel too, only the last worker to stop closes the output: the jobs still in
        // flight must end before the caller hears that the run is over.
        if (--state->running == 0) state->close();
    }

    std::shared_ptr<State> state_;
};

}  // namespace plovaxen
