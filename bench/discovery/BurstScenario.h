#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdio>
#include <optional>

namespace plovaxen::bench {

// What the load of bench_announcement_burst looks like.
//
// - spread: real peers among the addresses (every few), each announcing once per burst on its
//   own port; the other addresses name another closed port every time.
// - same-address: every address hosts a real peer on the default port and names its junk ports
//   in turn, with another fingerprint each time; at a place drawn at random among the address's
//   datagrams (kSameAddressSeed), a junk announcement of the peer's own endpoint with another
//   fingerprint comes right before the peer's announcement, so junk from the same address comes
//   before and after it. Of the junk ports some accept TCP and never answer, the rest are closed.
// - elsewhere: a flood from thousands of forged addresses (nothing answers at them, so a check
//   of one waits out its connect time-out) naming junk ports at `rate` a second for `duration`
//   seconds, while real peers on other addresses announce themselves every 2 s, the first of
//   them as the flood starts and the others a few seconds apart.
enum class BurstLoad { spread, sameAddress, elsewhere };

struct BurstOptions {
    BurstLoad load = BurstLoad::spread;
    int bursts = 4;
    int announcements = 10'000;  // per burst (spread, same-address)
    int sources = 240;           // addresses the junk comes from
    int peers = 12;
    int rate = 10'000;   // datagrams a second
    int durationS = 60;  // of the flood (elsewhere)
    int settleS = 20;
    int openFiles = 0;  // 0: the limit the instance inherits
};

// The port real peers listen on: the default port, except for spread, whose peers sit on a port
// of their own among junk naming the default one.
inline constexpr quint16 kDefaultPeerPort = 41286;
inline constexpr quint16 kSpreadPeerPort = 41400;
// Junk ports: the first kSilentJunkPorts accept TCP connections and never answer, the rest are
// closed.
inline constexpr std::array<quint16, 9> kJunkPorts{41290, 41291, 41292, 41293, 41294, 41295, 41296, 41297, 41298};
inline constexpr int kSilentJunkPorts = 2;
// The seed of the places of the real announcements in the same-address load.
inline constexpr unsigned kSameAddressSeed = 41286;
// How often a real peer announces itself in the flood from elsewhere, and how far apart the
// peers start.
inline constexpr int kPeerAnnouncementIntervalMs = 2000;
inline constexpr int kPeerStaggerMs = 5000;
// The figure of the instance: the share of real peers listed within this long of the flood's start.
inline constexpr int kListedWithinMs = 30'000;

inline quint16 peerPortOf(BurstLoad load) { return load == BurstLoad::spread ? kSpreadPeerPort : kDefaultPeerPort; }

inline std::optional<BurstLoad> burstLoadNamed(const QString& name) {
    if (name == QLatin1String("spread")) return BurstLoad::spread;
    if (name == QLatin1String("same-address")) return BurstLoad::sameAddress;
    if (name == QLatin1String("elsewhere")) return BurstLoad::elsewhere;
    return std::nullopt;
}

inline QString burstLoadName(BurstLoad load) {
    switch (load) {
    case BurstLoad::spread: return QStringLiteral("spread");
    case BurstLoad::sameAddress: return QStringLiteral("same-address");
    case BurstLoad::elsewhere: return QStringLiteral("elsewhere");
    }
    return {};
}

// Says why the bench cannot go on, on standard error; gives the exit code.
inline int fail(const QString& message) {
    std::fprintf(stderr, "bench_announcement_burst: %s\n", qPrintable(message));
    return 1;
}

}  // namespace plovaxen::bench
