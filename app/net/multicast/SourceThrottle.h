#pragma once

#include "core/time/Clock.h"

#include <QByteArray>
#include <QHash>

namespace plovaxen {

// Bounds what one sender of announcements can make this instance do. A text that the sender
// repeats within kRepeatWindow is dropped (a burst sends each text three times, once per pass
// and interface), and at most kPerWindow texts per sender are let through within kWindow.
// It remembers at most kMaxSources senders; a new one pushes out the one heard from longest
// ago, so a flood of forged senders cannot grow it.
class SourceThrottle {
public:
    static constexpr Millis kRepeatWindow{1000};
    static constexpr Millis kWindow{10000};
    static constexpr int kPerWindow = 10;
    static constexpr int kMaxSources = 256;

    // Whether the datagram `payload` from `source` may be handled now; counts it when so.
    bool admit(quint32 source, const QByteArray& payload, MonotonicTime now);

    qsizetype trackedSources() const { return sources_.size(); }

private:
    struct Sender {
        QByteArray lastPayload;
        MonotonicTime lastAdmitted;
        MonotonicTime windowStart;
        int admittedInWindow = 0;
    };

    void makeRoom();

    QHash<quint32, Sender> sources_;
};

}  // namespace plovaxen
