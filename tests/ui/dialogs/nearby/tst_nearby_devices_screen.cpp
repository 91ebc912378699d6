/*
 * Shows the nearby-devices dialog in a real window and checks that keyboard focus follows a
 * device, not a position in the list. The scene's make function creates the world and opens the
 * dialog; the test then replaces the device list twice and reads the name of the focused item
 * after each change. Warnings are caught from the start and must be none at the end.
 */
#include "CaughtWarnings.h"
#include "DeviceScreensWorld.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/dialogs/nearby/NearbyDevicesFlow.h"
#include "ui/navigation/SharedDialogs.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

Device unpaired(const QString& ip, const QString& fingerprint, const QString& alias) {
    return Device{.ip = ip, .port = 41286, .fingerprint = fingerprint, .alias = alias, .deviceType = DeviceType::windows};
}

}  // namespace

// The nearby-devices dialog on screen while devices come and go.
class TestNearbyDevicesScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFocusedRowKeepsTheFocusWhileDevicesComeAndGo() {
        CaughtWarnings warnings;
        GallerySession session({});
        DeviceScreensWorld* world = nullptr;
        // Declared outside the lambda, which fills both variables by reference while the scene
        // loads; holding the outcome here keeps it alive for the whole test.
        std::shared_ptr<TaskOutcome<bool>> shown;
        QVERIFY2(session.load({.name = QStringLiteral("nearby"),
                               .make = [&world, &shown](GalleryContext& context) {
                                   world = new DeviceScreensWorld(context);
                                   world->nearby.set(NearbyDevicesState{
                                       .devices = {unpaired("10.0.0.5", "e5", "Pixel 8"),
                                                   unpaired("10.0.0.6", "f6", "Den")}});
                                   shown = startTask(openNearbyDevices(world->services()));
                                   return GalleryScene{galleryDemo(QStringLiteral("CardsDemo")), {}};
                               }}),
                 qPrintable(session.error()));
        session.window().show();
        session.window().requestActivate();
        // Items get keyboard focus only in an active window, so the key press below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&session.window()));
        SceneDriver driver(session.window());

        // The first device has the focus at first; the user moves on to the second.
        QTRY_COMPARE(driver.focusedName(), QStringLiteral("Pixel 8"));
        driver.key(Qt::Key_Tab);
        QCOMPARE(driver.focusedName(), QStringLiteral("Den"));

        // Kitchen goes in at the front and moves Den from index 1 to 2. Focus kept by index would
        // land on Pixel 8.
        world->nearby.set(NearbyDevicesState{.devices = {unpaired("10.0.0.7", "a7", "Kitchen"),
                                                         unpaired("10.0.0.5", "e5", "Pixel 8"),
                                                         unpaired("10.0.0.6", "f6", "Den")}});
        QCOMPARE(driver.focusedName(), QStringLiteral("Den"));
        // Now Pixel 8 goes and Den moves back to index 1 under a new name. Its address and
        // fingerprint stay the same, so it still counts as the same device.
        world->nearby.set(NearbyDevicesState{.devices = {unpaired("10.0.0.7", "a7", "Kitchen"),
                                                         unpaired("10.0.0.6", "f6", "Den (renamed)")}});
        QCOMPARE(driver.focusedName(), QStringLiteral("Den (renamed)"));
        // Closed before the check, so that warnings raised by closing count too.
        session.navigator().closeAll();
        warnings.verifyNone();
    }
};

// Qt Quick reads this variable when it sets up rendering, so it has to be set before the first
// window; the software backend draws without a GPU.
PLOVAXEN_GUI_TEST(TestNearbyDevicesScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_nearby_devices_screen.moc"
