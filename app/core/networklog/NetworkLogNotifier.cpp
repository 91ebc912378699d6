#include "core/networklog/NetworkLogNotifier.h"

#include "core/logging/LogText.h"
#include "core/time/Clock.h"

namespace plovaxen {

NetworkLogNotifier::NetworkLogNotifier(Clock& clock) : clock_(clock) {}

QString printNetworkLogLine(const QString& text) {
    static const Logger log(QStringLiteral("Network"));
    // The lines quote peers; whatever escaped the quoting still cannot break a line here.
    const QString line = escapeForLog(text, kWholeLogText);
    log.info(line);
    return line;
}

void NetworkLogNotifier::append(const QString& text) {
    const QString line = printNetworkLogLine(text);
    ChunkedList<LogEntry> next = state();
    next.keepLast(capacity - 1);
    next.append(LogEntry{clock_.wallNow().toLocalTime(), line});
    setState(std::move(next));
}

void NetworkLogNotifier::clear() { setState({}); }

}  // namespace plovaxen
