/*
 * Runs the devices tab's view model against a temporary store, a recording fake network and a
 * navigator whose routes the tests close by hand. A test calls a method of the model, answers the
 * dialog that lands on top of the navigator, then compares the stored list, the recorded network
 * calls or the toast. The results arrive after the call returns, so most checks poll with
 * QTRY_COMPARE. Each test, and each data row, builds its own Rig, so no stored device or recorded
 * call carries over.
 */
#include "FakeClock.h"
#include "DeviceScreenFakes.h"
#include "NavigatorProbe.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/dialogs/editDevice/EditDeviceViewModel.h"
#include "ui/screens/devices/DevicesViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace devicestabtest {

PairedDevice paired(const QString& fingerprint, const QString& alias, const QString& ip = QStringLiteral("10.0.0.9")) {
    // The id is derived from the fingerprint, "aa" giving "id-aa", so entries with different
    // fingerprints cannot share an id.
    return PairedDevice{.id = "id-" + fingerprint, .fingerprint = fingerprint, .ip = ip, .port = 41286, .alias = alias,
                        .deviceType = DeviceType::windows};
}

// Keeps the list's order, so comparing the result checks positions as well as membership.
QStringList fingerprintsOf(const QList<PairedDevice>& list) {
    QStringList fingerprints;
    for (const PairedDevice& entry : list) fingerprints.append(entry.fingerprint);
    return fingerprints;
}

// The tab over a store of its own, with a fake network and a navigator nobody draws.
struct Rig {
    // Members are built in this order and destroyed in reverse. The persistence comes from the
    // store, both notifiers take the persistence, and the model is wired to nearly everything
    // above it. It must therefore stay last, so that it is gone before the objects it works with.
    TempStore store;
    std::shared_ptr<PersistenceService> persistence = store.load();
    SettingsNotifier settings{persistence};
    PairedDevicesNotifier pairedDevices{persistence};
    ValueNotifier<Device> local{Device{.ip = "10.0.0.2", .port = 41286, .alias = "Studio"}};
    ValueNotifier<NearbyDevicesState> nearby;
    FakeDeviceCalls network;
    FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier toasts;
    DevicesViewModel model{network.wire(DeviceScreenServices{pairedDevices, settings, local, nearby, navigator, &toasts})};

    Rig() {
        // Each upsert is waited for before the next one starts, which fixes the starting order as
        // aa, bb, cc. Tests rely on it, for example by reading bb at index 1.
        for (const PairedDevice& entry : {paired("aa", "Living room"), paired("bb", "Office"), paired("cc", "Den")})
            QCoro::waitFor(pairedDevices.upsert(entry));
    }
};

}  // namespace devicestabtest

using namespace devicestabtest;

