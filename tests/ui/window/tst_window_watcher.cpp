/*
 * Checks what happens to a window while it is in use and when it goes away: saving its bounds,
 * answering close requests, following the desktop's brightness and leaving the application. The
 * tests act as the user through a fake window, move a fake clock by hand, and then read the
 * recorded calls, the saved bounds and the log. A close first saves the bounds and then hides,
 * minimises or hands over to the exit, which cleans up and destroys the window. Failures are
 * injected by name and show up as log messages and fallback calls.
 */
#include "LogCapture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "WatcherRig.h"
#include "core/tasks/CompletionSignal.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(plovaxen::ThemeMode)

class TestWindowWatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The watcher asks to hold back closing as soon as it starts. If that fails, it logs the
    // failure and watch() still returns normally.
    void takesOverClosingTheWindow() {
        WatcherRig rig;
        rig.watch();
        QVERIFY(rig.window.preventClose);

        WatcherRig failing;
        // Set before watch(), because the request that has to fail is made while the watcher
        // starts.
        failing.window.failing = {"preventClose"};
        const LogCapture log;
        failing.watch();
        QCOMPARE(log.messages("WindowWatcher"), QStringList{"Failed to set prevent close"});
    }

    // Moves and resizes in quick succession write the bounds once, 300 ms after the last.
    void savesTheBoundsOnce300msAfterTheLastChange() {
        // Each change starts the wait again. The moves come at 0 and 100 ms and the resize at 350
        // ms, so nothing is written at 649 ms and the bounds are saved at 650 ms, with the last
        // position and the last size together.
        WatcherRig rig;
        rig.watch();
        rig.window.userMoves(QPoint(100, 100));
        rig.clock.advance(100ms);
        rig.window.userMoves(QPoint(120, 110));
        rig.clock.advance(250ms);
        rig.window.userResizes(QSize(900, 700));
        rig.clock.advance(299ms);
        QCOMPARE(rig.saved(), QString());
        rig.clock.advance(1ms);
        QCOMPARE(rig.saved(), QStringLiteral(R"({"x":120,"y":110,"width":900,"height":700})"));
        // The marker overwrites the saved text, so any further write would show. After 5 s it is
        // still there.
        rig.markSaved();
        rig.clock.advance(5s);
        QCOMPARE(rig.saved(), QStringLiteral("marked"));
    }

    void neverSavesBoundsOffEveryDisplay() {
        WatcherRig rig;
        rig.watch();
        // x = 1920 is the first column to the right of the display, so the top-left corner is on
        // none.
        rig.window.userMoves(QPoint(1920, 300));
        rig.clock.advance(1s);
        QCOMPARE(rig.saved(), QString());
    }

    void aFailedSaveIsLogged() {
        WatcherRig rig;
        rig.watch();
        // Broken only after the watcher has started, so that the save is what fails and not the
        // set-up.
        rig.breakStore();
        const LogCapture log;
        rig.window.userMoves(QPoint(100, 100));
        rig.clock.advance(300ms);
        // The store's worker tells of the failure; the event loop goes on meanwhile.
        QTRY_COMPARE(log.messages("WindowWatcher"), QStringList{"Failed to persist window dimensions"});
    }

    // Where the compositor places the window, only the size is new: a stored position stays,
    // and without one the centre of the work area stands in.
    void withoutPositionsOnlyTheSizeIsSaved_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("stored position") << R"({"x":33,"y":44,"width":800,"height":600})"
                                         << R"({"x":33,"y":44,"width":1000,"height":640})";
        // The centre is worked out from the new size in a work area of 1920x1040: (1920 - 1000) /
        // 2 = 460 and (1040 - 640) / 2 = 200.
        QTest::newRow("none stored") << QString() << R"({"x":460,"y":200,"width":1000,"height":640})";
    }
    void withoutPositionsOnlyTheSizeIsSaved() {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        WatcherRig rig;
        if (!stored.isEmpty()) rig.persistence->setWindowDimensions(stored);
        rig.window.placeable = false;
        // The window reports 0,0 here, which says nothing about where it really is. Neither row
        // may end up with that position in its saved text.
        rig.window.framePosition = QPoint(0, 0);
        rig.watch();
        rig.window.userMoves(QPoint(0, 0));
        rig.window.userResizes(QSize(1000, 640));
        rig.clock.advance(300ms);
        QCOMPARE(rig.saved(), saved);
    }

    // The close request's ways: into the tray, out of the application, into the task bar where
    // no tray could bring the window back, and each failure's fallback.
    void closeRequest_data() {
        QTest::addColumn<bool>("closeToTray");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<QList<int>>("processEnds");
        const QStringList none;
        // Closing has to be allowed before destroying, as the watcher holds it back until then.
        // Hiding comes first.
        const QStringList quit{"hide", "allow close", "destroy"};
        QTest::newRow("into the tray") << true << true << none << QStringList{"hide"} << none << false << QList<int>{};
        QTest::newRow("quit") << false << true << none << quit << none << true << QList<int>{};
        // Hiding would leave no way back to the window without a tray, so the request to stay in
        // the tray ends in the task bar.
        QTest::newRow("no tray: minimised")
            << true << false << none << QStringList{"minimize"} << none << false << QList<int>{};
        QTest::newRow("no tray, quit") << false << false << none << quit << none << true << QList<int>{};
        QTest::newRow("hiding fails: minimised")
            << true << true << QStringList{"hide"} << QStringList{"minimize"}
            << QStringList{"Failed to hide window while closing"} << false << QList<int>{};
        // Hiding is tried twice, once by the close and once more by the exit, so there are two
        // warnings. Neither stops the window from being destroyed.
        QTest::newRow("hiding fails, quit")
            << false << true << QStringList{"hide"} << QStringList{"allow close", "destroy"}
            << QStringList{"Failed to hide window while closing", "Failed to hide window while exiting"} << true
            << QList<int>{};
        // With both ways out of sight failing, the window stays as it is. The application does not
        // exit, since the user asked only to close into the tray.
        QTest::newRow("hiding and minimising fail")
            << true << true << QStringList{"hide", "minimize"} << QStringList{}
            << QStringList{"Failed to hide window while closing", "Failed to minimize window after hide failure"}
            << false << QList<int>{};
        // If the window cannot be destroyed, the exit ends the process itself, with code 0. In the
        // other rows the process end is not called.
        QTest::newRow("destroying fails: the process ends")
            << false << true << QStringList{"destroy"} << QStringList{"hide", "allow close"}
            << QStringList{"Failed to destroy window while exiting"} << true << QList<int>{0};
    }
    void closeRequest() {
        QFETCH(bool, closeToTray);
        QFETCH(bool, trayAvailable);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, warnings);
        QFETCH(bool, exits);
        QFETCH(QList<int>, processEnds);
        WatcherRig rig;
        rig.settings.closeToTray = closeToTray;
        rig.trayAvailable = trayAvailable;
        rig.window.visible = true;
        rig.window.framePosition = QPoint(200, 100);
        WindowWatcher& watcher = rig.watch();
        // Set after watch(), so that the failures hit the close and not the watcher's start.
        rig.window.failing = QSet<QString>(failing.cbegin(), failing.cend());
        const LogCapture log;

        rig.window.userCloses();

        QCOMPARE(rig.window.calls, calls);
        QCOMPARE(log.messages(), warnings);
        // The bounds are there without moving the clock: a close saves at once instead of waiting
        // 300 ms, and it does so whichever way it ends.
        QCOMPARE(rig.saved(), QStringLiteral(R"({"x":200,"y":100,"width":500,"height":600})"));
        QCOMPARE(rig.exit.hasStarted(), exits);
        QCOMPARE(rig.trayRemovals, exits ? 1 : 0);
        QCOMPARE(rig.processEnds, processEnds);
        // Only a successful exit keeps the window closing.
        QCOMPARE(watcher.isClosing(), exits);
    }

    // While a close runs, another close request and the user's moves do nothing.
    void aRunningCloseIgnoresMoreRequests() {
        WatcherRig rig;
        rig.settings.closeToTray = false;
        rig.window.visible = true;
        CompletionSignal announced;
        // The clean-up waits on a signal the test holds, which keeps the exit open in the middle.
        // A coroutine lambda reaches its captures through the lambda object, so that object has to
        // live until the coroutine ends.
        rig.exit.setCleanup([&announced]() -> QCoro::Task<> { co_await announced; });
        WindowWatcher& watcher = rig.watch();

        rig.window.userCloses();
        QVERIFY(watcher.isClosing());
        // The first close has already saved the bounds; the marker replaces them so that a second
        // save would be seen.
        rig.markSaved();
        rig.window.userCloses();
        rig.window.userMoves(QPoint(300, 300));
        rig.clock.advance(1s);
        // The window is hidden before the clean-up is awaited, so the user does not have to look
        // at it meanwhile. Allowing the close and destroying come only after the clean-up.
        QCOMPARE(rig.window.calls, QStringList{"hide"});
        QCOMPARE(rig.saved(), QStringLiteral("marked"));

        announced.complete();
        QCOMPARE(rig.window.calls, (QStringList{"hide", "allow close", "destroy"}));
    }

    void aFailedSaveOnClosingIsLoggedAndTheCloseGoesOn() {
        WatcherRig rig;
        rig.window.visible = true;
        rig.watch();
        rig.breakStore();
        const LogCapture log;
        rig.window.userCloses();
        QCOMPARE(rig.window.calls, QStringList{"hide"});
        // The hide does not wait for the outcome of the save to be known to the test; the message
        // may come later through the event loop.
        QTRY_COMPARE(log.messages(), QStringList{"Failed to persist window dimensions while closing"});
        QVERIFY(!rig.watcher->isClosing());
    }

    // A save that was due when the close came is not written after it.
    void closingCancelsThePendingSave() {
        WatcherRig rig;
        rig.watch();
        // This starts the 300 ms wait. The close saves on its own, and the marker set after it
        // would be overwritten within the following second if the wait were still running.
        rig.window.userMoves(QPoint(100, 100));
        rig.window.userCloses();
        rig.markSaved();
        rig.clock.advance(1s);
        QCOMPARE(rig.saved(), QStringLiteral("marked"));
    }

    // With a fixed light or dark mode the desktop's change must not reach the window at all, even
    // when it would match the mode.
    void theFrameFollowsTheDesktopOnlyInSystemMode_data() {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("system") << ThemeMode::system << QStringList{} << QStringList{"dark"} << QStringList{};
        QTest::newRow("light") << ThemeMode::light << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("dark") << ThemeMode::dark << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("system, failing") << ThemeMode::system << QStringList{"brightness"} << QStringList{}
                                         << QStringList{"Failed to update window brightness"};
    }
    void theFrameFollowsTheDesktopOnlyInSystemMode() {
        QFETCH(ThemeMode, mode);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, warnings);
        WatcherRig rig;
        rig.settings.themeMode = mode;
        WindowWatcher& watcher = rig.watch();
        // The failing name belongs to the brightness call; as that call fails, it is missing from
        // the list and only the warning remains.
        rig.window.failing = QSet<QString>(failing.cbegin(), failing.cend());
        const LogCapture log;
        watcher.followPlatformBrightness(true);
        QCOMPARE(rig.window.calls, calls);
        QCOMPARE(log.messages(), warnings);
    }

    // The tray's quit during a running exit, or a second quit, does nothing more.
    void theExitRunsOnce() {
        WatcherRig rig;
        rig.window.visible = true;
        CompletionSignal announced;
        int announcements = 0;
        rig.exit.setCleanup([&]() -> QCoro::Task<> {
            ++announcements;
            co_await announced;
        });
        // The first exit stops in the clean-up, so it is still running when the second is asked
        // for. The second must finish at once without waiting for the first, and without a second
        // clean-up or tray removal.
        auto first = startTask(rig.exit.exitApp());
        auto second = startTask(rig.exit.exitApp());
        QVERIFY(second->done);
        QVERIFY(!first->done);
        announced.complete();
        QVERIFY(first->done);
        QCOMPARE(rig.window.calls, (QStringList{"hide", "allow close", "destroy"}));
        QCOMPARE(rig.trayRemovals, 1);
        QCOMPARE(announcements, 1);
    }

    // Whatever fails on the way out is logged, and the window is still destroyed.
    void theExitGoesOnPastFailedCleanUp() {
        WatcherRig rig;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the error would be thrown by the call itself; with it the error is kept in
        // the task and appears when the exit awaits it.
        rig.exit.setCleanup([]() -> QCoro::Task<> {
            throw std::runtime_error("no interface");
            co_return;
        });
        const LogCapture log;
        const auto outcome = finishTask(rig.exit.exitApp(true));
        QVERIFY(outcome.done && !outcome.error);
        // The window was not made visible in this test, and no hide is expected. The failed
        // clean-up does not keep the last two steps from running.
        QCOMPARE(rig.window.calls, (QStringList{"allow close", "destroy"}));
        QCOMPARE(log.messages("TrayHelper"), QStringList{"Exit cleanup did not complete"});
    }
};

PLOVAXEN_TEST(TestWindowWatcher)
#include "tst_window_watcher.moc"
