/*
 * Turns the exception of a failed job into one logged warning, rethrowing it to get at its
 * message.
 */
#include "core/tasks/BoundedTaskRunner.h"

#include "core/logging/Log.h"

namespace plovaxen::detail {

void reportFailedRunnerTask(std::exception_ptr failure) {
    static const Logger log(QStringLiteral("Tasks"));
    // Kept when the thrown object does not derive from std::exception.
    QString error = QStringLiteral("unknown exception");
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& exception) {
        error = QString::fromLocal8Bit(exception.what());
    } catch (...) {
    }
    log.warning(QStringLiteral("A background job failed; it counts as an empty result"), error);
}

}  // namespace plovaxen::detail
