#include "core/startup/AppEntry.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/logging/Log.h"
#include "core/startup/ShellStartUp.h"
#include "core/startup/StartUp.h"

#include <QCoreApplication>

namespace plovaxen {
namespace {

// The container lives until the event loop ends; it is released before the application
// object goes away, so no Qt object outlives its QCoreApplication.
std::unique_ptr<AppContainer>& runningContainer() {
    static std::unique_ptr<AppContainer> container;
    return container;
}

QCoro::Task<> startUp(QStringList arguments) {
    try {
        // Named, never a braced temporary: g++ 12 destroys aggregate temporaries of a
        // co_await expression twice.
        StartUpOptions options;
        auto container = co_await runStartUp(std::move(arguments), std::move(options));
        if (!container) {
            QCoreApplication::exit(0);
            co_return;
        }
        runningContainer() = std::move(container);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { runningContainer().reset(); });
        auto shell = runShellStartUp(*runningContainer());
        co_await std::move(shell);
    } catch (const std::exception& error) {
        Logger("Init").severe(QStringLiteral("Start-up failed"), QString::fromUtf8(error.what()));
        QCoreApplication::exit(1);
    }
}

}  // namespace

void startApplication(const QStringList& arguments, QWindow* /*hostWindow*/, BinaryMessenger& messenger) {
    setHostMessenger(&messenger);
    // Queued, so that an early decision to exit reaches a running event loop.
    QMetaObject::invokeMethod(qApp, [arguments] { startUp(arguments); }, Qt::QueuedConnection);
}

}  // namespace plovaxen
