/*
 * Runs view-model actions inside a try block and turns a std::exception into a log warning and,
 * where a notifier is given, an error toast.
 */
#include "ui/bridge/GuardedIntent.h"

#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

void GuardedIntent::run(const QString& what, Body body) const {
    // The returned task is dropped; the coroutine carries on by itself until the body ends.
    guarded(log_, toasts_, what, std::move(body));
}

void GuardedIntent::runNow(const QString& what, const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& error) {
        report(log_, toasts_, what, QString::fromUtf8(error.what()));
    }
}

void GuardedIntent::report(const Logger& log, SnackbarNotifier* toasts, const QString& what, const QString& error) {
    log.warning(what + QStringLiteral(" failed"), error);
    if (toasts) toasts->showSnackbar(error, SnackbarPosition::bottom, SnackbarType::error);
}

// `toasts` is copied as a bare pointer, so the notifier must outlive the body.
QCoro::Task<> GuardedIntent::guarded(Logger log, SnackbarNotifier* toasts, QString what, Body body) {
    try {
        co_await body();
    } catch (const std::exception& error) {
        report(log, toasts, what, QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
