/*
 * Checks how the welcome page turns its pages, answers the wheel, changes the language and
 * finishes, and how the shell drops the page afterwards. Two rigs supply the view models with
 * fakes: one builds the whole shell, the other only the page, with a slow finish that it counts.
 * The tests stand in for the view, so after an animation request they report the new page and then
 * the end of the animation. Until that end is reported the page counts as animating. Work that
 * completes later is awaited with runUntil and a limit of 2000, and the fakes' counters then show
 * what was really done.
 */
#include "FakeClock.h"
#include "FrameFakes.h"
#include "MetaTypes.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"
#include "ui/screens/home/HomeViewModel.h"
#include "ui/screens/shell/AppShellViewModel.h"
#include "ui/screens/welcome/WelcomeViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace welcometest {

// The shell with the welcome page over fake services.
struct ShellRig {
    // Members are built in the order they are declared: the navigator needs the clock, and
    // makeShell needs the navigator, the snackbars and the fakes, so the shell comes last.
    FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier snackbars;
    FrameFakes fakes;
    // Made by the fakes and not deleted by the rig.
    AppShellViewModel* shell;

    explicit ShellRig(bool welcomeCompleted = false)
        : shell(fakes.makeShell(navigator, snackbars, welcomeCompleted)) {}

    // Only for a shell that still has its welcome page: with welcomeCompleted set, the pointer
    // dereferenced here is null.
    WelcomeViewModel& welcome() { return *shell->welcome(); }
};

// A welcome page on its own, whose finish waits a moment and is counted.
struct WelcomeRig {
    SnackbarNotifier snackbars;
    FrameFakes fakes;
    int finishes = 0;
    // Runs after the snackbars, the fakes and the counter are initialised, because it is declared
    // after them. The finish callback keeps this rig's address, so the rig must stay where it was
    // built.
    WelcomeViewModel welcome{[this] {
        WelcomeViewModel::Services services = fakes.welcomeServices(snackbars);
        services.onFinished = [this]() -> QCoro::Task<> {
            // Counted before the wait, so a second finish would show in the count even while the
            // first is still running.
            ++finishes;
            QTimer timer;
            timer.setSingleShot(true);
            // Twenty milliseconds keep finishing() true while the test presses the button again; a
            // finish that ended at once would leave nothing to press against.
            timer.start(20);
            co_await timer;
        };
        return services;
    }()};
};

}  // namespace welcometest

using namespace welcometest;