// The devices tab: reordering by fingerprint, editing with its message to the peer, deleting
// after a confirmation, and renaming this device with its server restart.
class TestDevicesTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reorderFindsTheDroppedEntryByFingerprint() {
        Rig rig;
        QCOMPARE(rig.model.devices().size(), 3);
        // The last row dragged to the top.
        rig.model.moveDevice(QStringLiteral("cc"), 0);
        // "cc" leaves index 2 and enters at 0, pushing aa and bb down by one. The wait is needed
        // because moveDevice hands back no task to wait for.
        QTRY_COMPARE(fingerprintsOf(rig.pairedDevices.state()), (QStringList{"cc", "aa", "bb"}));
        // A pairing lands while a row is held: the drop still moves the row that was dragged.
        QCoro::waitFor(rig.pairedDevices.upsert(paired("dd", "Kitchen")));
        // The new entry joins at the end, giving cc, aa, bb, dd, and this move makes it dd, cc,
        // aa, bb. Row bb has thus gone from index 2 to 3 since the last check, so only its
        // fingerprint still finds it.
        QCoro::waitFor(rig.pairedDevices.move(QStringLiteral("dd"), 0));
        rig.model.moveDevice(QStringLiteral("bb"), 1);
        QTRY_COMPARE(fingerprintsOf(rig.pairedDevices.state()), (QStringList{"dd", "bb", "cc", "aa"}));
        // Gone meanwhile, or dropped beyond the end.
        rig.model.moveDevice(QStringLiteral("zz"), 0);
        // Index 99 in a list of four is taken as the end, so dd goes from first to last. The
        // unknown "zz" before it must change nothing, which the same comparison proves.
        rig.model.moveDevice(QStringLiteral("dd"), 99);
        QTRY_COMPARE(fingerprintsOf(rig.pairedDevices.state()), (QStringList{"bb", "cc", "aa", "dd"}));
        // The model's own list must follow the store: bb now leads, and its alias is Office.
        QCOMPARE(rig.model.devices().first().toMap().value("name").toString(), QStringLiteral("Office"));
    }

    // QtTest runs editing() once for each row. Values are streamed in the order of the columns and
    // must have the column's exact type.
    void editing_data() {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("volumeOff");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<bool>("foundAtStoredAddress");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("only the name: nothing sent") << true << false << true << true << QStringList{};
        QTest::newRow("a right, nearby: a forced hello")
            << false << true << true << true << QStringList{"hello 10.0.0.50:41286 bb"};
        // The look-up asks at the stored address, and the hello then goes to the address in its
        // answer, 10.0.0.77.
        QTest::newRow("a right, not nearby: probed first")
            << false << true << false << true
            << QStringList{"look up 10.0.0.9:41286 bb", "hello 10.0.0.77:41286 bb"};
        QTest::newRow("a right, not found: stored only")
            << false << true << false << false << QStringList{"look up 10.0.0.9:41286 bb"};
    }
    void editing() {
        QFETCH(bool, rename);
        QFETCH(bool, volumeOff);
        QFETCH(bool, nearby);
        QFETCH(bool, foundAtStoredAddress);
        QFETCH(QStringList, calls);
        Rig rig;
        // The fingerprint is in capitals here while the stored one is "bb", so the row passes only
        // if the two are matched without regard to case.
        if (nearby)
            rig.nearby.set(NearbyDevicesState{.devices = {Device{.ip = "10.0.0.50", .port = 41286, .fingerprint = "BB"}}});
        if (foundAtStoredAddress)
            rig.network.lookUpAnswer = Device{.ip = "10.0.0.77", .port = 41286, .fingerprint = "bb"};

        rig.model.editDevice(QStringLiteral("bb"));
        auto* dialog = topModel<EditDeviceViewModel>(rig.navigator);
        QVERIFY(dialog);
        if (rename) {
            dialog->startEditingName();
            dialog->setNameText(QStringLiteral("Back office"));
        }
        // Permission 1 is the volume right, as the check of allowVolume below shows.
        if (volumeOff) dialog->setPermission(1, false);
        // Closing with true confirms the dialog; dismissing it, as in the next test, drops the
        // edit.
        topRoute(rig.navigator)->close(true);
        settle();

        // Stored first (the store's worker writes it), then the peer is told.
        QTRY_COMPARE(rig.pairedDevices.state().at(1).editedAlias.has_value(), rename);
        QTRY_COMPARE(rig.pairedDevices.state().at(1).allowVolume, !volumeOff);
        QTRY_COMPARE(rig.network.calls, calls);
    }

    void cancellingAnEditStoresNothing() {
        Rig rig;
        // A copy, not a reference: a reference could follow the notifier's state and make the last
        // comparison compare the list with itself.
        const QList<PairedDevice> before = rig.pairedDevices.state();
        rig.model.editDevice(QStringLiteral("aa"));
        topModel<EditDeviceViewModel>(rig.navigator)->setPermission(0, false);
        topRoute(rig.navigator)->dismiss();
        settle();
        QCOMPARE(rig.pairedDevices.state(), before);
    }

    void deletingAsksFirst() {
        Rig rig;
        rig.model.deleteDevice(QStringLiteral("bb"));
        Route* question = topRoute(rig.navigator);
        QVERIFY(question);
        // The title carries the alias, not the fingerprint the model was called with.
        QCOMPARE(question->properties().value("title").toString(), QStringLiteral("Delete Office?"));
        question->dismiss();
        settle();
        QCOMPARE(rig.pairedDevices.state().size(), 3);

        // The first question was dismissed, so deleting has to ask again before this second one
        // can be confirmed.
        rig.model.deleteDevice(QStringLiteral("bb"));
        topRoute(rig.navigator)->close(true);
        QTRY_COMPARE(fingerprintsOf(rig.pairedDevices.state()), (QStringList{"aa", "cc"}));
    }

    // A rename restarts the server and looks for the nearby devices afresh, as a new name in the
    // settings does. A server that does not come up says so in its own words; a failure after it
    // came up is not told as one of the server.
    void renaming_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("restartError");
        QTest::addColumn<QString>("multicastError");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("errorToast");
        // The full sequence in its required order. Rows that fail midway expect a leading part of
        // it.
        const QStringList rediscovery{"restart Den", "reset nearby", "restart multicast", "scan skip-sweep"};
        QTest::newRow("the same name") << "My Device" << "" << "" << QStringList{} << "My Device" << "";
        QTest::newRow("empty") << "" << "" << "" << QStringList{} << "My Device" << "";
        QTest::newRow("a new name") << "Den" << "" << "" << rediscovery << "Den" << "";
        // The name is stored even though the restart fails. The sequence stops after its first
        // step, and the toast is a fixed sentence instead of the error's text.
        QTest::newRow("the server does not restart")
            << "Den" << "Port 41286 is in use" << "" << QStringList{"restart Den"} << "Den"
            << "The new name is saved, but the server could not restart with it.";
        // first(3) leaves out the scan, since the failure comes at "restart multicast". Here the
        // toast shows the error's own text, because the server did come up.
        QTest::newRow("the listener does not restart")
            << "Den" << "" << "No multicast route" << rediscovery.first(3) << "Den" << "No multicast route";
    }
    void renaming() {
        QFETCH(QString, typed);
        QFETCH(QString, restartError);
        QFETCH(QString, multicastError);
        QFETCH(QStringList, calls);
        QFETCH(QString, storedName);
        QFETCH(QString, errorToast);
        Rig rig;
        QCoro::waitFor(rig.settings.setDeviceName(QStringLiteral("My Device")));
        rig.network.restartAnswer = ServerState{.alias = "Den", .port = 41286};
        // An error is planted only when the row names one; otherwise the fake restart gives the
        // answer set above.
        if (!restartError.isEmpty()) rig.network.restartError = restartError.toStdString();
        if (!multicastError.isEmpty()) rig.network.multicastError = multicastError.toStdString();

        rig.model.renameThisDevice();
        Route* question = topRoute(rig.navigator);
        QVERIFY(question);
        QCOMPARE(question->properties().value("initialText").toString(), QStringLiteral("My Device"));
        question->close(typed);
        settle();

        QTRY_COMPARE(rig.network.calls, calls);
        QTRY_COMPARE(rig.settings.state().deviceName, storedName);
        const std::optional<SnackbarEntry>& toast = rig.toasts.state();
        // Only a toast of type error counts. A toast of another type, or none, is read as no error
        // text, so rows without a failure need no case of their own.
        QCOMPARE(toast && toast->type == SnackbarType::error ? toast->text : QString(), errorToast);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it, or its
// meta-object code is missing at link time.
PLOVAXEN_TEST(TestDevicesTab)
#include "tst_devices_tab.moc"
