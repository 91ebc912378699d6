/*
 * Awaits a task inside a coroutine that nobody awaits, so that its std::exception ends in the log.
 */
#include "core/tasks/DetachedTask.h"

namespace plovaxen {
namespace {

QCoro::Task<> logFailureOf(QCoro::Task<> task, Logger log, QString failureMessage) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        log.warning(failureMessage, QString::fromUtf8(error.what()));
    }
}

}  // namespace

void runDetached(QCoro::Task<> task, Logger log, QString failureMessage) {
    // Dropping the returned QCoro task leaves the coroutine running; it owns its arguments by
    // value.
    logFailureOf(std::move(task), std::move(log), std::move(failureMessage));
}

}  // namespace plovaxen
