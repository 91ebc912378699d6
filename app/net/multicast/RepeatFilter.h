#pragma once

#include "core/time/Clock.h"

#include <QByteArray>
#include <QSet>

#include <deque>

namespace plovaxen {

// Drops the copies of a datagram that its sender repeats within kRepeatWindow: a burst sends each
// announcement three times, once per pass, and a sender on several interfaces sends each pass on
// all of them. Nothing else is held against a sender: whatever else comes from its address
// (junk forged from it included) never keeps one of its texts from being heard. What a flood
// makes the instance do is bounded further on, by the endpoint checks and the log limits.
//
// It remembers at most kMemory texts, by a digest of sender and bytes; a new one pushes out the
// one heard longest ago, so a flood of distinct texts cannot grow it. A copy that comes after
// its text was pushed out is let through again, which costs a joined check at most.
class RepeatFilter {
public:
    static constexpr Millis kRepeatWindow{1000};
    static constexpr int kMemory = 4096;

    // Whether the datagram `payload` from `source` may be handled now; remembers it when so.
    bool admit(quint32 source, const QByteArray& payload, MonotonicTime now);

    qsizetype remembered() const { return heard_.size(); }

private:
    struct Heard {
        QByteArray key;
        MonotonicTime at;
    };

    // Forgets what was heard kRepeatWindow ago or longer, and the oldest beyond kMemory - 1.
    void forgetOld(MonotonicTime now);

    QSet<QByteArray> heard_;   // the keys of order_
    std::deque<Heard> order_;  // what was let through lately, oldest first
};

}  // namespace plovaxen
