#include "DisplayLoss.h"
#include "DisplayPlatform.h"
#include "EntryArguments.h"
#include "HeadlessProgramEnvironment.h"
#include "HostWindow.h"
#include "OpenFileLimit.h"
#include "QuickRenderer.h"
#include "QuitRequestFilter.h"
#include "TerminationSignals.h"
#include "TestMain.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace plovaxen;

namespace {

// Whether the process's signal mask `mask` of /proc holds the signal: SigCgt (it has a handler
// of its own) or SigIgn (it ignores it).
bool signalInMask(qint64 pid, const QByteArray& mask, int signalNumber) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(mask + ':'))
            return (line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}
bool catchesSignal(qint64 pid, int signalNumber) { return signalInMask(pid, "SigCgt", signalNumber); }
bool ignoresSignal(qint64 pid, int signalNumber) { return signalInMask(pid, "SigIgn", signalNumber); }

// What the display-loss hook saw (a hook is a plain function: Qt ends the process after it).
int displayLosses = 0;

// The soft and hard limit on open files of a process, as /proc shows them.
std::pair<QByteArray, QByteArray> openFileLimitsOf(qint64 pid) {
    QFile limits(QString("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (!line.startsWith("Max open files")) continue;
        const QList<QByteArray> fields = line.mid(14).simplified().split(' ');
        return {fields.value(0), fields.value(1)};
    }
    return {};
}

// The files the process has mapped (/proc/<pid>/maps).
QByteArray mappedFiles(qint64 pid) {
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

}  // namespace

class TestHostEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void argumentsPassUnchanged() {
        const char* argv[] = {"/usr/bin/plovaxen", "/startup", "-v", "two words", "Wohnzimmer-ü", ""};
        QCOMPARE(entryArguments(6, argv), (QStringList{"/startup", "-v", "two words", "Wohnzimmer-ü", ""}));
        QCOMPARE(entryArguments(1, argv), QStringList{});
    }

    // The offscreen platform is chosen only where no display can be opened; the program runs
    // without a window there, and wherever the user chose a platform that draws nowhere.
    void offscreenOnlyWithoutAnyDisplay_data() {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<bool>("offscreen");
        QTest::addColumn<bool>("withoutWindow");
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << true << true;
        QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << false << false;
        QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << false << false;
        QTest::newRow("a platform chosen") << QByteArray("xcb") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("offscreen chosen beside X11") << QByteArray("offscreen") << QByteArray(":0") << QByteArray()
                                                     << false << true;
        QTest::newRow("offscreen with options") << QByteArray("offscreen:enable_fonts") << QByteArray(":0")
                                                << QByteArray() << false << true;
        QTest::newRow("minimal chosen") << QByteArray("minimal") << QByteArray() << QByteArray("wayland-0") << false
                                        << true;
    }
    void offscreenOnlyWithoutAnyDisplay() {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, wayland);
        QFETCH(bool, offscreen);
        QFETCH(bool, withoutWindow);
        QCOMPARE(needsOffscreenPlatform(platform, x11, wayland), offscreen);
        QCOMPARE(runsWithoutDisplay(platform, x11, wayland), withoutWindow);
    }

    void softwareRendererUnlessTheUserChoseOne_data() {
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<bool>("software");
        QTest::newRow("nothing chosen") << QByteArray() << QByteArray() << true;
        QTest::newRow("a scene graph backend") << QByteArray("rhi") << QByteArray() << false;
        QTest::newRow("a graphics API") << QByteArray() << QByteArray("opengl") << false;
    }
    void softwareRendererUnlessTheUserChoseOne() {
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(bool, software);
        QCOMPARE(usesSoftwareRenderer(quickBackend, rhiBackend), software);
    }

    void windowIsCreatedHiddenWithItsIdentity() {
        HostWindow window;
        window.create();
        QVERIFY(window.handle());
        QVERIFY(!window.isVisible());
        QVERIFY(!window.isExposed());
        QCOMPARE(window.title(), QString("Plovaxen"));
        QCOMPARE(window.objectName(), QString("PLOVAXEN-E3958AD2-8107-4832-BF98-0F9A55A8DAF6"));
        QCOMPARE(window.geometry(), QRect(10, 10, 500, 600));
    }

    void destroyingTheNativeWindowIsAnnounced_data() {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("destroy") << false;
        QTest::newRow("close") << true;
    }
    void destroyingTheNativeWindowIsAnnounced() {
        QFETCH(bool, byClose);
        HostWindow window;
        window.create();
        QSignalSpy gone(&window, &HostWindow::nativeWindowDestroyed);
        if (byClose)
            window.close();
        else
            window.destroy();
        QCOMPARE(gone.size(), 1);
        QVERIFY(!window.handle());
    }

    // Each arrives on the loop, unless the process was started with SIGHUP or SIGINT ignored
    // (nohup, a background job of a script): those stay ignored. SIGTERM always counts.
    void terminationSignalsArriveOnTheLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("startedIgnored");
        QTest::addColumn<bool>("watched");
        QTest::newRow("SIGTERM") << SIGTERM << false << true;
        QTest::newRow("SIGINT") << SIGINT << false << true;
        QTest::newRow("SIGHUP") << SIGHUP << false << true;
        QTest::newRow("SIGTERM started ignored") << SIGTERM << true << true;
        QTest::newRow("SIGINT started ignored") << SIGINT << true << false;
        QTest::newRow("SIGHUP started ignored (nohup)") << SIGHUP << true << false;
    }
    void terminationSignalsArriveOnTheLoop() {
        QFETCH(int, signalNumber);
        QFETCH(bool, startedIgnored);
        QFETCH(bool, watched);
        struct sigaction started {};
        started.sa_handler = startedIgnored ? SIG_IGN : SIG_DFL;
        struct sigaction before {};
        ::sigaction(signalNumber, &started, &before);
        {
            TerminationSignals signals;
            QVERIFY(signals.isActive());
            QCOMPARE(signals.watches(signalNumber), watched);
            QSignalSpy received(&signals, &TerminationSignals::received);
            ::raise(signalNumber);
            ::raise(signalNumber);
            // SIGTERM behind them: once it is here, anything raised before it is here as well.
            ::raise(SIGTERM);
            QTRY_VERIFY(!received.isEmpty() && received.constLast()[0].toInt() == SIGTERM);
            QList<int> arrived;
            for (const QList<QVariant>& signal : received) arrived << signal[0].toInt();
            const QList<int> expected = watched ? QList<int>{signalNumber, signalNumber, SIGTERM} : QList<int>{SIGTERM};
            QCOMPARE(arrived, expected);
        }
        // The disposition from before comes back.
        struct sigaction after {};
        ::sigaction(signalNumber, nullptr, &after);
        QVERIFY(after.sa_handler == started.sa_handler);
        ::sigaction(signalNumber, &before, nullptr);
    }

    // Qt's warning that the display connection broke is the one moment left before it ends the
    // process (X11: exit(1) next; Wayland: _exit(1)); nothing else counts.
    void displayLossIsToldByQtsWarning_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loss");
        QTest::newRow("X11") << int(QtWarningMsg) << "The X11 connection broke (error 1). Did the X11 server die?"
                             << true;
        QTest::newRow("Wayland") << int(QtWarningMsg) << "The Wayland connection broke. Did the Wayland compositor die?"
                                 << true;
        QTest::newRow("Wayland protocol error")
            << int(QtWarningMsg) << "The Wayland connection experienced a fatal error: Protocol error" << true;
        QTest::newRow("another X11 warning") << int(QtWarningMsg) << "QXcbConnection: XCB error: 3 (BadWindow)"
                                             << false;
        QTest::newRow("the text, not as a warning")
            << int(QtInfoMsg) << "The X11 connection broke (error 1). Did the X11 server die?" << false;
    }
    void displayLossIsToldByQtsWarning() {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(bool, loss);
        QCOMPARE(isDisplayLossMessage(QtMsgType(type), message), loss);
    }

    // The hook runs on the warning, which still reaches the handler installed before (here Qt
    // Test's, which fails the test on a message it was told to expect and did not get).
    void displayLossRunsTheHookAndPassesEveryMessageOn() {
        watchForDisplayLoss([] { ++displayLosses; });
        QTest::ignoreMessage(QtWarningMsg, "QXcbConnection: XCB error: 3 (BadWindow)");
        qWarning("QXcbConnection: XCB error: 3 (BadWindow)");
        QCOMPARE(displayLosses, 0);
        QTest::ignoreMessage(QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?");
        qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
        QCOMPARE(displayLosses, 1);
    }

    // The desktop's session manager ends the session with "die", which Qt's session management
    // sends to the application as a Quit event. It reaches the application's own quit; left to
    // Qt, it would end the event loop at once (this loop with 0), with nobody told.
    void aQuitRequestReachesTheApplicationsOwnQuit() {
        int quits = 0;
        QuitRequestFilter filter([&quits] { ++quits; });
        QCoreApplication::instance()->installEventFilter(&filter);
        QEventLoop loop;
        QTimer::singleShot(0, [] {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        });
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
        QCOMPARE(loop.exec(), 7);
        QCOMPARE(quits, 1);
    }

    // The soft limit on open files goes up to the hard limit; one that is there already stays.
    void openFileLimitRisesToTheHardLimit() {
        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &original); });
        rlimit lowered = original;
        lowered.rlim_cur = std::min<rlim_t>(256, original.rlim_max);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

        const auto raised = raiseOpenFileLimit();
        QVERIFY(raised);
        QCOMPARE(raised->before, quint64(lowered.rlim_cur));
        QCOMPARE(raised->after, quint64(original.rlim_max));
        rlimit now{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &now), 0);
        QCOMPARE(now.rlim_cur, original.rlim_max);
        QCOMPARE(now.rlim_max, original.rlim_max);

        const auto again = raiseOpenFileLimit();
        QVERIFY(again);
        QCOMPARE(again->before, again->after);
    }

    // The program itself, in a network namespace of its own so that nothing it starts can reach
    // the network and without any display: it says that it runs without a window, runs Qt's own
    // event dispatcher, has not loaded anything of the interface (no Qt Quick, QML or Widgets, no
    // ui library), and a termination signal, or the terminal it ran in going away, ends it with
    // exit code 0 after it told its peers that it leaves. Started with SIGHUP ignored (nohup) or
    // SIGINT ignored (a background job of a script), that signal leaves it running. Started under
    // a desktop session's soft limit on open files, it runs under the hard limit.
    void programEndsCleanlyOnTermination_data() {
        QTest::addColumn<QStringList>("launcher");
        QTest::addColumn<int>("ignoredSignal");  // 0: none
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << QStringList() << 0 << SIGTERM;
        QTest::newRow("SIGINT") << QStringList() << 0 << SIGINT;
        QTest::newRow("SIGHUP") << QStringList() << 0 << SIGHUP;
        QTest::newRow("SIGHUP under nohup, then SIGTERM") << QStringList{"nohup"} << SIGHUP << SIGTERM;
        QTest::newRow("SIGINT started ignored, then SIGTERM")
            << QStringList{"env", "--ignore-signal=INT"} << SIGINT << SIGTERM;
    }
    void programEndsCleanlyOnTermination() {
        QFETCH(QStringList, launcher);
        QFETCH(int, ignoredSignal);
        QFETCH(int, signalNumber);
        QProcess probe;
        probe.start("unshare", {"-n", "true"});
        if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
            QSKIP("Cannot create a network namespace to run the program in");
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setProcessEnvironment(testing::headlessProgramEnvironment());
        // Each of these runs the next in the same process, so the program keeps its process id.
        program.start("unshare", QStringList{"-n", "prlimit", "--nofile=1024:4096"} + launcher +
                                     QStringList{PLOVAXEN_PROGRAM, "-v"});
        QVERIFY(program.waitForStarted(5000));
        QString output;
        const auto sawNoDisplayLine = [&] {
            output += QString::fromUtf8(program.readAllStandardOutput());
            return output.contains("[INFO] [Init] No display: running without a window");
        };
        QTRY_VERIFY_WITH_TIMEOUT(sawNoDisplayLine() || program.state() == QProcess::NotRunning, 20000);
        QVERIFY2(sawNoDisplayLine(), qPrintable(output));
        const QRegularExpression dispatcherLine("\\[Init\\] Event dispatcher: (\\S+)");
        QTRY_VERIFY_WITH_TIMEOUT(
            dispatcherLine.match(output += QString::fromUtf8(program.readAllStandardOutput())).hasMatch(), 5000);
        QVERIFY2(!dispatcherLine.match(output).captured(1).contains("Glib"), qPrintable(output));
        const QByteArray maps = mappedFiles(program.processId());
        QVERIFY2(maps.contains("libplovaxen-shell.so"), maps.constData());
        for (const char* library : {"libQt6Quick.so", "libQt6Qml.so", "libQt6Widgets.so", "libplovaxen-ui.so",
                                    "libplovaxen-shell-interface.so", "libplovaxen-window.so"})
            QVERIFY2(!maps.contains(library), library);
        QVERIFY(catchesSignal(program.processId(), signalNumber));
        QCOMPARE(openFileLimitsOf(program.processId()), std::make_pair(QByteArray("4096"), QByteArray("4096")));
        if (ignoredSignal) {
            QVERIFY(ignoresSignal(program.processId(), ignoredSignal));
            QVERIFY(!catchesSignal(program.processId(), ignoredSignal));
            // The system drops an ignored signal as it is sent: nothing of the program runs for it.
            QCOMPARE(::kill(pid_t(program.processId()), ignoredSignal), 0);
            QCOMPARE(program.state(), QProcess::Running);
        }
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        output += QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(output.count("[UDP] Exit announcement to 224.0.0.192:41286") == 1, qPrintable(output));
    }
};

PLOVAXEN_GUI_TEST(TestHostEntry)
#include "tst_host_entry.moc"
