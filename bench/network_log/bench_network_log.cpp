// What a line of the network log costs the interface thread while the network log page is open,
// as when a peer holds its volume key down: 50 commands a second, each writing a line, into a
// log that is full (300 lines). The page is the real one (NetworkLogPage.qml over its
// view-model) in a shown window.
//
// Two figures:
// - the interface thread's CPU time per line: the thread's CPU time while the lines come in, less
//   its CPU time over as long with the page open and no new line, divided by the lines; this holds
//   the row's making, the layout, and the drawing where it happens on that thread;
// - the time each line takes to reach the page's rows (the log's append until it returns);
// each with the page scrolled to its oldest line, then to its newest.
//
// bench_network_log [--lines N] [--rate PER_SECOND]   (defaults 500 and 50)
//
// By default it draws as the program does: Qt Quick's software renderer on the basic render loop,
// so the drawing is the interface thread's work too. QSG_RENDER_LOOP=threaded moves the drawing to
// a render thread, which leaves the rows and the layout alone in the figure.

#include "GallerySession.h"
#include "LatencyFigures.h"
#include "PublishingNotifier.h"

#include "core/networklog/NetworkLogNotifier.h"
#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/time/Clock.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/networklog/NetworkLogViewModel.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <ctime>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

qint64 threadCpuNanos() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The state the page reads, with a log that is full.
struct LogWorld {
    QTemporaryDir directory;
    std::shared_ptr<PersistenceService> persistence =
        std::make_shared<PersistenceService>(PreferencesStore::open(directory.path()), false);
    SettingsNotifier settings{persistence};
    PublishingNotifier<NetworkState> network;
    NetworkLogNotifier log{systemClock()};

    LogWorld() {
        for (int i = 0; i < NetworkLogNotifier::capacity; ++i)
            log.append(QStringLiteral("[TCP] Volume up from 192.168.178.%1 (paired device “Ana’s MacBook Pro”)").arg(i % 250));
    }

    NetworkLogViewModel* page(GalleryContext& context) {
        return new NetworkLogViewModel(
            {.log = log,
             .settings = settings,
             .network = network,
             .persistence = *persistence,
             .navigator = context.navigator,
             .snackbars = context.snackbars,
             .executablePath = QStringLiteral("/usr/bin/plovaxen"),
             .arguments = {},
             .operatingSystem = QStringLiteral("Linux"),
             .formatTime = [](const QDateTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); },
             .readSystemInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("-"); },
             .readDisplays = []() -> QCoro::Task<QString> { co_return QStringLiteral("-"); }},
            context.owner);
    }
};

// Runs the event loop for `ms`, calling `tick` every `intervalMs` when given; the interface
// thread's CPU time meanwhile.
qint64 cpuOver(int ms, int intervalMs, const std::function<void()>& tick) {
    QEventLoop loop;
    QTimer ticks;
    if (tick) {
        QObject::connect(&ticks, &QTimer::timeout, tick);
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.start(intervalMs);
    }
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const qint64 before = threadCpuNanos();
    loop.exec();
    return threadCpuNanos() - before;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("lines"), QStringLiteral("Lines to write (500)."), QStringLiteral("N"),
                       QStringLiteral("500")});
    options.addOption({QStringLiteral("rate"), QStringLiteral("Lines a second (50)."), QStringLiteral("PER_SECOND"),
                       QStringLiteral("50")});
    options.process(app);
    const int lines = std::max(1, options.value(QStringLiteral("lines")).toInt());
    const int interval = std::max(1, 1000 / std::max(1, options.value(QStringLiteral("rate")).toInt()));

    LogWorld world;
    GallerySession session({});
    if (!session.load({.name = QStringLiteral("log"), .make = [&world](GalleryContext& context) {
                           return GalleryScene{screenView(QStringLiteral("NetworkLogPage")),
                                               {{"model", QVariant::fromValue<QObject*>(world.page(context))}}};
                       }})) {
        std::fprintf(stderr, "The page did not load: %s\n", qPrintable(session.error()));
        return 1;
    }
    session.window().resize(800, 760);
    session.window().show();
    // Settled: drawn, and no animation left.
    cpuOver(1500, 0, {});

    const char* loop = qgetenv("QSG_RENDER_LOOP").isEmpty() ? "default" : qgetenv("QSG_RENDER_LOOP").constData();
    std::printf("network log page open, %d lines in the log, %d lines written at %d a second\n",
                int(NetworkLogNotifier::capacity), lines, 1000 / interval);
    std::printf("  graphics %s, render loop %s, platform %s\n",
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default")
                                                                       : QQuickWindow::sceneGraphBackend()),
                loop, qPrintable(QGuiApplication::platformName()));

    // Read from the oldest line, and then following the newest at the end of the list.
    QQuickItem* list = nullptr;
    std::function<void(QQuickItem*)> findList = [&](QQuickItem* item) {
        if (item->inherits("QQuickListView")) list = item;
        for (QQuickItem* child : item->childItems()) findList(child);
    };
    findList(session.window().contentItem());
    for (const bool atEnd : {false, true}) {
        if (atEnd) {
            if (!list || !QMetaObject::invokeMethod(list, "positionViewAtEnd")) {
                std::fprintf(stderr, "The page has no list to scroll to its end\n");
                return 1;
            }
            cpuOver(500, 0, {});
        }
        const int runMs = lines * interval;
        const qint64 idle = cpuOver(runMs, 0, {});
        bench::LatencyFigures appends;
        int written = 0;
        const qint64 busy = cpuOver(runMs, interval, [&] {
            if (written == lines) return;
            QElapsedTimer took;
            took.start();
            world.log.append(QStringLiteral("[TCP] Volume up from 192.168.178.31 (paired device “Ana’s MacBook Pro”)"));
            appends.add(took.nsecsElapsed());
            ++written;
        });
        // What the last lines left to lay out and draw.
        const qint64 tail = cpuOver(500, 0, {}) - idle * 500 / runMs;

        std::printf("  scrolled to the %s:\n", atEnd ? "newest line" : "oldest line");
        std::printf("    interface thread per line  %.3f ms CPU (%.1f ms while writing, %.1f ms idle over as long)\n",
                    double(busy + std::max<qint64>(0, tail) - idle) / 1e6 / std::max(1, written), double(busy) / 1e6,
                    double(idle) / 1e6);
        std::printf("    a line until the page's rows have taken it in:\n");
        appends.print("      ");
    }
    return 0;
}
