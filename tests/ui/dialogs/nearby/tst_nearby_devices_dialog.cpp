/*
 * Runs the nearby-devices dialog and the add-device dialog through their view models, with a fake
 * network that records each call as text. Rig wires real settings and pairing notifiers to that
 * network and opens the dialog through a Navigator. The tests then act on the model on top of the
 * navigator, call settle() to let started work finish, and compare the recorded calls and the
 * route left on top. The order of the recorded calls is part of what is checked.
 */
#include "FakeClock.h"
#include "DeviceScreenFakes.h"
#include "NavigatorProbe.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/dialogs/addDevice/AddDeviceViewModel.h"
#include "ui/dialogs/nearby/NearbyDevicesFlow.h"
#include "ui/dialogs/nearby/NearbyDevicesViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace nearbydevicestest {

Device nearbyDevice(const QString& ip, const QString& fingerprint, const QString& alias, DeviceType type) {
    return Device{.ip = ip, .port = 41286, .fingerprint = fingerprint, .alias = alias, .deviceType = type};
}

// Members are initialised in the order they are declared, and later ones are built from earlier
// ones: persistence needs store, the notifiers need persistence, navigator needs clock, and
// services needs nearly all of them. Moving a member up can make it use one that isn't built yet.
struct Rig {
    TempStore store;
    std::shared_ptr<PersistenceService> persistence = store.load();
    SettingsNotifier settings{persistence};
    PairedDevicesNotifier pairedDevices{persistence};
    ValueNotifier<Device> local;
    ValueNotifier<NearbyDevicesState> nearby;
    FakeDeviceCalls network;
    FakeClock clock;
    Navigator navigator{clock};
    DeviceScreenServices services = network.wire(DeviceScreenServices{pairedDevices, settings, local, nearby, navigator});

    Rig() {
        // Blocks until the entry is stored, so the dialog opens with "aa" already paired.
        QCoro::waitFor(pairedDevices.upsert(PairedDevice{.id = "1", .fingerprint = "aa", .ip = "10.0.0.3", .alias = "Office"}));
        // Two of the four share the paired fingerprint, once as "aa" and once as "AA", which
        // leaves Pixel and Studio to be listed.
        nearby.set(NearbyDevicesState{.devices = {nearbyDevice("10.0.0.3", "aa", "Office", DeviceType::windows),
                                                  nearbyDevice("10.0.0.4", "AA", "Office again", DeviceType::windows),
                                                  nearbyDevice("10.0.0.5", "cc", "Pixel", DeviceType::android),
                                                  nearbyDevice("10.0.0.6", "dd", "Studio", DeviceType::mac)}});
    }

    NearbyDevicesViewModel* open() {
        // The returned task isn't awaited here; the dialog's model is read from the navigator
        // right after the call.
        openNearbyDevices(services);
        return topModel<NearbyDevicesViewModel>(navigator);
    }
};

}  // namespace nearbydevicestest

using namespace nearbydevicestest;

// The nearby-devices dialog and the add-device dialog it leads to.
class TestNearbyDevicesDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheUnpairedOnes() {
        Rig rig;
        NearbyDevicesViewModel* dialog = rig.open();
        QVERIFY(dialog);
        // Paired means that fingerprint in any letter case; an Android device is listed here too.
        QStringList names;
        for (const NearbyDeviceRow& row : dialog->rows()) names.append(row.name);
        QCOMPARE(names, (QStringList{"Pixel", "Studio"}));

        dialog->shown();
        dialog->shown();
        dialog->scan();
        // Two calls of shown() give a single "scan", so showing the dialog again doesn't search
        // again; scan() does, and is recorded as forced.
        QCOMPARE(rig.network.calls, (QStringList{"scan", "scan forced"}));

        // A tap closes the dialog and asks at once, without a confirmation.
        dialog->pair(QStringLiteral("10.0.0.5"));
        settle();
        QCOMPARE(topRoute(rig.navigator), nullptr);
        QCOMPARE(rig.network.calls.last(), QStringLiteral("pair Pixel"));
    }

    void everythingPairedStillOffersTheAddress() {
        Rig rig;
        // Replaces the four devices set by the constructor, leaving only the paired one.
        rig.nearby.set(NearbyDevicesState{.devices = {nearbyDevice("10.0.0.3", "aa", "Office", DeviceType::windows)}});
        NearbyDevicesViewModel* dialog = rig.open();
        QVERIFY(dialog->rows().empty());
        QCOMPARE(dialog->emptyText(), QStringLiteral("No unpaired devices"));
        dialog->addByAddress();
        settle();
        QVERIFY(topModel<AddDeviceViewModel>(rig.navigator));
    }

    void addingByAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("stillOpen");
        // Blanks alone do nothing: no call, no error, and the dialog stays open.
        QTest::newRow("nothing typed") << "  " << false << QStringList{} << false << true;
        // Text that can't be read as an address fails before anything is probed, so no call is
        // recorded.
        QTest::newRow("not an address") << "user@10.0.0.7" << false << QStringList{} << true << true;
        QTest::newRow("nobody answers") << "10.0.0.7" << false << QStringList{"probe 10.0.0.7:41286"} << true << true;
        // The port typed goes into the probe, and pairing follows only after an answer. It is
        // recorded with "confirm", unlike the tap on a listed device above.
        QTest::newRow("a device answers")
            << " 10.0.0.7:50000 " << true << QStringList{"probe 10.0.0.7:50000", "pair Attic confirm"} << false
            << false;
    }
    void addingByAddress() {
        QFETCH(QString, typed);
        QFETCH(bool, answers);
        QFETCH(QStringList, calls);
        QFETCH(bool, failed);
        QFETCH(bool, stillOpen);
        Rig rig;
        // Without this the fake finds nobody, as the row "nobody answers" needs. The answer
        // repeats the address and port it was asked for.
        if (answers)
            rig.network.probeAnswer = [](const QString& ip, int port) {
                return std::optional<Device>(Device{.ip = ip, .port = port, .fingerprint = "dd", .alias = "Attic"});
            };
        NearbyDevicesViewModel* nearby = rig.open();
        nearby->addByAddress();
        // Adding by address changes the route, so the new dialog's model can be fetched only after
        // this.
        settle();
        auto* dialog = topModel<AddDeviceViewModel>(rig.navigator);
        QVERIFY(dialog);
        QCOMPARE(dialog->portNote(), QStringLiteral("Port is optional, default is 41286."));
        dialog->setAddressText(typed);
        dialog->add();
        settle();
        QCOMPARE(rig.network.calls, calls);
        QCOMPARE(topModel<AddDeviceViewModel>(rig.navigator) != nullptr, stillOpen);
        // The model is read again only while its dialog is still open; once the dialog has closed,
        // the pointer may no longer be valid.
        if (stillOpen) {
            QCOMPARE(dialog->failed(), failed);
            // After a failure the dialog must be ready for another try, with the text as typed,
            // blanks included.
            QVERIFY(!dialog->busy());
            QCOMPARE(dialog->addressText(), typed);
        }
    }
};

PLOVAXEN_TEST(TestNearbyDevicesDialog)
#include "tst_nearby_devices_dialog.moc"
