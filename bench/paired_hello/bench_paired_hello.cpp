// A paired peer's hello flood against the whole program, and what its store keeps. Everything runs
// in a private network of two hosts made with tools/netns/netns-harness (root required): host 0
// runs the program (headless, its store seeded so that the peer is paired and nothing scans),
// host 1 the peer, which this benchmark starts as a second process of itself. The peer says hello
// over kept-alive TLS connections as fast as the program answers, renaming itself every time.
//
//   bench_paired_hello [--duration S] [--connections N] [--kill-rounds N] [--program PATH]
//
// Phases: the flood for `duration` seconds, the store file sampled every 20 ms and the program's
// memory every 100 ms; then the time until the file holds the last name answered; then a short
// flood ended by SIGTERM, and whether the last name answered is in the file once the program has
// gone; then `kill-rounds` rounds of a flood ended by SIGKILL at a random moment, counting the
// names answered more than 0.5 s before the kill that the file does not hold.

#include "BenchNetwork.h"
#include "BenchProcess.h"
#include "HelloFlood.h"
#include "TestIdentities.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <csignal>

using namespace plovaxen;
using namespace plovaxen::bench;
using namespace plovaxen::testing;

namespace {

constexpr qint64 kMs = 1'000'000;
constexpr qint64 kKillMarginMs = 500;

int fail(const QString& message) {
    std::fprintf(stderr, "bench_paired_hello: %s\n", qPrintable(message));
    return 1;
}

// --- The peer (host 1) ------------------------------------------------------------------------

// Prints "flooding" once connected, floods until the duration ends or the program goes, then
// prints every round answered in full ("round <first> <last> <ns>") and "end".
int runPeer(const QCommandLineParser& arguments) {
    const TestIdentity peer = TestIdentity::fromFiles(arguments.value("cert"), arguments.value("key"));
    if (peer.privateKey.isNull()) return fail(QStringLiteral("cannot read the peer's key"));
    TestIdentity named = peer;
    named.fingerprint = arguments.value("fingerprint");
    HelloFlood flood({.server = QHostAddress(arguments.value("target")),
                      .port = 41286,
                      .peer = &named,
                      .connections = arguments.value("connections").toInt(),
                      .prefix = arguments.value("prefix")});
    if (!flood.connect()) return fail(QStringLiteral("cannot connect to the program"));
    std::printf("flooding\n");
    std::fflush(stdout);
    const qint64 until = monotonicNs() + qint64(arguments.value("duration").toInt()) * 1000 * kMs;
    flood.run([&] { return monotonicNs() >= until; });
    for (const HelloRounds::Round& round : flood.answers().rounds)
        std::printf("round %lld %lld %lld\n", round.first, round.last, round.answeredNs);
    std::printf("end %lld %d\n", flood.answered(), flood.refused());
    std::fflush(stdout);
    return 0;
}

// --- The driver (root namespace) --------------------------------------------------------------

struct Options {
    int durationS = 60;
    int connections = 8;
    int killRounds = 10;
    QString program;
};

// The peer's rounds as the driver reads them back.
struct PeerReport : HelloRounds {
    qint64 answered = 0;
    int refused = 0;
};

PeerReport readReport(const QByteArray& output) {
    PeerReport report;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.value(0) == "round" && fields.size() == 4)
            report.rounds.push_back({fields[1].toLongLong(), fields[2].toLongLong(), fields[3].toLongLong()});
        else if (fields.value(0) == "end" && fields.size() == 3) {
            report.answered = fields[1].toLongLong();
            report.refused = fields[2].toInt();
        }
    }
    return report;
}

class Driver {
public:
    Driver(Options options, BenchNetwork& network, const TestIdentity& peer, const QString& home)
        : options_(std::move(options)), network_(network), peer_(peer), home_(home),
          storeFile_(home + QStringLiteral("/data/plovaxen/shared_preferences.json")) {}

    const QString& storeFile() const { return storeFile_; }
    // The n of the name "<prefix> <n>" the store file keeps for the peer.
    std::optional<qint64> stored(const QString& prefix) const {
        return HelloFlood({.prefix = prefix}).storedRename(storeFile_);
    }

    QProcess* startProgram() {
        return network_.net().start(
            0, QStringLiteral("env"),
            {"-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
             "-u", "PULSE_SERVER", "XDG_DATA_HOME=" + home_ + "/data", "XDG_CONFIG_HOME=" + home_ + "/config",
             "XDG_RUNTIME_DIR=" + home_, options_.program});
    }

