/*
 * Drives the home page's view model over a real navigator and snackbar notifier, with tabs, server
 * and home tab state taken from fakes. Calls such as selectTab or restartServer go in, and the
 * effects are read back from the view model's indexes, the navigator's routes, the fakes' counters
 * and the current snackbar. HomeRig wires all this up, except in the last two tests, which need
 * tab slots of their own and construct the view model directly. Restarting and floating actions
 * finish asynchronously, so those tests let the event loop run before they check the outcome.
 */
#include "FakeClock.h"
#include "FrameFakes.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/Route.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/HomeViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(plovaxen::HomeTab)

using namespace plovaxen;
using namespace plovaxen::testing;

namespace hometest {

// The home page over fake tabs and services, in a window of the given width.
struct HomeRig {
    // The order of these members matters: they are initialised from top to bottom, the navigator
    // takes the clock, and makeHome takes the navigator and the snackbars.
    FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier snackbars;
    FrameFakes fakes;
    HomeViewModel* home = fakes.makeHome(navigator, snackbars);

    // The default of 960 lies above the limit of 700, so a rig starts in the wide layout unless
    // told otherwise.
    explicit HomeRig(qreal width = 960) { home->setWindowWidth(width); }

    // The top route is the last row of the model, with its object stored under Qt::UserRole. Use
    // it only after something was pushed: with no routes the row would be -1 and there is nothing
    // to return.
    Route* topRoute() {
        QAbstractItemModel* routes = navigator.routes();
        return qobject_cast<Route*>(
            routes->data(routes->index(routes->rowCount() - 1, 0), Qt::UserRole).value<QObject*>());
    }
};

}  // namespace hometest

using namespace hometest;

