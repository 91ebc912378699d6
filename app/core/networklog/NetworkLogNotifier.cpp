#include "core/networklog/NetworkLogNotifier.h"

#include "core/logging/LogText.h"
#include "core/time/Clock.h"

#include <algorithm>

namespace plovaxen {

NetworkLogNotifier::NetworkLogNotifier(Clock& clock) : clock_(clock) {}

void NetworkLogNotifier::append(const QString& text) {
    // The lines quote peers; whatever escaped the quoting still cannot break a line here.
    const QString line = escapeForLog(text, kWholeLogText);
    log_.info(line);
    // The lines that stay are copied once, into a list of the final size.
    const QList<LogEntry>& current = state();
    const qsizetype dropped = std::max<qsizetype>(0, current.size() + 1 - capacity);
    QList<LogEntry> next;
    next.reserve(current.size() + 1 - dropped);
    next.append(current.constBegin() + dropped, current.constEnd());
    next.append(LogEntry{clock_.wallNow().toLocalTime(), line});
    setState(std::move(next));
}

void NetworkLogNotifier::clear() { setState({}); }

}  // namespace plovaxen
