#pragma once

#include "core/logging/Log.h"
#include "core/records/LogEntry.h"
#include "core/state/ChunkedList.h"
#include "core/state/Notifier.h"

namespace plovaxen {

class Clock;

// The lines about discovery, pairing and commands that the network log screen shows, oldest
// first. It keeps the latest lines only, so the screen always shows what happened last; every
// line also goes to the process log, whether or not the list still holds it. A line costs the
// same however full the list is: the published lists share the lines they have in common.
class NetworkLogNotifier : public Notifier<ChunkedList<LogEntry>> {
public:
    static constexpr qsizetype capacity = 300;

    explicit NetworkLogNotifier(Clock& clock);

    void append(const QString& text);
    void clear();

private:
    Clock& clock_;
};

// What append() writes to the process log, alone (the logger "Network", at INFO), and the line as
// written: for a line of the network log where the list may not be touched (on another thread,
// or in a process that is being ended without its event loop).
QString printNetworkLogLine(const QString& text);

}  // namespace plovaxen
