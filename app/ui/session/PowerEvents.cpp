/*
 * Turns a named power event into its fixed sequence of application actions, awaiting each step
 * before the next starts. The asynchronous steps share one wrapper that logs a std::exception and
 * returns normally, which is what lets the sequence carry on.
 */
#include "ui/session/PowerEvents.h"

#include "core/logging/Log.h"
#include "ui/session/WindowLogs.h"

namespace plovaxen {
namespace {

// An empty `action` is skipped without a log entry. The parameters are references, so the caller
// must co_await the call at once: the step name is a temporary that lives only until that full
// expression ends.
QCoro::Task<> runPowerStep(const QString& event, const QString& step, const std::function<QCoro::Task<>()>& action) {
    try {
        if (action) co_await action();
    } catch (const std::exception& error) {
        powerLog().warning(QStringLiteral("%1 after the power event \"%2\" failed").arg(step, event),
                           QString::fromUtf8(error.what()));
    }
}

}  // namespace

QCoro::Task<> onPowerEvent(QString event, PowerActions actions) {
    if (event == QLatin1String(kSleepEvent)) {
        co_await runPowerStep(event, QStringLiteral("Announcing the exit"), actions.announceExit);
    } else if (event == QLatin1String(kWokeUpEvent)) {
        co_await runPowerStep(event, QStringLiteral("Refreshing the network state"), actions.refreshNetwork);
        co_await runPowerStep(event, QStringLiteral("Restarting discovery"), actions.restartDiscovery);
        co_await runPowerStep(event, QStringLiteral("The quick scan"), actions.quickScan);
    } else if (event == QLatin1String(kTerminateAppEvent)) {
        co_await runPowerStep(event, QStringLiteral("Announcing the exit"), actions.announceExit);
        try {
            // Runs after the announcement has finished, since ending first could cut it off.
            if (actions.terminateApp) actions.terminateApp();
        } catch (const std::exception& error) {
            powerLog().warning(QStringLiteral("Ending the application after the power event \"%1\" failed").arg(event),
                               QString::fromUtf8(error.what()));
        }
    }
}

}  // namespace plovaxen
