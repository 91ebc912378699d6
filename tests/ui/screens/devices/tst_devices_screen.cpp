#include "CaughtWarnings.h"
#include "DeviceScreensWorld.h"
#include "FakeDeviceNetwork.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/devices/DevicesViewModel.h"
#include "ui/screens/media/MediaViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace devicesscreentest {

const QString kMove = QStringLiteral("Move ");

// The devices tab on screen over a store of `count` paired computers named "PC 1", "PC 2" ...,
// all of them nearby, so that the media tab shows each as a card.
struct Screen {
    GallerySession session{{}};
    SceneDriver driver{session.window()};
    DeviceScreensWorld* world = nullptr;
    DevicesViewModel* model = nullptr;
    FakeDeviceNetwork mediaNetwork;
    std::unique_ptr<MediaViewModel> media;

    explicit Screen(int count, QSize windowSize = {800, 640}) {
        const bool loaded = session.load({.name = QStringLiteral("devices"),
                                          .make = [this, count](GalleryContext& context) {
                                              world = new DeviceScreensWorld(context);
                                              NearbyDevicesState nearby;
                                              for (int i = 1; i <= count; ++i) {
                                                  const QString fingerprint = QStringLiteral("f%1").arg(i);
                                                  const QString name = QStringLiteral("PC %1").arg(i);
                                                  waitForTask(world->paired.upsert(PairedDevice{
                                                      .id = "id-" + fingerprint, .fingerprint = fingerprint,
                                                      .ip = QStringLiteral("10.0.0.%1").arg(i), .port = 41286,
                                                      .alias = name, .deviceType = DeviceType::windows,
                                                      .pairId = "p-" + fingerprint}));
                                                  nearby.devices.append(Device{.ip = QStringLiteral("10.0.0.%1").arg(i),
                                                                               .port = 41286, .fingerprint = fingerprint,
                                                                               .alias = name,
                                                                               .deviceType = DeviceType::windows});
                                              }
                                              world->nearby.set(nearby);
                                              model = new DevicesViewModel(world->services(), world);
                                              return GalleryScene{screenView(QStringLiteral("DevicesPage")),
                                                                  {{"model", QVariant::fromValue<QObject*>(model)}}};
                                          },
                                          .windowSize = windowSize});
        if (!loaded) qWarning("%s", qPrintable(session.error()));
        media = std::make_unique<MediaViewModel>(MediaViewModel::Parts{
            .pairedDevices = world->paired,
            .settings = world->settings,
            .localDevice = world->local,
            .nearbyDevices = world->nearby,
            .network = mediaNetwork,
            .snackbars = session.snackbars(),
            .toggleHiddenDeviceType = [](DeviceType) -> QCoro::Task<> { co_return; },
            .openRemoteControl = [](RemoteControlViewModel::Target) {},
        });
        session.window().show();
        session.window().requestActivate();
    }

    QList<QQuickItem*> grips() const {
        QList<QQuickItem*> buttons = driver.findAll(QAccessible::Button);
        buttons.removeIf([](QQuickItem* item) { return !SceneDriver::nameOf(item).startsWith(kMove); });
        return buttons;
    }
    // Lets the rows' move animations end.
    static void settle() { QTest::qWait(400); }

    // What each place shows, top to bottom, as device names.
    QStringList onScreen() const {
        QStringList names;
        for (QQuickItem* grip : grips()) names.append(SceneDriver::nameOf(grip).mid(kMove.size()));
        return names;
    }
    QStringList stored() const { return namesOf(world->paired.state()); }
    QStringList afterRestart() const { return namesOf(PairedDevicesNotifier(world->reopen()).state()); }
    QStringList mediaCards() const {
        QStringList names;
        for (const MediaCard& card : media->shownCards())
            if (!card.thisDevice) names.append(card.title);
        return names;
    }
    static QStringList namesOf(const QList<PairedDevice>& list) {
        QStringList names;
        for (const PairedDevice& entry : list) names.append(entry.alias);
        return names;
    }

