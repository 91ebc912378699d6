/*
 * Checks on a real X server where QtWindowPlacement centres a window and when it takes the
 * application window to be on top. For the second question the test plays the window manager: it
 * creates windows with the properties that tell their kinds apart, writes their order to
 * _NET_CLIENT_LIST_STACKING on the root window and then asks isOnTop(). The list is written after
 * the windows exist, since it holds their ids.
 */
#include "TestMain.h"
#include "platform/linux/QtWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <unistd.h>

#include "X11Fixture.h"

using namespace plovaxen;

// Runs on the X11 platform when there is an X display (with-xvfb.sh), so the top-most test
// meets a real X server; without one, only what needs no window manager runs.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private:
    bool onX11() const { return QGuiApplication::platformName() == "xcb"; }

private Q_SLOTS:
    void centresOnTheAvailableArea_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");  // on the 1280 x 800 screen of with-xvfb.sh
        QTest::newRow("even") << QSize(400, 300) << QPoint(440, 250);
        QTest::newRow("odd halves truncate") << QSize(401, 301) << QPoint(439, 249);
        // Halves are cut towards zero: (1280 - 1401) / 2 is -60.5 and gives -60, where rounding
        // down would give -61. An oversized window hangs over both sides evenly instead of being
        // pinned to the corner.
        QTest::newRow("wider than the screen") << QSize(1401, 900) << QPoint(-60, -50);
    }
    void centresOnTheAvailableArea() {
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        if (!onX11()) QSKIP("No X display (run under with-xvfb.sh)");
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 800));
        QWindow window;
        window.setGeometry(QRect(QPoint(10, 10), size));
        window.create();
        QtWindowPlacement placement;
        QVERIFY(placement.center(window));
        // The X server reports the move back asynchronously, so the position is polled.
        QTRY_COMPARE(window.framePosition(), expected);
    }

    void topMostFollowsTheStackingList_data() {
        QTest::addColumn<QString>("above");  // what lies above the application window
        QTest::addColumn<bool>("onTop");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("another program") << "other" << false;
        QTest::newRow("our own dialog") << "own" << true;
        QTest::newRow("a panel") << "dock" << true;
        QTest::newRow("the desktop") << "desktop" << true;
        QTest::newRow("a tool window") << "utility" << true;
        QTest::newRow("a minimised window") << "hidden" << true;
        QTest::newRow("a window off the taskbar") << "skipTaskbar" << true;
        QTest::newRow("an unmapped window") << "unmapped" << true;
        // The panel is passed over, but the window beneath it still counts.
        QTest::newRow("a panel, then another program") << "dock,other" << false;
    }
    void topMostFollowsTheStackingList() {
        QFETCH(QString, above);
        QFETCH(bool, onTop);
        if (!onX11()) QSKIP("No X display (run under with-xvfb.sh)");
        testing::X11Fixture x11;
        QVERIFY(x11.isValid());
        QWindow own;
        own.setGeometry(100, 100, 300, 200);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));

        // Another program's window below ours, so the rows that expect true also show that windows
        // lower in the list do not count.
        const Window below = x11.createWindow(QRect(0, 0, 50, 50));
        x11.setCardinal(below, "_NET_WM_PID", 1);
        std::vector<Window> stacking{below, Window(own.winId())};
        // Listed from the top down, stacked from the bottom up.
        const QStringList kinds = above.split(',', Qt::SkipEmptyParts);
        // For "dock,other" this adds other first and dock last, so the list reads below, own,
        // other, dock.
        for (auto kind = kinds.crbegin(); kind != kinds.crend(); ++kind) {
            // The rectangle covers our window completely (50 to 450 across against 100 to 400), so
            // a true answer comes from the kind of window and not from a missing overlap.
            const Window window = x11.createWindow(QRect(50, 50, 400, 300), *kind != "unmapped");
            x11.setCardinal(window, "_NET_WM_PID", *kind == "own" ? long(::getpid()) : 1);
            if (*kind == "dock") x11.setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
            if (*kind == "desktop") x11.setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
            if (*kind == "utility") x11.setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
            if (*kind == "hidden") x11.setAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"});
            if (*kind == "skipTaskbar") x11.setAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_SKIP_TASKBAR"});
            stacking.push_back(window);
        }
        x11.setWindows(x11.root(), "_NET_CLIENT_LIST_STACKING", stacking);
        QtWindowPlacement placement;
        QCOMPARE(placement.isOnTop(own), std::optional<bool>(onTop));

        // A hidden application window is never on top, whatever the list says.
        own.hide();
        QCOMPARE(placement.isOnTop(own), std::optional<bool>(false));
    }

    void withoutStackingListNothingIsOnTop() {
        if (!onX11()) QSKIP("No X display (run under with-xvfb.sh)");
        testing::X11Fixture x11;
        x11.deleteRootProperty("_NET_CLIENT_LIST_STACKING");
        QWindow own;
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        // A missing list has to give a definite false, not an empty optional.
        QCOMPARE(QtWindowPlacement().isOnTop(own), std::optional<bool>(false));
    }
};

// The test environment asks for the offscreen platform; with a display, X11 is the point.
PLOVAXEN_GUI_TEST(TestWindowPlacement, [] {
    // Qt picks its platform plugin when the application object is built, so the variable has to be
    // set before that; set later, it would change nothing and onX11() would stay false.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
})
#include "tst_window_placement.moc"
