#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>

namespace plovaxen {

// How one route ends: its result, set once, and the coroutine waiting for it.
class RouteCompletion {
public:
    bool isDone() const { return done_; }
    const std::optional<QVariant>& result() const { return result_; }

    // Sets the result and wakes the waiter on the next turn of the event loop (so that it never
    // runs inside the view's click handler that closed the route). Later calls do nothing.
    bool complete(std::optional<QVariant> result);
    void await(std::coroutine_handle<> waiter);

private:
    bool done_ = false;
    std::optional<QVariant> result_;
    std::coroutine_handle<> waiter_;
};

// An open route (page, dialog or sheet), to await in a coroutine:
//
//   RouteResult route = navigator.openDialog(view, properties, this);
//   const std::optional<QVariant> answer = co_await route;
//
// The awaiting coroutine resumes exactly once, with the result the route was closed with, or
// none when it was dismissed (Escape, back, a tap outside, the owner or the window going away).
class RouteResult {
public:
    RouteResult(int routeId, std::shared_ptr<RouteCompletion> completion)
        : routeId_(routeId), completion_(std::move(completion)) {}

    // For Navigator::closeDialog, to close this route from C++.
    int routeId() const { return routeId_; }

    bool await_ready() const noexcept { return completion_->isDone(); }
    void await_suspend(std::coroutine_handle<> waiter) { completion_->await(waiter); }
    std::optional<QVariant> await_resume() const { return completion_->result(); }

private:
    int routeId_;
    std::shared_ptr<RouteCompletion> completion_;
};

}  // namespace plovaxen
