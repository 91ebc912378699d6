#include "core/startup/AppEntry.h"

#include "core/logging/Log.h"

namespace plovaxen {

void startApplication(const QStringList& arguments, QWindow* /*hostWindow*/, BinaryMessenger& /*messenger*/) {
    LogRoot::setLevel(logLevelForArguments(arguments));
    static const auto printer = LogRoot::addListener(printLogRecord);
}

}  // namespace plovaxen
