/*
 * Follows a toast from the notifier, which holds the current one as its state, to the host, which
 * shows it and times it on a fake clock. Moving that clock by hand lets the tests look one
 * millisecond before and exactly at the end of a toast's time. The placement function is checked
 * on its own from a table of window widths. The remaining tests cover what raises toasts: copying
 * text from a route, and the sink that turns network toasts into snackbars.
 */
#include "FakeClock.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"
#include "ui/toasts/CopyTextWithNotice.h"
#include "ui/toasts/SnackbarHost.h"
#include "ui/toasts/SnackbarNotifier.h"
#include "ui/toasts/SnackbarPlacement.h"
#include "ui/toasts/SnackbarToastSink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// Toasts: one at a time, each for its full duration, dismissed by id, placed by the window's
// width; and the host's timer also for a toast raised before the host existed.
class TestSnackbars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An error stays two seconds longer than an info toast and is the one with an icon.
    void entriesByType_data() {
        QTest::addColumn<SnackbarType>("type");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("icon");
        QTest::newRow("info") << SnackbarType::info << 4 << QString();
        QTest::newRow("error") << SnackbarType::error << 6 << QStringLiteral("error");
    }
    void entriesByType() {
        QFETCH(SnackbarType, type);
        QFETCH(int, seconds);
        QFETCH(QString, icon);
        FakeClock clock;
        SnackbarNotifier notifier;
        SnackbarHost host(notifier, clock);
        const int id = notifier.showSnackbar(QStringLiteral("Server restarted"), SnackbarPosition::top, type);
        QVERIFY(host.shown());
        QCOMPARE(host.entryId(), id);
        QCOMPARE(host.text(), QStringLiteral("Server restarted"));
        QCOMPARE(host.isError(), type == SnackbarType::error);
        QCOMPARE(host.iconName(), icon);
        QVERIFY(host.atTop());
        QCOMPARE(notifier.state()->visible, true);

        // For an info toast this is 3999 ms, when it must still be shown; the single millisecond
        // that follows makes 4000 and ends it.
        clock.advance(Millis(seconds * 1000 - 1));
        QVERIFY(host.shown());
        clock.advance(Millis(1));
        QVERIFY(!host.shown());
        // Running out clears the notifier's state too, not just what the host displays.
        QCOMPARE(notifier.state(), std::nullopt);
    }

    void aNewToastReplacesTheShownOneAndGetsItsFullTime() {
        FakeClock clock;
        SnackbarNotifier notifier;
        SnackbarHost host(notifier, clock);
        const int first = notifier.showSnackbar(QStringLiteral("first"));
        clock.advance(Millis(3000));
        const int second = notifier.showSnackbar(QStringLiteral("second"));
        // Ids grow, so the id of a replaced toast cannot match a later one.
        QVERIFY(second > first);
        // The first toast's 4 s end here; its timer must not take the second one.
        clock.advance(Millis(1500));
        QCOMPARE(host.text(), QStringLiteral("second"));
        // The second toast started at 3000 ms and the clock now stands at 4500. Another 2499 gives
        // 6999, and one more gives 7000, which is its full 4 s.
        clock.advance(Millis(2499));
        QVERIFY(host.shown());
        clock.advance(Millis(1));
        QVERIFY(!host.shown());
        QCOMPARE(clock.activeTimers(), 0);
    }

    void dismissingByIdLeavesANewerToast() {
        FakeClock clock;
        SnackbarNotifier notifier;
        SnackbarHost host(notifier, clock);
        const int old = notifier.showSnackbar(QStringLiteral("old"));
        const int current = notifier.showSnackbar(QStringLiteral("current"));
        // Created after both toasts, so it counts nothing but what the dismissals cause.
        QSignalSpy changed(&host, &SnackbarHost::currentChanged);
        host.dismiss(old);
        QCOMPARE(host.entryId(), current);
        // A stale id must not even announce a change, as nothing on screen differs.
        QCOMPARE(changed.size(), 0);
        host.dismiss(current);
        QVERIFY(!host.shown());
        // The clock has not moved in this test, so a count of 0 means the timers of both toasts
        // were cancelled and did not simply run out.
        QCOMPARE(clock.activeTimers(), 0);
    }

    // A toast raised before the window's host subscribed (the server's notices at start-up) ends
    // after its time like any other.
    void toastRaisedBeforeTheHostStillEnds() {
        FakeClock clock;
        SnackbarNotifier notifier;
        notifier.showSnackbar(QStringLiteral("Network port changed"), SnackbarPosition::bottom, SnackbarType::error);
        // The host gets no change signal for this toast, so it has to take up the notifier's
        // present state, timer included, when it is built.
        SnackbarHost host(notifier, clock);
        QVERIFY(host.shown());
        // An error's 6 s. The clock stands still between the toast and the host, so the figure is
        // the same counted from either.
        clock.advance(Millis(6000));
        QVERIFY(!host.shown());
    }

    // Toasts are centred and at most 500 wide: 699 gives x = (699 - 500) / 2 = 99.5. The first two
    // rows sit on either side of the limit at 700, where the bottom margin drops from 50 to 22.
    void placementByWindowWidth_data() {
        QTest::addColumn<SnackbarPosition>("position");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("toastWidth");
        QTest::addColumn<qreal>("floatingClearance");
        QTest::addColumn<qreal>("edgeMargin");
        // The window has 20 of padding at the top and 10 at the bottom.
        QTest::newRow("bottom, 699 wide: narrow") << SnackbarPosition::bottom << 699.0 << 99.5 << 500.0 << 0.0 << 50.0;
        QTest::newRow("bottom, 700 wide") << SnackbarPosition::bottom << 700.0 << 100.0 << 500.0 << 0.0 << 22.0;
        // Too narrow for 500, so the toast keeps 12 free on each side: 400 - 24 = 376.
        QTest::newRow("top, narrow") << SnackbarPosition::top << 400.0 << 12.0 << 376.0 << 0.0 << 68.0;
        // Centred again, (1200 - 500) / 2 = 350. The margin of 32 is 12 more than the top padding
        // of 20, just as 22 at the bottom is 12 more than 10.
        QTest::newRow("top, wide") << SnackbarPosition::top << 1200.0 << 350.0 << 500.0 << 0.0 << 32.0;
        // A floating button 72 up from the bottom edge (56 high, 16 off it): bottom toasts float
        // 12 above it; top toasts do not care.
        QTest::newRow("bottom, wide, over a floating button")
            << SnackbarPosition::bottom << 800.0 << 150.0 << 500.0 << 72.0 << 84.0;
        // 152 + 12 = 164. The clearance is measured from the window's edge, so the bottom padding
        // is not added again.
        QTest::newRow("bottom, narrow, over a floating button above the bar")
            << SnackbarPosition::bottom << 400.0 << 12.0 << 376.0 << 152.0 << 164.0;
        // Here 20 + 12 = 32 would be less than the usual 50, and the larger of the two counts: a
        // button can raise a toast but never lower it.
        QTest::newRow("bottom, a low button under the usual margin")
            << SnackbarPosition::bottom << 400.0 << 12.0 << 376.0 << 20.0 << 50.0;
        QTest::newRow("top, wide, over a floating button")
            << SnackbarPosition::top << 1200.0 << 350.0 << 500.0 << 72.0 << 32.0;
    }
    void placementByWindowWidth() {
        QFETCH(SnackbarPosition, position);
        QFETCH(qreal, width);
        QFETCH(qreal, x);
        QFETCH(qreal, toastWidth);
        QFETCH(qreal, floatingClearance);
        QFETCH(qreal, edgeMargin);
        // The 20 and 10 are the top and bottom padding on which the expected margins in the table
        // rest.
        const SnackbarPlacement placement = snackbarPlacement(position, width, 20, 10, floatingClearance);
        QCOMPARE(placement.width, toastWidth);
        QCOMPARE(placement.x, x);
        QCOMPARE(placement.edgeMargin, edgeMargin);
        QCOMPARE(placement.atTop, position == SnackbarPosition::top);
    }

    void copyingClosesOnlyTheRouteThatOfferedIt() {
        FakeClock clock;
        Navigator navigator(clock);
        SnackbarNotifier notifier;
        const RouteResult details = navigator.openSheet(QUrl(QStringLiteral("qrc:/test/Details.qml")));
        // A second route lies above the one that offers the text, so closing whatever is on top
        // would close the wrong one.
        const RouteResult above = navigator.openDialog(QUrl(QStringLiteral("qrc:/test/Other.qml")));
        // The route is named by its id, which is how the sheet can close from beneath the dialog.
        copyTextWithNotice(QStringLiteral("https://example.org/a"), notifier, navigator, details.routeId());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.org/a"));
        QCOMPARE(notifier.state()->text, QStringLiteral("Copied to clipboard"));
        QVERIFY(!navigator.isOpen(details.routeId()));
        QVERIFY(navigator.isOpen(above.routeId()));

        // Once its route has gone, a copy only copies.
        notifier.dismiss(notifier.state()->id);
        copyTextWithNotice(QStringLiteral("192.168.0.7"), notifier, navigator, details.routeId());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("192.168.0.7"));
        // The first notice was dismissed just before, so an empty state proves that the second
        // copy raised none.
        QCOMPARE(notifier.state(), std::nullopt);
        QVERIFY(navigator.isOpen(above.routeId()));
    }

    // Works without a host: the notifier's state alone shows what the sink made of each toast, and
    // the second toast replaces the first there.
    void networkToastsBecomeSnackbars() {
        SnackbarNotifier notifier;
        SnackbarToastSink sink(notifier);
        sink.showToast(QStringLiteral("Paired with Office"), ToastType::info);
        QCOMPARE(notifier.state()->type, SnackbarType::info);
        sink.showToast(QStringLiteral("Office: Pairing request declined"), ToastType::error);
        QCOMPARE(notifier.state()->type, SnackbarType::error);
        QCOMPARE(notifier.state()->position, SnackbarPosition::bottom);
        QCOMPARE(notifier.state()->text, QStringLiteral("Office: Pairing request declined"));
    }
};

PLOVAXEN_GUI_TEST(TestSnackbars)
#include "tst_snackbars.moc"