    QQuickItem* grip(const QString& device) const { return driver.find(QAccessible::Button, kMove + device); }
    QQuickItem* list() const { return driver.findType(QStringLiteral("ItemListView")); }

    // The list, scrolled to its end once every row is in it; null when it is not there.
    QQuickItem* scrolledToTheEnd() {
        QQuickItem* shown = QTest::qWaitForWindowExposed(&session.window()) ? list() : nullptr;
        if (!shown || !QTest::qWaitFor([&] { return shown->property("count").toInt() == int(world->paired.state().size()); }))
            return nullptr;
        QMetaObject::invokeMethod(shown, "positionViewAtEnd");
        const QString last = world->paired.state().last().alias;
        return QTest::qWaitFor([&] { return grip(last) != nullptr; }) ? shown : nullptr;
    }

    // Drags `device` by its grip so that the row's middle ends `past` pixels beyond the middle of
    // the row of `onto` (negative: above it).
    void dragOnto(const QString& device, const QString& onto, int past) {
        const QPoint from = driver.centreOf(grip(device));
        const QPoint to = driver.centreOf(grip(onto));
        driver.drag(from, QPoint(0, to.y() - from.y() + past));
    }
};

// "PC <n>" for each number, in order.
QStringList pcs(std::initializer_list<int> numbers) {
    QStringList names;
    for (const int n : numbers) names << QStringLiteral("PC %1").arg(n);
    return names;
}

// The order as the screen shows it, as it is stored, as the media tab shows it and as the next
// start reads it agree.
#define COMPARE_EVERYWHERE(screen, expected)                 \
    do {                                                     \
        QTRY_COMPARE((screen).onScreen(), expected);         \
        (screen).settle();                                   \
        QCOMPARE((screen).stored(), expected);               \
        QCOMPARE((screen).mediaCards(), expected);           \
        QCOMPARE((screen).afterRestart(), expected);         \
    } while (false)

}  // namespace devicesscreentest

using namespace devicesscreentest;

