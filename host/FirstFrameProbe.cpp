#include "FirstFrameProbe.h"

#include <QFile>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace plovaxen {
namespace {

// Milliseconds since the kernel started this process (its start time is kept in clock ticks
// since boot, so the figure is as fine as a tick, 10 ms at most).
double msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks, start after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    const double startS = fields[19].toDouble() / double(::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startS) * 1000.0;
}

}  // namespace

void watchFirstFrame(QQuickWindow& window) {
    if (!qEnvironmentVariableIsSet("PLOVAXEN_FIRST_FRAME_PROBE")) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window, once] {
        if (!window.isVisible()) return;
        QObject::disconnect(*once);
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "plovaxen-first-frame %.1f %lld\n", msSinceProcessStart(),
                     static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
        std::fflush(stderr);
    }, Qt::DirectConnection);
}

}  // namespace plovaxen