    // Starts the peer for `seconds`, naming itself "<prefix> <n>", and waits until it floods;
    // none when it cannot.
    QProcess* startPeer(int seconds, const QString& prefix, QByteArray& said) {
        QProcess* peer = network_.net().start(
            1, QCoreApplication::applicationFilePath(),
            {"--peer", "--target", network_.hostAddress(0), "--cert", peer_.certificateFile(), "--key",
             peer_.keyFile(), "--fingerprint", peer_.fingerprint, "--connections",
             QString::number(options_.connections), "--duration", QString::number(seconds), "--prefix", prefix});
        said.clear();
        spinUntil([&] {
            said += peer->readAllStandardOutput();
            return said.contains("flooding\n") || peer->state() == QProcess::NotRunning;
        }, 60'000);
        return said.contains("flooding\n") ? peer : nullptr;
    }

    PeerReport finishPeer(QProcess* peer, QByteArray& said) {
        spinUntil([&] {
            said += peer->readAllStandardOutput();
            return peer->state() == QProcess::NotRunning;
        }, 120'000);
        said += peer->readAllStandardOutput();
        return readReport(said);
    }

private:
    Options options_;
    BenchNetwork& network_;
    const TestIdentity& peer_;
    QString home_;
    QString storeFile_;
};

struct Sample {
    qint64 atNs;
    qint64 stored;
};

qint64 percentile(std::vector<qint64> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values[size_t(fraction * double(values.size() - 1) + 0.5)];
}

// Waits with the event loop running: the program's log, which the harness reads, must not fill
// its pipe and hold the program up.
void pause(int ms) {
    spinUntil([] { return false; }, ms);
}

bool endProgram(QProcess* program, int signalNumber) {
    ::kill(pid_t(program->processId()), signalNumber);
    return spinUntil([&] { return program->state() == QProcess::NotRunning; }, 30'000);
}

int runDriver(const Options& options) {
    BenchNetwork network(0);
    if (!network.error().isEmpty()) return fail(network.error());
    const TestIdentity& peer = testIdentity(1);
    QTemporaryDir home;
    if (!home.isValid() || !QDir().mkpath(home.filePath(QStringLiteral("data/plovaxen"))))
        return fail(QStringLiteral("cannot make the program's home"));
    Driver driver(options, network, peer, home.path());
    {
        QFile store(driver.storeFile());
        if (!store.open(QIODevice::WriteOnly) || store.write(HelloFlood::storeWithPeer(peer)) < 0)
            return fail(QStringLiteral("cannot seed the store"));
    }

    // The flood.
    QProcess* program = driver.startProgram();
    QByteArray said;
    const QString floodName = QStringLiteral("Flooding peer");
    QProcess* flood = driver.startPeer(options.durationS, floodName, said);
    if (!flood) return fail(QStringLiteral("the peer did not start: ") + QString::fromLocal8Bit(said));
    const qint64 pid = program->processId();
    const qint64 rssBefore = statusKb("VmRSS:", pid);
    qint64 rssPeak = rssBefore;
    std::vector<Sample> samples;
    qint64 nextMemory = 0;
    spinUntil([&] {
        said += flood->readAllStandardOutput();
        const qint64 now = monotonicNs();
        if (const auto stored = driver.stored(floodName)) samples.push_back({now, *stored});
        if (now >= nextMemory) {
            rssPeak = std::max(rssPeak, statusKb("VmRSS:", pid));
            nextMemory = now + 100 * kMs;
        }
        QThread::msleep(20);
        return flood->state() == QProcess::NotRunning;
    }, (options.durationS + 60) * 1000);
    const PeerReport report = driver.finishPeer(flood, said);
    const qint64 rssAfter = statusKb("VmRSS:", pid);
    if (report.rounds.empty()) return fail(QStringLiteral("no hello was answered: ") + QString::fromLocal8Bit(said));
    const qint64 floodEnd = report.rounds.back().answeredNs;

    std::vector<qint64> lagsMs;
    for (const Sample& sample : samples) {
        if (sample.atNs > floodEnd) break;
        const std::optional<qint64> oldest = report.oldestUnstored(sample.stored);
        lagsMs.push_back(oldest && *oldest <= sample.atNs ? (sample.atNs - *oldest) / kMs : 0);
    }
    // The file sampled on while the peer told its rounds, and after that until it holds the last.
    const auto caughtUp = [&]() -> std::optional<qint64> {
        const auto found = std::ranges::find_if(samples, [&](const Sample& sample) { return sample.stored >= report.lastAnswered(); });
        if (found == samples.end()) return std::nullopt;
        return std::max<qint64>(0, (found->atNs - floodEnd) / kMs);
    };
    spinUntil([&] {
        if (const auto stored = driver.stored(floodName)) samples.push_back({monotonicNs(), *stored});
        QThread::msleep(20);
        return caughtUp().has_value();
    }, 120'000);
    const std::optional<qint64> caughtUpMs = caughtUp();

    std::printf("paired peer's hellos, each a new name, %d kept-alive connections, %d s\n", options.connections,
                options.durationS);
    std::printf("  answered        %lld (%.0f a second), %d refused\n", report.answered,
                double(report.answered) / options.durationS, report.refused);
    std::printf("  memory          %lld kB before, %lld kB at most, %lld kB after: growth %lld kB\n", rssBefore,
                rssPeak, rssAfter, rssPeak - rssBefore);
    std::printf("  store lag       p50 %lld ms, p99 %lld ms, max %lld ms (%zu samples of the file during the flood)\n",
                percentile(lagsMs, 0.5), percentile(lagsMs, 0.99), percentile(lagsMs, 1.0), lagsMs.size());
    if (caughtUpMs)
        std::printf("  caught up       %lld ms after the last answer\n", *caughtUpMs);
    else
        std::printf("  caught up       not within 120 s\n");
    std::fflush(stdout);

    // SIGTERM during a flood.
    const QString exitName = QStringLiteral("Exit flood");
    QProcess* shortFlood = driver.startPeer(3, exitName, said);
    if (!shortFlood) return fail(QStringLiteral("the peer did not start again"));
    pause(1500);
    if (!endProgram(program, SIGTERM)) return fail(QStringLiteral("the program did not end on SIGTERM"));
    const PeerReport beforeExit = driver.finishPeer(shortFlood, said);
    const std::optional<qint64> storedAtExit = driver.stored(exitName);
    std::printf("SIGTERM during the flood: exit code %d; last name answered %lld, stored %lld: %s\n",
                program->exitCode(), beforeExit.lastAnswered(), storedAtExit.value_or(-1),
                storedAtExit && *storedAtExit >= beforeExit.lastAnswered() ? "stored" : "LOST");
    std::fflush(stdout);

    // SIGKILL rounds.
    int roundsWithLoss = 0;
    qint64 lostInAll = 0;
    for (int round = 0; round < options.killRounds; ++round) {
        QProcess* killed = driver.startProgram();
        const QString roundName = QStringLiteral("Kill round %1").arg(round + 1);
        QProcess* roundFlood = driver.startPeer(30, roundName, said);
        if (!roundFlood) return fail(QStringLiteral("the peer did not start for a kill round"));
        pause(1000 + QRandomGenerator::global()->bounded(2000));
        const qint64 killedAt = monotonicNs();
        if (!endProgram(killed, SIGKILL)) return fail(QStringLiteral("the program did not end on SIGKILL"));
        const PeerReport answered = driver.finishPeer(roundFlood, said);
        const qint64 mustBeStored = answered.answeredBy(killedAt - kKillMarginMs * kMs);
        const qint64 stored = driver.stored(roundName).value_or(-1);
        const qint64 lost = std::max<qint64>(0, mustBeStored - stored);
        roundsWithLoss += lost > 0 ? 1 : 0;
        lostInAll += lost;
        std::printf("  kill round %2d: %lld answered, stored %lld, answered >0.5 s before the kill %lld: %lld lost\n",
                    round + 1, answered.answered, stored, mustBeStored, lost);
        std::fflush(stdout);
    }
    std::printf("SIGKILL during the flood: names answered more than 0.5 s before the kill lost in %d of %d rounds "
                "(%lld names in all)\n",
                roundsWithLoss, options.killRounds, lostInAll);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription("A paired peer's hello flood against the program, and what its store keeps");
    arguments.addHelpOption();
    arguments.addOption({"duration", "Seconds of the flood (default 60).", "seconds", "60"});
    arguments.addOption({"connections", "Kept-alive connections of the peer (default 8).", "count", "8"});
    arguments.addOption({"kill-rounds", "Rounds ended by SIGKILL (default 10).", "count", "10"});
    arguments.addOption({"program", "The program (default: the one built beside this benchmark).", "path",
                         QStringLiteral(PLOVAXEN_PROGRAM)});
    // The peer's host, started by the driver.
    arguments.addOption({"peer", ""});
    for (const char* internal : {"target", "cert", "key", "fingerprint", "prefix"})
        arguments.addOption({internal, "", "value"});
    arguments.process(app);

    if (arguments.isSet("peer")) return runPeer(arguments);
    Options options;
    options.durationS = std::clamp(arguments.value("duration").toInt(), 1, 3600);
    options.connections = std::clamp(arguments.value("connections").toInt(), 1, 64);
    options.killRounds = std::clamp(arguments.value("kill-rounds").toInt(), 0, 1000);
    options.program = arguments.value("program");
    return runDriver(options);
}