// The welcome page's slides, wheel, finish and language flows, and the shell that shows it.
class TestWelcomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Walks from page 0 to page 2, the last one, and then finishes. Three effective presses give
    // two page requests and one finish.
    void theFooterButtonTurnsOnePageThenFinishes() {
        WelcomeRig rig;
        WelcomeViewModel& welcome = rig.welcome;
        QSignalSpy requests(&welcome, &WelcomeViewModel::pageAnimationRequested);
        QCOMPARE(welcome.buttonLabel(), currentTranslations().welcome().next());

        welcome.next();
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).toInt(), 1);
        QCOMPARE(requests.at(0).at(1).toBool(), true);  // and the page scrolls to its end
        welcome.next();                                 // the animation still runs
        QCOMPARE(requests.count(), 1);
        // Plays the view's part: the page reached is reported first, then the end of the
        // animation, which lets the next press count.
        welcome.setCurrentPage(1);
        welcome.pageAnimationFinished();

        welcome.next();
        welcome.setCurrentPage(2);
        welcome.pageAnimationFinished();
        QVERIFY(welcome.isLast());
        QCOMPARE(welcome.buttonLabel(), currentTranslations().welcome().getStarted());
        QCOMPARE(rig.finishes, 0);

        welcome.next();
        // Set as soon as next() returns, which is what makes the two calls below have no effect.
        QVERIFY(welcome.finishing());
        welcome.next();
        welcome.finish();  // pressed again, and the close button: still one finish
        QVERIFY(runUntil([&] { return !welcome.finishing(); }, 2000));
        QCOMPARE(rig.finishes, 1);
        // Still the two page turns: on the last page next() finishes instead of asking for another
        // page.
        QCOMPARE(requests.count(), 2);
    }

    // The rows give the starting state, the wheel movement and the pointer's place, then the two
    // results: whether the page claims the movement, and which page it asks for. A claimed
    // movement need not turn a page, as the animating rows show.
    void theWheelTurnsPagesOverThePagerOrWhenThePageCannotScroll_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("animating");
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<bool>("overPager");
        QTest::addColumn<bool>("canScroll");
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<int>("target");  // -1: no page change requested
        QTest::newRow("down over the pager: next") << 0 << false << 0.0 << 120.0 << true << true << true << 1;
        QTest::newRow("right: next") << 1 << false << 60.0 << 10.0 << true << true << true << 2;
        QTest::newRow("up: previous") << 1 << false << 0.0 << -120.0 << true << true << true << 0;
        QTest::newRow("left: previous") << 2 << false << -80.0 << 0.0 << true << true << true << 1;
        // Here dx = -50 alone would lead back to page 0 and dy = 50 alone on to page 2. On a tie
        // dy wins, so the target is 2.
        QTest::newRow("equal: the vertical decides") << 1 << false << -50.0 << 50.0 << true << true << true << 2;
        QTest::newRow("no wrap past the last") << 2 << false << 0.0 << 120.0 << true << true << false << -1;
        QTest::newRow("no wrap before the first") << 0 << false << 0.0 << -120.0 << true << true << false << -1;
        QTest::newRow("outside a scrollable page: it scrolls") << 0 << false << 0.0 << 120.0 << false << true << false << -1;
        QTest::newRow("outside a page that cannot scroll: turns") << 0 << false << 0.0 << 120.0 << false << false << true << 1;
        QTest::newRow("no movement") << 1 << false << 0.0 << 0.0 << true << true << false << -1;
        // Claimed although nothing is requested, so one long wheel movement neither turns several
        // pages nor scrolls the page below.
        QTest::newRow("while animating: swallowed") << 1 << true << 0.0 << 120.0 << true << true << true << -1;
        QTest::newRow("while animating, past the end: swallowed") << 2 << true << 0.0 << 120.0 << true << true << true << -1;
    }
    void theWheelTurnsPagesOverThePagerOrWhenThePageCannotScroll() {
        QFETCH(int, page);
        QFETCH(bool, animating);
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        QFETCH(bool, overPager);
        QFETCH(bool, canScroll);
        WelcomeRig rig;
        WelcomeViewModel& welcome = rig.welcome;
        welcome.setCurrentPage(page);
        // Starts an animation to a page other than the current one. It comes before the spy, so
        // its own request is not counted below.
        if (animating) QVERIFY(welcome.animateToPage(page == 0 ? 1 : 0));
        QSignalSpy requests(&welcome, &WelcomeViewModel::pageAnimationRequested);

        // QTEST compares the result with the row's "claimed" column, which is why that column is
        // not fetched.
        QTEST(welcome.scrollBy(dx, dy, overPager, canScroll), "claimed");
        QFETCH(int, target);
        QCOMPARE(requests.count(), target < 0 ? 0 : 1);
        // Without a request the spy is empty, so its first entry is read only when a target is
        // expected.
        if (target >= 0) QCOMPARE(requests.at(0).at(0).toInt(), target);
    }

    void languageChoiceStoresTheLanguageAndRebuildsTheTray() {
        WelcomeRig rig;
        WelcomeViewModel& welcome = rig.welcome;
        // Following the system: nothing chosen (the picker shows the current language as a hint).
        QCOMPARE(welcome.languageTag(), QString());

        QSignalSpy chosen(&welcome, &WelcomeViewModel::languageTagChanged);
        welcome.chooseLanguage(QStringLiteral("zh-Hant"));
        // The tray is rebuilt after the locale change has gone through, so this waits for the
        // whole flow and not only for the request.
        QVERIFY(runUntil([&] { return rig.fakes.trayRebuilds == 1; }, 2000));
        QCOMPARE(rig.fakes.localeRequests, (std::vector<std::optional<AppLocale>>{AppLocale::zhHant}));
        QCOMPARE(welcome.languageTag(), QStringLiteral("zh-Hant"));
        QCOMPARE(chosen.count(), 1);
        QVERIFY(!rig.snackbars.state());

        // A tag that stands for no locale of the application and an empty tag are both ignored:
        // the one request is still that for zh-Hant.
        welcome.chooseLanguage(QStringLiteral("tlh"));
        welcome.chooseLanguage(QString());
        QCOMPARE(rig.fakes.localeRequests.size(), size_t(1));
    }

    void aFailedLanguageChangeIsToastedAndLeavesTheTray() {
        WelcomeRig rig;
        // Set before the choice, so that the locale request fails with this text.
        rig.fakes.localeError = "The Japanese texts cannot be read";
        rig.welcome.chooseLanguage(QStringLiteral("ja"));
        QVERIFY(runUntil([&] { return rig.snackbars.state().has_value(); }, 2000));
        QCOMPARE(rig.snackbars.state()->text, QStringLiteral("The Japanese texts cannot be read"));
        QCOMPARE(rig.snackbars.state()->type, SnackbarType::error);
        // A failed change stops before the tray, and the page goes on showing that no language is
        // chosen.
        QCOMPARE(rig.fakes.trayRebuilds, 0);
        QCOMPARE(rig.welcome.languageTag(), QString());
    }

    void theShellShowsTheWelcomeUntilItIsDone() {
        ShellRig fresh(false);
        QVERIFY(fresh.shell->showWelcome());
        // The home page exists already while the welcome is shown in front.
        QVERIFY(fresh.shell->home());
        ShellRig done(true);
        QVERIFY(!done.shell->showWelcome());
        QVERIFY(!done.shell->welcome());

        // Attached before finish(), so the one change from shown to hidden is caught.
        QSignalSpy switched(fresh.shell, &AppShellViewModel::showWelcomeChanged);
        WelcomeViewModel& welcome = fresh.welcome();
        welcome.finish();
        QVERIFY(runUntil([&] { return !fresh.shell->showWelcome(); }, 2000));
        QCOMPARE(fresh.fakes.welcomeStores, 1);
        QCOMPARE(switched.count(), 1);
        QVERIFY(!fresh.snackbars.state());
    }

    // A store that cannot be written leaves the welcome shown, ready to try again, and says why.
    void aFailedFinishIsToastedAndTheWelcomeStays() {
        ShellRig rig(false);
        rig.fakes.storeError = "Cannot create /home/user/.local/share/plovaxen: Permission denied";
        WelcomeViewModel& welcome = rig.welcome();
        welcome.finish();
        QVERIFY(runUntil([&] { return rig.snackbars.state().has_value(); }, 2000));
        // The toast carries the store's own message unchanged, path included.
        QCOMPARE(rig.snackbars.state()->text, QString::fromStdString(*rig.fakes.storeError));
        QCOMPARE(rig.snackbars.state()->type, SnackbarType::error);
        QVERIFY(rig.shell->showWelcome());
        // Must be false again, since finish() does nothing while a finish is running and the retry
        // below would be lost.
        QVERIFY(!welcome.finishing());

        rig.fakes.storeError.reset();
        welcome.finish();
        QVERIFY(runUntil([&] { return !rig.shell->showWelcome(); }, 2000));
        // The failed attempt is counted too: one failure and one success make 2.
        QCOMPARE(rig.fakes.welcomeStores, 2);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
PLOVAXEN_TEST(TestWelcomePage)
#include "tst_welcome_page.moc"