// The devices tab driven as a person does: rows dragged by their grips and moved with the
// keyboard, and the order each move leaves behind.
class TestDevicesScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachDragIsStoredAndShownEverywhere() {
        CaughtWarnings warnings;
        Screen screen(4);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.session.window()));
        QTRY_COMPARE(screen.onScreen(), pcs({1, 2, 3, 4}));

        // The last row to the top, then the second row below the third: each drop stores the
        // row that was dragged, where it was dropped.
        screen.dragOnto(QStringLiteral("PC 4"), QStringLiteral("PC 1"), -10);
        COMPARE_EVERYWHERE(screen, pcs({4, 1, 2, 3}));
        screen.dragOnto(QStringLiteral("PC 1"), QStringLiteral("PC 2"), 10);
        COMPARE_EVERYWHERE(screen, pcs({4, 2, 1, 3}));
        warnings.verifyNone();
    }

    void keyboardMovesKeepTheFocusOnTheMovedGrip() {
        CaughtWarnings warnings;
        Screen screen(3);
        QVERIFY(QTest::qWaitForWindowActive(&screen.session.window()));
        QTRY_VERIFY(screen.grip(QStringLiteral("PC 1")));
        screen.grip(QStringLiteral("PC 1"))->forceActiveFocus(Qt::TabFocusReason);

        screen.driver.key(Qt::Key_Down, Qt::ControlModifier);
        COMPARE_EVERYWHERE(screen, pcs({2, 1, 3}));
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Move PC 1"));
        screen.driver.key(Qt::Key_Down, Qt::ControlModifier);
        COMPARE_EVERYWHERE(screen, pcs({2, 3, 1}));
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Move PC 1"));
        screen.driver.key(Qt::Key_Down, Qt::ControlModifier);  // already last
        screen.driver.key(Qt::Key_Up, Qt::ControlModifier);
        COMPARE_EVERYWHERE(screen, pcs({2, 1, 3}));
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Move PC 1"));
        warnings.verifyNone();
    }

    // A held Ctrl+Up repeats faster than the store writes: each repeat moves the row one more
    // place, from where the one before put it. A drop followed at once by a key press on the
    // dropped row's grip moves it on from where it was dropped.
    void quickMovesEachCount() {
        CaughtWarnings warnings;
        Screen screen(3);
        QVERIFY(QTest::qWaitForWindowActive(&screen.session.window()));
        QTRY_VERIFY(screen.grip(QStringLiteral("PC 3")));
        screen.grip(QStringLiteral("PC 3"))->forceActiveFocus(Qt::TabFocusReason);

        screen.driver.key(Qt::Key_Up, Qt::ControlModifier);
        screen.driver.key(Qt::Key_Up, Qt::ControlModifier);
        COMPARE_EVERYWHERE(screen, pcs({3, 1, 2}));
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Move PC 3"));

        screen.dragOnto(QStringLiteral("PC 2"), QStringLiteral("PC 3"), -10);
        screen.grip(QStringLiteral("PC 2"))->forceActiveFocus(Qt::TabFocusReason);
        screen.driver.key(Qt::Key_Down, Qt::ControlModifier);
        COMPARE_EVERYWHERE(screen, pcs({3, 2, 1}));
        warnings.verifyNone();
    }

    // Far down a list longer than the window, a drop lands where the pointer is: the rows
    // scrolled out of sight above count too.
    void aDropInAScrolledListLandsUnderThePointer() {
        CaughtWarnings warnings;
        Screen screen(14, {420, 480});
        QVERIFY(screen.scrolledToTheEnd());
        QTRY_VERIFY(screen.grip(QStringLiteral("PC 12")));

        screen.dragOnto(QStringLiteral("PC 14"), QStringLiteral("PC 12"), -10);
        const QStringList expected = pcs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 12, 13});
        QTRY_COMPARE(screen.stored(), expected);
        QCOMPARE(screen.mediaCards(), expected);
        QTRY_COMPARE(screen.afterRestart(), expected);
        warnings.verifyNone();
    }

    // Held near the top edge, a dragged row scrolls the list up to its start and lands first.
    void aRowHeldNearTheEdgeScrollsTheList() {
        CaughtWarnings warnings;
        Screen screen(14, {420, 480});
        QQuickItem* list = screen.scrolledToTheEnd();
        QVERIFY(list);
        const qreal top = list->property("originY").toReal();
        QVERIFY(list->property("contentY").toReal() > top);

        const QPoint from = screen.driver.centreOf(screen.grip(QStringLiteral("PC 14")));
        const QPoint nearTop = list->mapToScene(QPointF(0, 12)).toPoint();
        screen.driver.drag(from, QPoint(0, nearTop.y() - from.y()), 12, /*hold=*/true);
        QTRY_COMPARE_WITH_TIMEOUT(list->property("contentY").toReal(), top, 10000);
        screen.driver.release();

        const QStringList expected = pcs({14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        QTRY_COMPARE(screen.stored(), expected);
        QTRY_COMPARE(screen.afterRestart(), expected);
        warnings.verifyNone();
    }

    // A grip is a button named after what it does; Tab reaches it only while there is a row to
    // move it past.
    void gripsAreNamedButtonsReachedByTabOnlyWhereTheyHelp() {
        CaughtWarnings warnings;
        Screen screen(2);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.session.window()));
        QTRY_COMPARE(screen.grips().size(), 2);
        QQuickItem* grip = screen.grip(QStringLiteral("PC 2"));
        QVERIFY(grip);
        QVERIFY(grip->activeFocusOnTab());

        screen.world->paired.removeWhere(QStringLiteral("f1"));
        QTRY_COMPARE(screen.onScreen(), QStringList{"PC 2"});
        QVERIFY(!screen.grip(QStringLiteral("PC 2"))->activeFocusOnTab());
        warnings.verifyNone();
    }
};

PLOVAXEN_GUI_TEST(TestDevicesScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_devices_screen.moc"
