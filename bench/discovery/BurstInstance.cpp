/*
 * Runs a whole instance in one process and measures how it copes with floods of announcements.
 * After the set-up everything happens on one event loop: one timer samples peaks, another takes
 * the driver's commands from standard input, and a third notes when each address is first listed.
 * They share the flood clock and the map of first listings, which "burst" restarts and "mark"
 * copies into a Mark. "stop" ends the loop, and then the peaks, the growth of the counters and the
 * marks are printed.
 */
#include "BurstInstance.h"

#include "BenchProcess.h"
#include "BurstScenario.h"
#include "FakeHost.h"
#include "ServerFixture.h"
#include "TempStore.h"
#include "core/channel/HostMessengerProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/http/client/PeerClientProviders.h"
#include "shell/wiring/ServiceWiring.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>

#include <sys/resource.h>

namespace plovaxen::bench {
namespace {

using namespace plovaxen::testing;

// The UDP counters of this network namespace (/proc/net/snmp): datagrams taken in, and those
// dropped because the receiving socket's buffer was full.
struct UdpCounters {
    qint64 received = 0;
    qint64 dropped = 0;
};

// The file has two lines starting with "Udp: ", the column names and then the values, so the first
// is kept and a column's position in it picks the value from the second. An unreadable file or a
// missing column gives 0.
UdpCounters udpCounters() {
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> names;
    for (const QByteArray& line : snmp.readAll().split('\n')) {
        if (!line.startsWith("Udp: ")) continue;
        if (names.isEmpty()) {
            names = line.simplified().split(' ');
            continue;
        }
        // Both lines keep their "Udp:" word as field 0, so the positions match without an offset.
        const QList<QByteArray> values = line.simplified().split(' ');
        return {values.value(names.indexOf("InDatagrams")).toLongLong(), values.value(names.indexOf("RcvbufErrors")).toLongLong()};
    }
    return {};
}

// The processor time this process used so far, on all its threads, user and system, in ms.
qint64 cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Mark {
    QString label;
    // In kB, as read from VmRSS; printMark divides by 1024 for MB.
    qint64 rss = 0;
    qint64 cpuMs = 0;
    int listed = 0;
    // When each peer listed since the last flood started was listed first, in ms after that start.
    std::vector<qint64> listedAfterMs;
};

// `previous`: the mark before, if any, from which the processor time is counted.
void printMark(const Mark& mark, const Mark* previous, qint64 rssStart, int peers) {
    std::printf("  %-20s RSS %lld MB (%+lld MB)", qPrintable(mark.label), mark.rss / 1024, (mark.rss - rssStart) / 1024);
    if (previous) std::printf(", CPU %.1f s since the mark before", double(mark.cpuMs - previous->cpuMs) / 1000);
    std::printf(", %d of %d real peers listed", mark.listed, peers);
    // Before the first flood nothing has been timed, so that mark ends here without a share. The
    // test of `peers` also keeps the percentage from dividing by zero.
    if (!mark.listedAfterMs.empty() && peers > 0) {
        // With 12 peers of which 9 were listed within 30000 ms, this prints 9 (75 %). The share is
        // of all peers, not of those listed so far.
        const auto soon = std::count_if(mark.listedAfterMs.begin(), mark.listedAfterMs.end(),
                                        [](qint64 ms) { return ms <= kListedWithinMs; });
        std::printf("; %lld (%.0f %%) within %d s of the flood's start", qlonglong(soon), 100.0 * double(soon) / peers,
                    kListedWithinMs / 1000);
        // The time of the slowest peer says something about the whole set only once every peer has
        // been listed.
        if (int(mark.listedAfterMs.size()) >= peers)
            std::printf(", all within %.1f s",
                        double(*std::max_element(mark.listedAfterMs.begin(), mark.listedAfterMs.end())) / 1000);
    }
    std::printf("\n");
}

}  // namespace

int runBurstInstance(int peers) {
    // These three are declared before the container and so outlive it, which matters because the
    // container gets the messenger unowned.
    TempStore store;
    LocalBinaryMessenger messenger;
    FakeHost host{messenger};
    AppContainer container;
    wireServices(container);
    container.inject<ClockProvider>(unowned<Clock>(systemClock()));
    container.inject<PersistenceProvider>(store.load());
    container.inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::linux, "Test PC"}));
    container.inject<SecurityContextProvider>(std::make_shared<SecurityContextNotifier>(testIdentity(0).stored));
    container.inject<HostMessengerProvider>(unowned<BinaryMessenger>(messenger));
    auto& settings = container.read<SettingsProvider>();
    waitForTask(settings.setMdnsScan(false));  // no avahi-daemon in this network
    waitForTask(settings.setFullNetScan(false));
    // One number serves as the port setting, the server's port and, through the ready line, the
    // UDP port the driver has the senders aim at.
    const quint16 port = freePort(QHostAddress(QHostAddress::AnyIPv4));
    waitForTask(settings.setPort(port));
    auto& server = container.read<ServerProvider>();
    server.setBindAddress(QHostAddress(QHostAddress::AnyIPv4));
    server.setWindowPresenter(std::make_shared<TestWindow>());
    auto& nearby = container.read<NearbyDevicesProvider>();
    const auto started = finishTask(server.start(QStringLiteral("Target"), port));
    // The start counts only if the task finished in time, raised no error and gave a true value.
    if (!started.done || started.error || !started.value || !*started.value)
        return fail(QStringLiteral("the server did not start: ") + started.errorText());
    auto& multicast = container.read<MulticastServiceProvider>();
    finishTask(multicast.restartListener());
    if (!multicast.isListening()) return fail(QStringLiteral("the multicast listener did not start"));
    PeerHttpClient& probes = container.read<PeerHttpClientsProvider>().probeClient();

    // Every level is let through, so that the instance also bears the cost of its finest records
    // and the counts by level are complete.
    LogRoot::setLevel(LogLevel::All);
    std::map<LogLevel, int> records;
    const auto counting = LogRoot::addListener([&](const LogRecord& record) { ++records[record.level]; });

    // Taken after the set-up, so that the growth printed later leaves out what starting the
    // instance cost.
    const qint64 rssStart = statusKb("VmRSS:");
    const UdpCounters udpStart = udpCounters();
    qint64 rssPeak = rssStart;
    int runningPeak = 0, connectionsPeak = 0, waitingPeak = 0, descriptorsPeak = 0;
    QElapsedTimer sinceFlood;
    qint64 longestStallMs = 0;  // between two ticks of the sampler, beyond its interval, once a flood started
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer sampler;
    int ticks = 0;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // The time since the last tick beyond the 5 ms asked for: a tick 48 ms after the one
        // before means the loop was held up for 43 ms. The peaks below are samples too, so a spike
        // between two ticks goes unseen.
        const qint64 stall = sinceTick.restart() - sampler.interval();
        // The flood clock is invalid until the first "burst", which keeps stalls of the set-up out
        // of the figure.
        if (sinceFlood.isValid()) longestStallMs = std::max(longestStallMs, stall);
        runningPeak = std::max(runningPeak, nearby.announcedProbes().running());
        waitingPeak = std::max(waitingPeak, nearby.announcedProbes().waiting());
        connectionsPeak = std::max(connectionsPeak, probes.connectionCount());
        // Reading /proc costs the instance more than the rest: every tenth tick (50 ms).
        if (++ticks % 10 != 0) return;
        descriptorsPeak = std::max(descriptorsPeak, openDescriptors());
        rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
    });
    sampler.start(5);
    // The driver waits for this line and takes the port from its second word. Without the flush it
    // could sit in the buffer of a piped stdout.
    std::printf("ready %d\n", port);
    std::fflush(stdout);

    std::vector<Mark> marks;
    QHash<QString, qint64> listedAfterMs;  // by address, since the last flood started
    StdinLines commands;
    bool stopping = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        while (const auto command = commands.next()) {
            if (*command == QLatin1String("stop")) {
                stopping = true;
            } else if (command->startsWith(QLatin1String("burst"))) {
                // The list, the clock and the map restart together in one turn of the event loop,
                // so listedWatch cannot run in between and file an old device under the new flood.
                nearby.resetDevices();
                sinceFlood.start();
                listedAfterMs.clear();
            } else if (command->startsWith(QLatin1String("mark"))) {
                // mid(5) drops "mark ", so "mark after burst 1" is labelled "after burst 1". The
                // times are filled in on the next line.
                Mark mark{command->mid(5), statusKb("VmRSS:"), cpuMs(), int(nearby.state().devices.size()), {}};
                for (const qint64 ms : std::as_const(listedAfterMs)) mark.listedAfterMs.push_back(ms);
                marks.push_back(std::move(mark));
            }
        }
    });
    watch.start(20);
    QTimer listedWatch;
    QObject::connect(&listedWatch, &QTimer::timeout, [&] {
        if (!sinceFlood.isValid()) return;
        // Only the first sighting of an address is kept, to the 10 ms of this timer. A device that
        // leaves the list later keeps its time, so the map can hold more entries than the list
        // does.
        for (const Device& device : nearby.state().devices)
            if (!listedAfterMs.contains(device.ip)) listedAfterMs.insert(device.ip, sinceFlood.elapsed());
    });
    listedWatch.start(10);
    // The instance does its work inside this wait, which turns the event loop; the limit of 24
    // hours only bounds a run that gets no "stop".
    spinUntil([&] { return stopping; }, 24 * 3600 * 1000);
    sampler.stop();

    std::printf("instance (host 0)\n");
    std::printf("  announcement checks  %d running at most, %d waiting at most\n", runningPeak, waitingPeak);
    std::printf("  probe connections    %d open at most\n", connectionsPeak);
    std::printf("  descriptors          %d at most\n", descriptorsPeak);
    std::printf("  RSS                  %lld MB at the start, %lld MB at most\n", rssStart / 1024, rssPeak / 1024);
    std::printf("  event loop           %lld ms without a turn at most, once the first flood started\n", longestStallMs);
    const UdpCounters udp = udpCounters();
    std::printf("  UDP                  %lld datagrams read, %lld dropped by the system (receive buffer full)\n",
                udp.received - udpStart.received, udp.dropped - udpStart.dropped);
    for (size_t m = 0; m < marks.size(); ++m) printMark(marks[m], m > 0 ? &marks[m - 1] : nullptr, rssStart, peers);
    // A level that was not logged has no entry yet, and operator[] then gives 0.
    std::printf("  log records          %d FINE, %d INFO, %d WARNING\n", records[LogLevel::Fine], records[LogLevel::Info],
                records[LogLevel::Warning]);
    std::fflush(stdout);
    return 0;
}

}  // namespace plovaxen::bench
