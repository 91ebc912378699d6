#include "FakeClock.h"
#include "LogCapture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/tasks/CompletionSignal.h"
#include "shell/ShellStartUp.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Every step of the sequence recorded in order; the steps named in `failing` throw.
struct StartUpRig {
    FakeClock clock;
    QStringList ran;
    QStringList toasts;
    // Looked up when a step runs, not when it is built, and matched against the name given to
    // step() or asyncStep().
    QSet<QString> failing;
    bool homeShown = true;
    bool portMigrated = false;
    // When null, the scan ends at once. Otherwise it stays suspended until the test completes the
    // signal, which the test owns.
    CompletionSignal* scanGate = nullptr;

    std::function<void()> step(const QString& name) {
        return [this, name] {
            // Throws before the name is recorded, so a failed step is missing from `ran`. The
            // text, such as "server failed", is what the server toast has to repeat.
            if (failing.contains(name)) throw std::runtime_error(name.toStdString() + " failed");
            ran << name;
        };
    }
    std::function<QCoro::Task<>()> asyncStep(const QString& name) {
        return [this, name]() -> QCoro::Task<> {
            // The gate comes before the failure check, so a scan that is both held and failing
            // throws only once it is released.
            if (name == u"scan" && scanGate) co_await *scanGate;
            if (failing.contains(name)) throw std::runtime_error(name.toStdString() + " failed");
            ran << name;
        };
    }

    ShellStartUpSteps steps() {
        ShellStartUpSteps steps;
        steps.selectMediaTab = step("media tab");
        steps.applyThemeBrightness = step("brightness");
        steps.homePageShown = [this] { return homeShown; };
        steps.showToast = [this](const QString& text, ToastType type) {
            toasts << (type == ToastType::error ? "error: " : "info: ") + text;
        };
        steps.preloadAppIcon = step("icon");
        steps.markStartupFinished = step("finished");
        steps.refreshNetwork = asyncStep("network");
        steps.startServer = asyncStep("server");
        steps.portMigrated = [this] { return portMigrated; };
        steps.firstScan = asyncStep("scan");
        steps.syncAutostart = step("autostart");
        // Written out because this step returns a subscription. Its end is recorded as "power
        // ended", which shows when the start-up object lets go of it.
        steps.subscribePowerEvents = [this] {
            if (failing.contains("power")) throw std::runtime_error("power failed");
            ran << "power";
            return Subscription([this] { ran << "power ended"; });
        };
        return steps;
    }
};

}  // namespace

class TestShellStartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failed step is logged and the sequence goes on: the server still starts, autostart
    // still follows 2 s after the scan, sleep and shutdown are still followed, and the start-up
    // is always marked finished.
    void failedStepsSkipNothing_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("toasts");
        // The expected lists are compared in order. Autostart stands last because it runs only
        // after the clock is advanced, when the sequence itself has ended.
        QTest::newRow("all well") << QStringList{}
                                  << QStringList{"media tab", "brightness", "network",  "server",   "scan",
                                                 "power",     "icon",       "finished", "autostart"}
                                  << QStringList{} << QStringList{};
        QTest::newRow("brightness") << QStringList{"brightness"}
                                    << QStringList{"media tab", "network", "server",   "scan",
                                                   "power",     "icon",    "finished", "autostart"}
                                    << QStringList{"Setting the window's brightness failed"} << QStringList{};
        QTest::newRow("network refresh") << QStringList{"network"}
                                         << QStringList{"media tab", "brightness", "server",   "scan",
                                                        "power",     "icon",       "finished", "autostart"}
                                         << QStringList{"Reading the network state failed"} << QStringList{};
        // The only single failure that the user is told about: a toast shows the text of the
        // exception in addition to the logged warning.
        QTest::newRow("server: a toast with the error")
            << QStringList{"server"}
            << QStringList{"media tab", "brightness", "network", "scan", "power", "icon", "finished", "autostart"}
            << QStringList{"Starting the server failed"} << QStringList{"error: server failed"};
        QTest::newRow("scan") << QStringList{"scan"} << QStringList{"media tab", "brightness", "network",  "server",
                                                                    "power",     "icon",       "finished", "autostart"}
                              << QStringList{"The first discovery scan failed"} << QStringList{};
        // Every step that can throw does so, except "finished", which then is the only one
        // recorded. The warnings keep the order of the steps.
        QTest::newRow("everything that can")
            << QStringList{"media tab", "brightness", "network", "server", "scan", "power", "icon", "autostart"}
            << QStringList{"finished"}
            << QStringList{"Selecting the media tab failed",      "Setting the window's brightness failed",
                           "Reading the network state failed",    "Starting the server failed",
                           "The first discovery scan failed",     "Following sleep and shutdown failed",
                           "Loading the application icon failed", "Bringing the autostart entry in line failed"}
            << QStringList{"error: server failed"};
    }
    void failedStepsSkipNothing() {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, ran);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, toasts);
        StartUpRig rig;
        rig.failing = QSet<QString>(failing.cbegin(), failing.cend());
        ShellStartUp startUp(rig.clock, rig.steps());
        const LogCapture log;

        const auto outcome = finishTask(startUp.run());
        // A step's exception must be handled inside the sequence: the task ends without an error,
        // however many steps failed.
        QVERIFY(outcome.done && !outcome.error);
        // Asked before the clock moves, so being finished does not depend on the autostart step
        // still to come.
        QVERIFY(startUp.isFinished());
        rig.clock.advance(2s);

        QCOMPARE(rig.ran, ran);
        QCOMPARE(log.messages("Init"), warnings);
        QCOMPARE(rig.toasts, toasts);
    }

    // The autostart entry follows the setting 2 s after the scan has ended, not before.
    void autostartFollowsTwoSecondsAfterTheScan() {
        StartUpRig rig;
        CompletionSignal scanned;
        rig.scanGate = &scanned;
        ShellStartUp startUp(rig.clock, rig.steps());
        auto outcome = startTask(startUp.run());
        // The scan is still held, so these 5 s must not count towards the 2 s delay. Nothing that
        // follows the scan may have run either.
        rig.clock.advance(5s);
        QVERIFY(!rig.ran.contains("autostart"));
        QVERIFY(!rig.ran.contains("power"));
        QVERIFY(!startUp.isFinished());

        scanned.complete();
        // Done without a clock advance: only the autostart step waits for time, and run() does not
        // wait for it.
        QVERIFY(outcome->done);
        // 1999 ms is still too early and 2000 ms is due. The further minute shows that the step
        // does not repeat.
        rig.clock.advance(1999ms);
        QVERIFY(!rig.ran.contains("autostart"));
        rig.clock.advance(1ms);
        QCOMPARE(rig.ran.count("autostart"), 1);
        rig.clock.advance(1min);
        QCOMPARE(rig.ran.count("autostart"), 1);
    }

    void aMovedPortIsToldOnce() {
        StartUpRig rig;
        // The rig answers true however often it is asked, so a single toast shows that one run
        // tells it once.
        rig.portMigrated = true;
        ShellStartUp startUp(rig.clock, rig.steps());
        QVERIFY(finishTask(startUp.run()).done);
        QCOMPARE(rig.toasts, QStringList{"info: Network port changed from 49286 to 41286. Update Plovaxen on your "
                                         "other devices if they cannot connect."});
    }

    // A home page removed meanwhile: the network side waits for another, but sleep and shutdown
    // are still followed.
    void withoutTheHomePageOnlyPowerEventsFollow() {
        StartUpRig rig;
        rig.homeShown = false;
        ShellStartUp startUp(rig.clock, rig.steps());
        QVERIFY(finishTask(startUp.run()).done);
        rig.clock.advance(5s);
        // The sequence stops after the network refresh: no server, scan, icon or autostart, even
        // after 5 s. "finished" is not recorded although isFinished() is true, so the two must not
        // be taken for the same thing.
        QCOMPARE(rig.ran, (QStringList{"media tab", "brightness", "network", "power"}));
        QVERIFY(startUp.isFinished());
    }

    void theAppIconSuitsThePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("size");
        // The rows agree with 256 times the ratio, rounded up to the next of 256, 512 and 1024:
        // 0.75 gives 192 and so 256, 1.5 gives 384 and so 512, 2.5 gives 640 and so 1024.
        QTest::newRow("1.0") << 1.0 << 256;
        QTest::newRow("0.75") << 0.75 << 256;
        QTest::newRow("1.5") << 1.5 << 512;
        QTest::newRow("2.0") << 2.0 << 512;
        QTest::newRow("2.5") << 2.5 << 1024;
    }
    void theAppIconSuitsThePixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(int, size);
        QCOMPARE(appIconSizeFor(ratio), size);
    }

    // What outlives the sequence ends with the start-up object; so does a sequence still running.
    void endsWithItsObject() {
        StartUpRig rig;
        CompletionSignal scanned;
        rig.scanGate = &scanned;
        auto startUp = std::make_unique<ShellStartUp>(rig.clock, rig.steps());
        auto outcome = startTask(startUp->run());
        // Destroyed while the scan is suspended. Completing the signal afterwards must still let
        // the task end, but no later step may run, as the object they belong to is gone.
        startUp.reset();
        scanned.complete();
        QVERIFY(outcome->done);
        QVERIFY(!rig.ran.contains("power"));

        StartUpRig finished;
        startUp = std::make_unique<ShellStartUp>(finished.clock, finished.steps());
        QVERIFY(finishTask(startUp->run()).done);
        // Here the sequence has ended, and what remains is the power subscription and the pending
        // autostart delay. Both have to go with the object: the last entry recorded is "power
        // ended", and the 5 s that follow bring no autostart.
        startUp.reset();
        finished.clock.advance(5s);
        QCOMPARE(finished.ran.mid(finished.ran.size() - 1), QStringList{"power ended"});
        QVERIFY(!finished.ran.contains("autostart"));
    }
};

PLOVAXEN_TEST(TestShellStartUp)
#include "tst_shell_start_up.moc"
