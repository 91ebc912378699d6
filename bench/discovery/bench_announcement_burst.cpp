// Bursts of UDP announcements from another host with many addresses against a whole instance's
// discovery (the server, the multicast listener and the nearby-devices list, wired as the program
// wires them, on the system clock). Everything runs in a private network of two hosts made with
// tools/netns/netns-harness (root required): host 0 runs the instance, host 1 the load, with
// its addresses added to its interface, and real peers on some of them that answer hello and
// info as an instance does. The benchmark starts itself once per host.
//
//   bench_announcement_burst [--load spread|same-address|elsewhere] [--bursts N]
//                            [--announcements N] [--sources N] [--peers N] [--rate N]
//                            [--duration S] [--settle S] [--open-files N]
//
// The loads are described in BurstScenario.h. After each burst the instance has `settle`
// seconds; then it notes its memory and which real peers it lists, and when it listed them.

#include "BenchNetwork.h"
#include "BenchProcess.h"
#include "BurstInstance.h"
#include "BurstScenario.h"
#include "BurstSenders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace plovaxen::bench;

namespace {

// The figures a process printed after its set-up and burst lines.
QByteArray figuresOf(const QByteArray& output) {
    QByteArray figures;
    // The control lines go, such as "ready 40000" or "burst 1 sent". The figures of a burst stay,
    // because they are indented and so do not start with "burst ".
    for (const QByteArray& line : output.split('\n')) {
        if (line.isEmpty() || line.startsWith("ready ") || line == "senders ready" ||
            (line.startsWith("burst ") && line.endsWith(" sent")))
            continue;
        figures += line + '\n';
    }
    return figures;
}

// Hands the driver's settled options to the senders' process, whose main parses them again; they
// are already within their ranges and so come through unchanged. The settling time and the
// open-file limit are left out, as the senders use neither.
QStringList loadArguments(const BurstOptions& options) {
    return {"--load", burstLoadName(options.load), "--bursts", QString::number(options.bursts), "--announcements",
            QString::number(options.announcements), "--sources", QString::number(options.sources), "--peers",
            QString::number(options.peers), "--rate", QString::number(options.rate), "--duration",
            QString::number(options.durationS)};
}

// Starts the instance and then the senders, which need the instance's port, and leads both through
// the bursts with lines on their standard input. Their figures are collected and printed only
// after both were told to stop, so the two reports do not mix.
int runDriver(const BurstOptions& options) {
    const bool peersApart = options.load == BurstLoad::elsewhere;
    // In the flood from elsewhere only the peers need addresses of their own on host 1, since the
    // junk is sent from forged ones. In the other loads every source is such an address, and the
    // peers sit on some or all of them.
    BenchNetwork network(peersApart ? options.peers : options.sources, peersApart);
    if (!network.error().isEmpty()) return fail(network.error());
    const QString self = QCoreApplication::applicationFilePath();
    QProcess* instance = nullptr;
    const auto ready = network.startReady(0, {self, "--instance", "--peers", QString::number(options.peers)},
                                          options.openFiles, "ready ", &instance);
    if (!ready) return fail(QStringLiteral("the instance did not start: ") + network.error());
    // The second word of the ready line, "40000" in "ready 40000".
    const QString port = QString::fromLatin1(ready->split(' ').value(1));

    QProcess* senders = nullptr;
    // The 0 leaves the senders with the open-file limit they inherit; --open-files applies to the
    // instance alone.
    if (!network.startReady(1,
                            QStringList{self, "--senders", "--target", network.hostAddress(0), "--port", port,
                                        "--first-source", network.extraAddress(0)} +
                                loadArguments(options),
                            0, "senders ready", &senders))
        return fail(QStringLiteral("the senders did not start: ") + network.error());
    // Everything the senders printed after getting ready. It is kept whole, because a line can
    // arrive in pieces and the figures are cut out of it at the end.
    QByteArray said;
    const auto sendersSaid = [&](const QByteArray& line) {
        // Ends early if the senders' process ends, and the last test then tells whether the line
        // still came. The limit is the flood's duration and two minutes more: 180 s for a flood of
        // 60 s.
        return spinUntil([&] {
            said += senders->readAllStandardOutput();
            return said.contains(line) || senders->state() == QProcess::NotRunning;
        }, options.durationS * 1000 + 120'000) && said.contains(line);
    };
    // The baseline: the processor time of the first burst is counted from this mark.
    BenchNetwork::tell(instance, "mark before the bursts");
    for (int burst = 1; burst <= options.bursts; ++burst) {
        // The instance is told first, so that it empties its list and starts its clock at about
        // the time the flood begins. It polls its input every 20 ms, which bounds how exact that
        // start is.
        BenchNetwork::tell(instance, "burst");
        BenchNetwork::tell(senders, "go");
        if (!sendersSaid(QStringLiteral("burst %1 sent\n").arg(burst).toLatin1()))
            return fail(QStringLiteral("burst %1 was not sent: ").arg(burst) + QString::fromLocal8Bit(said + senders->readAllStandardError()));
        // The condition is never true, so this waits the full settling time while still handling
        // events of the two processes.
        spinUntil([] { return false; }, options.settleS * 1000);
        BenchNetwork::tell(instance, QStringLiteral("mark after burst %1").arg(burst).toUtf8());
    }
    // The senders wait for one more line after their last burst and print their figures when it
    // comes.
    BenchNetwork::tell(senders, "stop");
    BenchNetwork::tell(instance, "stop");
    if (!instance->waitForFinished(60'000)) return fail(QStringLiteral("the instance did not end"));
    senders->waitForFinished(30'000);
    said += senders->readAllStandardOutput();
    // A flood from elsewhere is bounded by its duration and not by a number of announcements, so
    // it is described in other terms.
    if (options.load == BurstLoad::elsewhere) {
        std::printf("load elsewhere: %d bursts of %d s at %d datagrams/s from %d addresses; %d real peers on other "
                    "addresses announcing every %d s, %d s apart; %d s after each\n",
                    options.bursts, options.durationS, options.rate, options.sources, options.peers,
                    kPeerAnnouncementIntervalMs / 1000, kPeerStaggerMs / 1000, options.settleS);
    } else {
        std::printf("load %s: %d bursts of %d announcements at %d/s from %d addresses (%d real peers), %d s apart\n",
                    qPrintable(burstLoadName(options.load)), options.bursts, options.announcements, options.rate,
                    options.sources, options.peers, options.settleS);
    }
    std::fputs(figuresOf(instance->readAllStandardOutput()).constData(), stdout);
    std::fputs(figuresOf(said).constData(), stdout);
    std::fputs(instance->readAllStandardError().constData(), stderr);
    std::fputs(senders->readAllStandardError().constData(), stderr);
    // The result tells only whether the instance ran to its end. Peers it did not list show in the
    // figures and do not make the benchmark fail.
    return instance->exitCode() == 0 ? 0 : 1;
}

// Each load's own defaults, where the command line leaves an option out.
BurstOptions defaultsFor(BurstLoad load) {
    BurstOptions options;
    options.load = load;
    switch (load) {
    // Spread uses the initial values of BurstOptions: 10000 announcements at 10000 a second, so
    // about one second per burst.
    case BurstLoad::spread: break;
    case BurstLoad::sameAddress:
        // Every address is a peer here; 10000 announcements over 200 addresses make 50 rounds for
        // each.
        options.bursts = 2;
        options.sources = 200;
        options.peers = 200;
        break;
    case BurstLoad::elsewhere:
        // At 1000 a second for 60 s about 60000 datagrams go out, some 30 from each forged
        // address. With 5 peers starting 5 s apart, the last one first announces itself 20 s into
        // the flood.
        options.bursts = 1;
        options.sources = 2000;
        options.peers = 5;
        options.rate = 1000;
        options.durationS = 60;
        break;
    }
    return options;
}

}  // namespace

// The same program plays three parts: without --instance or --senders it is the driver, which
// starts it again with one of these on each host.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription("Bursts of UDP announcements from many addresses against an instance's discovery");
    arguments.addHelpOption();
    arguments.addOption({"load", "spread (default), same-address or elsewhere.", "load", "spread"});
    arguments.addOption({"bursts", "Bursts (default 4; same-address 2, elsewhere 1).", "count"});
    arguments.addOption({"announcements", "Datagrams per burst (default 10000; not elsewhere).", "count"});
    arguments.addOption({"sources", "Addresses the junk comes from (default 240; same-address 200, elsewhere 2000).",
                         "count"});
    arguments.addOption({"peers", "Real peers (default 12; same-address: every address, elsewhere 5).", "count"});
    arguments.addOption({"rate", "Datagrams a second (default 10000; elsewhere 1000).", "count"});
    arguments.addOption({"duration", "Seconds of each flood (elsewhere; default 60).", "seconds"});
    arguments.addOption({"settle", "Seconds after each burst (default 20).", "seconds"});
    arguments.addOption({"open-files", "The instance's open-file limit, as ulimit -n sets it (default: inherited).",
                         "count"});
    // From here on the options are those the driver passes to its own two processes, hence the
    // empty descriptions.
    arguments.addOption({"instance", ""});
    arguments.addOption({"senders", ""});
    for (const char* internal : {"target", "port", "first-source"}) arguments.addOption({internal, "", "value"});
    arguments.process(app);

    const auto load = burstLoadNamed(arguments.value("load"));
    if (!load) return fail(QStringLiteral("--load must be spread, same-address or elsewhere, not \"%1\"").arg(arguments.value("load")));
    BurstOptions options = defaultsFor(*load);
    // A given value is forced into its range without a message, and text that is no number counts
    // as 0: "--bursts abc" runs 1 burst. An option left out keeps the load's default.
    const auto given = [&](const char* name, int fallback, int low, int high) {
        return arguments.isSet(name) ? std::clamp(arguments.value(name).toInt(), low, high) : fallback;
    };
    const int maxSources = *load == BurstLoad::elsewhere ? BenchNetwork::kMaxForgedAddresses : BenchNetwork::kMaxExtraAddresses;
    options.bursts = given("bursts", options.bursts, 1, 100);
    options.announcements = given("announcements", options.announcements, 1, 1'000'000);
    // Settled before the peers, whose default and upper limit depend on it: same-address with
    // --sources 50 gets 50 peers unless --peers says otherwise.
    options.sources = given("sources", options.sources, 1, maxSources);
    // 0 is allowed and gives a load of junk alone. Only in the flood from elsewhere is the limit
    // independent of the sources, because the peers have other addresses there.
    options.peers = given("peers", *load == BurstLoad::sameAddress ? options.sources : options.peers, 0,
                          *load == BurstLoad::elsewhere ? BenchNetwork::kMaxExtraAddresses : options.sources);
    options.rate = given("rate", options.rate, 1, 1'000'000);
    options.durationS = given("duration", options.durationS, 1, 3600);
    options.settleS = given("settle", options.settleS, 1, 3600);
    options.openFiles = given("open-files", options.openFiles, 0, 1 << 20);
    // The instance needs only the number of peers, for its percentages; what the load looks like
    // is left to the senders.
    if (arguments.isSet("instance")) return runBurstInstance(options.peers);
    if (arguments.isSet("senders"))
        return runBurstSenders(BurstTargets{QHostAddress(arguments.value("target")), quint16(arguments.value("port").toUInt()),
                                            QHostAddress(arguments.value("first-source"))},
                               options);
    return runDriver(options);
}
