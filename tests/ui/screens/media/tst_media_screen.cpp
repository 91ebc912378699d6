/*
 * Drives the media page in a real window with mouse and keyboard, over fake devices. Constructing
 * a Screen loads the page and shows the window; the tests then wait until it is active, act
 * through the driver, and change or read the fake world behind the page. That world is shared by
 * both sides: the page listens to its notifiers, and the tests set them to imitate devices coming
 * and going.
 */
#include "CaughtWarnings.h"
#include "GallerySession.h"
#include "MediaScreenWorld.h"
#include "SceneDriver.h"
#include "TestMain.h"

#include "ui/navigation/SharedDialogs.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace mediascreentest {

// The media tab on screen over fake devices.
struct Screen {
    GallerySession session{{}};
    // Takes the session's window, so the session has to be declared before it.
    SceneDriver driver{session.window()};
    // Set while the session loads the scene. It stays null if loading fails before the scene is
    // made.
    MediaScreenWorld* world = nullptr;

    Screen() {
        const bool loaded = session.load({.name = QStringLiteral("media"),
                                          .make = [this](GalleryContext& context) {
                                              world = new MediaScreenWorld(context.owner);
                                              world->seedDevices();
                                              return GalleryScene{screenView(QStringLiteral("MediaPage")),
                                                                  {{"model", QVariant::fromValue<QObject*>(
                                                                                 world->makePage(context.navigator,
                                                                                                 context.snackbars))}}};
                                          },
                                          .windowSize = {420, 720}});
        // A failed QVERIFY would only return from this constructor and let the test run on, so the
        // error is logged instead.
        if (!loaded) qWarning("%s", qPrintable(session.error()));
        session.window().show();
        session.window().requestActivate();
    }
};

}  // namespace mediascreentest

using namespace mediascreentest;

// The media tab driven as a person does.
class TestMediaScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pulled down and let go, the list springs back, and its spinner stays until the scan ends.
    void aPullsSpinnerStaysUntilTheScanEnds() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(QTest::qWaitForWindowActive(&screen.session.window()));
        CompletionSignal scan;
        // Set before the drag, since the scan starts as soon as the list is let go.
        screen.world->network.heldScans = &scan;
        QQuickItem* spinner = screen.driver.findType(QStringLiteral("CircularProgress"));
        QCOMPARE(spinner, nullptr);  // hidden

        // In a window of 420 by 720 the drag starts at (210, 240) and ends at y 540, still inside
        // the window.
        const QPoint middle(screen.session.window().width() / 2, screen.session.window().height() / 3);
        screen.driver.drag(middle, QPoint(0, 300), 20);
        QTRY_COMPARE(screen.world->network.scans, 1);
        // A fixed wait, not a poll: the spinner is also visible during the pull, so a poll would
        // succeed before the list had sprung back.
        QTest::qWait(1500);  // the list is back in place
        spinner = screen.driver.findType(QStringLiteral("CircularProgress"));
        QVERIFY(spinner);

        scan.complete();
        QTRY_VERIFY(!screen.driver.findType(QStringLiteral("CircularProgress")));
        warnings.verifyNone();
    }

    // Devices come and go while the filter menu is open: the row with the keyboard's focus keeps
    // it, also when the user toggles that row's type.
    void theFilterMenuKeepsItsFocusWhileDevicesComeAndGo() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(QTest::qWaitForWindowActive(&screen.session.window()));
        QTRY_VERIFY(screen.driver.find(QAccessible::Button, QStringLiteral("Filter devices")));
        screen.driver.click(screen.driver.find(QAccessible::Button, QStringLiteral("Filter devices")));
        QTRY_VERIFY(screen.driver.find(QAccessible::MenuItem, QStringLiteral("Windows")));
        // Gives the row focus as the Tab key would, without depending on how many rows come before
        // it.
        screen.driver.find(QAccessible::MenuItem, QStringLiteral("Windows"))->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Windows"));

        // Drops all nearby devices at once. The focus is compared right away, without polling, so
        // even a brief loss would show.
        screen.world->nearby.set(NearbyDevicesState{});
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Windows"));
        screen.world->seedDevices();
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Windows"));
        screen.driver.key(Qt::Key_Return);
        // The whole value is compared, so the key press must have toggled this one type and no
        // other.
        QTRY_COMPARE(screen.world->settings.state().hideDeviceTypes, 1 << int(DeviceType::windows));
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Windows"));
        screen.driver.key(Qt::Key_Escape);
        warnings.verifyNone();
    }
};

PLOVAXEN_GUI_TEST(TestMediaScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_media_screen.moc"
