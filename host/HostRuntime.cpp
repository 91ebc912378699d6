/*
 * Wires signals, quit events and the method channel to one event loop. Signals and quit events
 * both lead to quitApplication(), while a vanished window shuts the channel down and posts an
 * exit.
 */
#include "HostRuntime.h"

#include "QuitRequestFilter.h"
#include "TerminationSignals.h"
#include "channel/HostMethodHandler.h"
#include "core/time/Clock.h"
#include "platform/linux/LinuxHostBackends.h"
#include "shell/AppEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace plovaxen {

// Members initialise in declaration order, so handler_ comes after the messenger and back-ends it
// is given, and is destroyed before them.
HostRuntime::HostRuntime(QWindow* window)
    : termination_(std::make_unique<TerminationSignals>()),
      quitRequests_(std::make_unique<QuitRequestFilter>([] { quitApplication(); })),
      backends_(std::make_unique<LinuxHostBackends>(QDBusConnection::sessionBus(), systemClock())),
      handler_(std::make_unique<HostMethodHandler>(messenger_, window, backends_->backends(), systemClock())) {
    QObject::connect(termination_.get(), &TerminationSignals::received, termination_.get(), [] { quitApplication(); });
    QCoreApplication::instance()->installEventFilter(quitRequests_.get());
}

HostRuntime::~HostRuntime() = default;

void HostRuntime::windowGone() {
    handler_->shutdown();
    // Queued, because exit() has no effect before exec() has started the loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int HostRuntime::exec() {
    const int exitCode = QCoreApplication::exec();
    handler_->shutdown();
    return exitCode;
}

}  // namespace plovaxen
