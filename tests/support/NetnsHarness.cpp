/*
 * Brings a test network up and down through an external script and runs programs on its hosts as
 * child processes. The constructor makes a run id and hands it to the script's `up`; start() and
 * the destructor pass the same id to `exec` and `down`, which ties the calls together. state_
 * begins as Failed and turns to Up only after the last check, so an early return leaves a failure
 * with its reason in message_.
 */
#include "NetnsHarness.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>

namespace plovaxen::testing {
namespace {

// The exit code of `up` that makes a test skip instead of fail.
constexpr int kUnavailable = 77;
constexpr int kUpTimeoutMs = 120000;
// Also the time a script stopped for being late gets for its clean-up.
constexpr int kDownTimeoutMs = 60000;
constexpr int kStopGraceMs = 3000;

// Runs the harness script with `arguments` to its end.
NetnsHarness::Finished runScript(const QStringList& arguments, int timeoutMs) {
    QProcess script;
    script.start(NetnsHarness::scriptPath(), arguments);
    NetnsHarness::Finished finished;
    // exitCode is still -1 here, so a script that cannot be started counts as a failure, not as
    // Unavailable.
    if (!script.waitForStarted()) {
        finished.errors = QStringLiteral("cannot start %1: %2").arg(NetnsHarness::scriptPath(), script.errorString());
        return finished;
    }
    if (!script.waitForFinished(timeoutMs)) {
        // The script removes what it made when it is stopped.
        script.terminate();
        // A late `up` can thus take 120 s and another 60 s before it is killed. exitCode stays -1
        // however the script ends after the timeout.
        if (!script.waitForFinished(kDownTimeoutMs)) script.kill();
        script.waitForFinished();
        finished.errors = QStringLiteral("netns-harness %1 did not end in time; ").arg(arguments.value(0));
    } else if (script.exitStatus() == QProcess::NormalExit) {
        finished.exitCode = script.exitCode();
    }
    finished.output = QString::fromLocal8Bit(script.readAllStandardOutput());
    finished.errors += QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
    return finished;
}

QString uniqueRunId() {
    static std::atomic<int> count{0};
    // The process id keeps test programs running side by side apart, the count the harnesses
    // within one: process 4211 gets pvx4211-1, then pvx4211-2.
    return QStringLiteral("pvx%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

}  // namespace

QString NetnsHarness::scriptPath() {
    // Without the variable the path is relative to the working directory.
    const QString source = qEnvironmentVariable("PLOVAXEN_SOURCE_DIR");
    return QDir(source).filePath(QStringLiteral("tools/netns/netns-harness"));
}

NetnsHarness::NetnsHarness(Options options) : runId_(uniqueRunId()) {
    QStringList arguments{QStringLiteral("up"),     QStringLiteral("--hosts"), QString::number(options.hosts),
                          QStringLiteral("--prefix"), options.prefix,          QStringLiteral("--run"),
                          runId_,                   QStringLiteral("--owner"),
                          QString::number(QCoreApplication::applicationPid())};
    if (options.avahi) arguments << QStringLiteral("--avahi");
    const Finished up = runScript(arguments, kUpTimeoutMs);
    if (up.exitCode == kUnavailable) {
        state_ = State::Unavailable;
        message_ = up.errors;
        return;
    }
    if (up.exitCode != 0) {
        message_ = QStringLiteral("netns-harness up failed (exit code %1): %2").arg(up.exitCode).arg(up.errors);
        return;
    }
    // "host I NAMESPACE ADDRESS" per host, in host order.
    for (const QString& line : up.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '));
        // Other lines of the output are passed over. An address is found later by its position
        // alone, so the script's order decides which host it belongs to.
        if (fields.size() == 4 && fields[0] == QLatin1String("host")) addresses_ << fields[3];
    }
    // An exit code of 0 is not enough: a missing line would leave hostAddress() empty for a host
    // the test asked for.
    if (addresses_.size() != options.hosts) {
        message_ = QStringLiteral("netns-harness up reported %1 of %2 hosts: %3")
                       .arg(addresses_.size())
                       .arg(options.hosts)
                       .arg(up.output);
        return;
    }
    state_ = State::Up;
}

NetnsHarness::~NetnsHarness() {
    // All are asked to end before the first wait, so that they shut down side by side. The waits
    // below follow one another, so three processes that ignore the request take about 9 s.
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning) process->terminate();
    }
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(kStopGraceMs)) {
            process->kill();
            process->waitForFinished();
        }
    }
    // The processes go before `down` takes their network away.
    processes_.clear();
    // Also after a failed up: down removes whatever is left and is harmless when nothing is.
    if (state_ != State::Unavailable) {
        const Finished down = runScript({QStringLiteral("down"), QStringLiteral("--run"), runId_}, kDownTimeoutMs);
        // Only logged, as a destructor has no result to return.
        if (down.exitCode != 0) qWarning("netns-harness down failed: %s", qPrintable(down.errors));
    }
}

QString NetnsHarness::hostAddress(int host) const {
    // An index out of range gives an empty string.
    return addresses_.value(host);
}

QProcess* NetnsHarness::start(int host, const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    // Returns without waiting for the start, so the caller has to wait before relying on the
    // program. `--` keeps the program's own options apart from the script's.
    process->start(scriptPath(), QStringList{QStringLiteral("exec"), QStringLiteral("--run"), runId_,
                                             QString::number(host), QStringLiteral("--")}
                                     << program << arguments);
    processes_.push_back(std::move(process));
    // Stays valid when the vector grows, which moves the owning pointers and not the processes.
    return processes_.back().get();
}

NetnsHarness::Finished NetnsHarness::run(int host, const QString& program, const QStringList& arguments,
                                         int timeoutMs) {
    QProcess* process = start(host, program, arguments);
    Finished finished;
    if (!process->waitForFinished(timeoutMs)) {
        // Killed at once, without the grace the destructor gives; what it wrote until then is
        // still returned.
        process->kill();
        process->waitForFinished();
        finished.errors = QStringLiteral("%1 did not end within %2 ms; ").arg(program).arg(timeoutMs);
    } else if (process->exitStatus() == QProcess::NormalExit) {
        finished.exitCode = process->exitCode();
    }
    finished.output = QString::fromLocal8Bit(process->readAllStandardOutput());
    finished.errors += QString::fromLocal8Bit(process->readAllStandardError());
    return finished;
}

}  // namespace plovaxen::testing
