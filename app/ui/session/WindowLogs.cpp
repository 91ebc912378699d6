/*
 * Hands out one shared logger per service, each built on the first call of its function and kept
 * until the process ends, so callers may hold the reference.
 */
#include "ui/session/WindowLogs.h"

#include "core/logging/Log.h"

namespace plovaxen {

const Logger& trayLog() {
    static const Logger log(QStringLiteral("TrayHelper"));
    return log;
}

const Logger& windowWatcherLog() {
    static const Logger log(QStringLiteral("WindowWatcher"));
    return log;
}

const Logger& autostartLog() {
    static const Logger log(QStringLiteral("AutoStartHelper"));
    return log;
}

const Logger& powerLog() {
    static const Logger log(QStringLiteral("Power"));
    return log;
}

}  // namespace plovaxen
