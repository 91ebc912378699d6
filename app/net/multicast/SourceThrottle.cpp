/*
 * Looks up the sender's record and checks for a repeat before counting, so a dropped copy uses up
 * none of the sender's allowance.
 */
#include "net/multicast/SourceThrottle.h"

namespace plovaxen {

bool SourceThrottle::admit(quint32 source, const QByteArray& payload, MonotonicTime now) {
    auto found = sources_.find(source);
    if (found == sources_.end()) {
        makeRoom();
        sources_.insert(source, Sender{payload, now, now, 1});
        return true;
    }
    Sender& sender = *found;
    if (payload == sender.lastPayload && now - sender.lastAdmitted < kRepeatWindow) return false;
    if (now - sender.windowStart >= kWindow) {
        sender.windowStart = now;
        sender.admittedInWindow = 0;
    }
    // With ten texts admitted since a windowStart of 0 s, another at 9 s is dropped, while one at
    // 10 s opens a new window.
    if (sender.admittedInWindow >= kPerWindow) return false;
    ++sender.admittedInWindow;
    sender.lastPayload = payload;
    sender.lastAdmitted = now;
    return true;
}

void SourceThrottle::makeRoom() {
    if (sources_.size() < kMaxSources) return;
    auto oldest = sources_.begin();
    for (auto it = sources_.begin(); it != sources_.end(); ++it) {
        // Refused texts do not refresh lastAdmitted, so they do not keep a sender from being
        // pushed out.
        if (it->lastAdmitted < oldest->lastAdmitted) oldest = it;
    }
    sources_.erase(oldest);
}

}  // namespace plovaxen