// The home page's navigation, its layout by window width, the restart action and its flow, and
// the floating buttons of its tabs.
class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectingATabMovesTheBottomBarAndTheHomeTabState_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<HomeTab>("state");
        QTest::newRow("history") << 1 << 1 << 1 << HomeTab::history;
        QTest::newRow("devices") << 2 << 2 << 2 << HomeTab::devices;
        // The bottom bar covers only indexes 0 to 2. Settings and about become the current tab,
        // but the bar falls back to 0, media.
        QTest::newRow("settings: the bottom bar stays on media") << 3 << 3 << 0 << HomeTab::settings;
        QTest::newRow("about") << 4 << 4 << 0 << HomeTab::about;
        // The last tab has index 4, so 5 is the first one out of range. Such a call leaves the
        // page on media instead of clamping to the nearest tab.
        QTest::newRow("out of range: nothing") << 5 << 0 << 0 << HomeTab::media;
        QTest::newRow("negative: nothing") << -1 << 0 << 0 << HomeTab::media;
    }
    void selectingATabMovesTheBottomBarAndTheHomeTabState() {
        QFETCH(int, index);
        HomeRig rig;
        rig.home->selectTab(index);
        // QTEST fetches the expected value from the named column itself, so these columns need no
        // QFETCH.
        QTEST(rig.home->currentIndex(), "current");
        QTEST(rig.home->bottomIndex(), "bottom");
        QTEST(rig.fakes.homeTab.state(), "state");
        // The slot and the current tab have to agree in the refused cases too, where both stay on
        // media.
        QCOMPARE(qobject_cast<HomeTabSlot*>(rig.home->currentTabSlot())->tab(), rig.home->currentTab());
    }

    void theWindowWidthChoosesTheLayout_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("currentAfter");
        // 699 and 700 pin the limit from both sides: 700 itself already counts as wide.
        QTest::newRow("699 is narrow: settings leaves for media") << 699.0 << true << 0;
        QTest::newRow("700 is wide: settings stays") << 700.0 << false << 3;
        QTest::newRow("1200") << 1200.0 << false << 3;
        QTest::newRow("400") << 400.0 << true << 0;
    }
    void theWindowWidthChoosesTheLayout() {
        QFETCH(qreal, width);
        // Starts wide so that settings can be the current tab, and only then changes the width.
        // Selecting after the change would not test that a tab is left when the window shrinks.
        HomeRig rig(960);
        rig.home->selectTab(homeTabIndex(HomeTab::settings));
        rig.home->setWindowWidth(width);
        QTEST(rig.home->narrow(), "narrow");
        QTEST(rig.home->currentIndex(), "currentAfter");
    }

    void theDrawerPushesSettingsAndAboutWhereTheSidePanelShowsThemInPlace() {
        HomeRig narrow(420);
        // The second argument is false for a choice made in the drawer and true for one made in
        // the side panel.
        narrow.home->selectNavigation(homeTabIndex(HomeTab::settings), false);
        QCOMPARE(narrow.navigator.depth(), 1);
        QCOMPARE(narrow.topRoute()->kind(), Route::Kind::Page);
        // Settings was pushed as a page of its own, so the tab beneath it must not have changed.
        QCOMPARE(narrow.home->currentTab(), HomeTab::media);
        // History belongs to the bottom bar, so even the drawer switches to it in place.
        narrow.home->selectNavigation(homeTabIndex(HomeTab::history), false);
        QCOMPARE(narrow.home->currentTab(), HomeTab::history);

        HomeRig wide(960);
        wide.home->selectNavigation(homeTabIndex(HomeTab::about), true);
        QCOMPARE(wide.navigator.depth(), 0);
        QCOMPARE(wide.home->currentTab(), HomeTab::about);
    }

    void theServerIsDownOnlyOnceTheStartUpHasEnded() {
        HomeRig rig;
        QSignalSpy changes(rig.home, &HomeViewModel::serverDownChanged);
        // The fake server is not running yet, but that does not count as down before the start-up
        // has ended.
        QVERIFY(!rig.home->serverDown());
        rig.home->markStartupFinished();
        QVERIFY(rig.home->serverDown());
        rig.fakes.server.set(FrameFakes::runningServer());
        QVERIFY(!rig.home->serverDown());
        rig.fakes.server.set(std::nullopt);
        QVERIFY(rig.home->serverDown());
        // One signal for each change: down when the start-up ends, up when the server runs, down
        // when it is gone. A fourth would mean a signal without a change.
        QCOMPARE(changes.count(), 3);
    }

    // The sheet's three ways out: dismissed, confirmed, confirmed with a port that cannot be bound.
    void restartingTheServerAsksFirstAndToastsTheOutcome_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("scans");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<SnackbarType>("toastType");
        // Expected texts are taken from the current translations, so the test does not depend on
        // the language in use.
        const QString restarted = currentTranslations().server().restarted();
        // The toast type of this row is not compared, since an empty toast text expects no
        // snackbar.
        QTest::newRow("dismissed") << false << QString() << 0 << 0 << QString() << SnackbarType::info;
        QTest::newRow("confirmed") << true << QString() << 1 << 1 << restarted << SnackbarType::info;
        // The restart is attempted, hence 1, but a failed one must not start a scan, hence 0. Its
        // error text reaches the user unchanged.
        QTest::newRow("port taken") << true << QStringLiteral("Port 41286 is in use by another program") << 1 << 0
                                    << QStringLiteral("Port 41286 is in use by another program") << SnackbarType::error;
    }
    void restartingTheServerAsksFirstAndToastsTheOutcome() {
        QFETCH(bool, confirm);
        QFETCH(QString, error);
        HomeRig rig;
        rig.home->markStartupFinished();
        // The error has to be in place before restartServer is called, since the fake fails with
        // it during the restart.
        if (!error.isEmpty()) rig.fakes.restartError = error.toStdString();

        // This only opens the sheet; the restart itself waits for the answer given below.
        rig.home->restartServer();
        QCOMPARE(rig.navigator.depth(), 1);
        Route* sheet = rig.topRoute();
        QCOMPARE(sheet->kind(), Route::Kind::Sheet);
        QCOMPARE(sheet->properties().value("destructive").toBool(), true);
        QCOMPARE(sheet->properties().value("confirmLabel").toString(), currentTranslations().server().restart());
        // Closing with true is the confirmation, while dismissing ends the sheet without one.
        if (confirm)
            sheet->close(true);
        else
            sheet->dismiss();

        QCOMPARE(rig.navigator.depth(), 0);
        // The sheet is gone at once, but the flow waiting for its answer goes on in the event
        // loop. Without this the counters could be read too early.
        settle(30);
        QTEST(rig.fakes.restarts, "restarts");
        QTEST(rig.fakes.quickScans, "scans");
        QFETCH(QString, toast);
        if (toast.isEmpty()) {
            QVERIFY(!rig.snackbars.state());
        } else {
            QVERIFY(rig.snackbars.state());
            QCOMPARE(rig.snackbars.state()->text, toast);
            QTEST(rig.snackbars.state()->type, "toastType");
        }
    }

    void historySelectionModeHidesItsFloatingButtonAndAFailedActionIsToasted() {
        FakeClock clock;
        Navigator navigator(clock);
        SnackbarNotifier snackbars;
        FrameFakes fakes;
        // Counts the runs, so that an action held back can be told from one that ran and left no
        // trace.
        int runs = 0;
        std::vector<HomeTabSlot*> tabs;
        for (const HomeTab tab : kHomeTabs) {
            HomeTabSlot::Parts parts{.tab = tab};
            if (tab == HomeTab::history) {
                parts.floatingAction = HomeTabSlot::FloatingAction{
                    .icon = QStringLiteral("clearHistory"),
                    .label = [] { return currentTranslations().common().clear(); },
                    .run = [&runs]() -> QCoro::Task<> {
                        ++runs;
                        throw std::runtime_error("The history file cannot be written");
                        // The co_return makes this lambda a coroutine. The exception is then kept
                        // in the task and reaches whoever awaits it, instead of being thrown out
                        // of the call itself.
                        co_return;
                    },
                };
            }
            // The loop follows kHomeTabs, which gives the view model one slot per tab in the order
            // it insists on.
            tabs.push_back(new HomeTabSlot(std::move(parts)));
        }
        HomeViewModel home(HomeViewModel::Services{.navigator = navigator,
                                                   .snackbars = snackbars,
                                                   .homeTab = fakes.homeTab,
                                                   .server = fakes.server},
                           std::move(tabs));
        auto* history = home.slot(HomeTab::history);
        QVERIFY(!home.slot(HomeTab::media)->hasFloatingAction());
        QVERIFY(history->hasFloatingAction());
        QCOMPARE(history->floatingLabel(), currentTranslations().common().clear());

        home.setHistorySelectionMode(true);
        QVERIFY(!history->hasFloatingAction());
        // runFloatingAction works on the current tab, so history has to be selected for the hidden
        // button to be what blocks the run.
        home.selectTab(homeTabIndex(HomeTab::history));
        home.runFloatingAction();
        QCOMPARE(runs, 0);

        home.setHistorySelectionMode(false);
        QVERIFY(history->hasFloatingAction());
        home.runFloatingAction();
        QVERIFY(runUntil([&] { return snackbars.state().has_value(); }, 2000));
        // Exactly one run also shows that the call made during selection mode was not merely
        // postponed.
        QCOMPARE(runs, 1);
        QCOMPARE(snackbars.state()->text, QStringLiteral("The history file cannot be written"));
        QCOMPARE(snackbars.state()->type, SnackbarType::error);
    }

    void slotsMustComeOnePerTabInOrder() {
        FakeClock clock;
        Navigator navigator(clock);
        SnackbarNotifier snackbars;
        FrameFakes fakes;
        std::vector<HomeTabSlot*> swapped;
        // All five tabs are present once and only the first two are swapped, so the order alone
        // has to cause the rejection.
        for (const HomeTab tab : {HomeTab::history, HomeTab::media, HomeTab::devices, HomeTab::settings, HomeTab::about})
            swapped.push_back(new HomeTabSlot(HomeTabSlot::Parts{.tab = tab}, &fakes));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 HomeViewModel(HomeViewModel::Services{.navigator = navigator,
                                                                       .snackbars = snackbars,
                                                                       .homeTab = fakes.homeTab,
                                                                       .server = fakes.server},
                                               swapped));
    }
};

PLOVAXEN_TEST(TestHomePage)
#include "tst_home_page.moc"
