#pragma once

#include "BurstScenario.h"

#include <QHostAddress>
#include <QString>

namespace plovaxen::bench {

// Where host 1 of bench_announcement_burst sends from and to.
struct BurstTargets {
    QHostAddress instance;     // host 0
    quint16 udpPort = 0;       // its multicast listener
    QHostAddress firstSource;  // the first of host 1's extra addresses on the hosts' /24
};

// The load (host 1): the junk senders and the real peers, which answer hello and info as an
// instance does. Prints "senders ready", then sends a burst for each "go" on standard input
// and prints "burst N sent" after it; after "stop" it prints, per burst, how long after its
// first announcement each real peer was first checked (its first request).
int runBurstSenders(const BurstTargets& targets, const BurstOptions& options);

}  // namespace plovaxen::bench
