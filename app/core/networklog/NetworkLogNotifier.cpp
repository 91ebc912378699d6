#include "core/networklog/NetworkLogNotifier.h"

#include "core/time/Clock.h"

namespace plovaxen {

NetworkLogNotifier::NetworkLogNotifier(Clock& clock) : clock_(clock) {}

void NetworkLogNotifier::append(const QString& text) {
    log_.info(text);
    QList<LogEntry> next = state();
    next.append(LogEntry{clock_.wallNow().toLocalTime(), text});
    if (next.size() > capacity) next.remove(0, next.size() - capacity);
    setState(std::move(next));
}

void NetworkLogNotifier::clear() { setState({}); }

}  // namespace plovaxen
