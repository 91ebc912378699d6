#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include <unistd.h>

namespace plovaxen::bench {

// Runs the event loop until `condition` holds or `timeoutMs` passed, looking again at least
// every 10 ms.
inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(10);
    while (!condition() && waited.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// A figure of this process, or of process `pid`, from /proc/<pid>/status in kB ("VmRSS:",
// "VmHWM:"), 0 when unknown.
inline qint64 statusKb(const char* field, qint64 pid = 0) {
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The descriptors this process holds open.
inline int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The lines a benchmark's driver writes to this process's standard input; "stop" once it ends.
class StdinLines : public QObject {
public:
    StdinLines() : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] {
            char buffer[512];
            const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (read <= 0) {
                notifier_.setEnabled(false);
                lines_ << QStringLiteral("stop");
                return;
            }
            pending_ += QByteArray(buffer, int(read));
            for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1))
                lines_ << QString::fromUtf8(pending_.left(end));
        });
    }

    std::optional<QString> next() {
        if (lines_.isEmpty()) return std::nullopt;
        return lines_.takeFirst();
    }
    // Runs the event loop until the next line comes.
    QString wait() {
        // The condition only looks: spinUntil asks it once more at the end.
        spinUntil([&] { return !lines_.isEmpty(); }, 24 * 3600 * 1000);
        return next().value_or(QStringLiteral("stop"));
    }

private:
    QSocketNotifier notifier_;
    QByteArray pending_;
    QStringList lines_;
};

}  // namespace plovaxen::bench
