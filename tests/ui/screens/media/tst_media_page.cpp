/*
 * Checks how paired entries and discovered devices become the cards of the media page, and how its
 * view model reacts to them. The first tests call the pure functions buildMediaDeviceCards and
 * hiddenDeviceTypes directly. The others build a Rig, push new states into its notifiers or call
 * the model as the page would, and read the resulting cards, rows and recorded calls. Toggling a
 * type goes full circle: the model calls back into the Rig, which changes the settings the model
 * listens to. No window is opened.
 */
#include "FakeDeviceNetwork.h"
#include "ui/screens/media/MediaDeviceCards.h"
#include "ui/screens/media/MediaViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QAbstractItemModelTester>
#include "TestMain.h"

#include <QtTest>

using namespace plovaxen;

// Lets these lists travel through the test data columns, which store their values by meta type.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<plovaxen::PairedDevice>)
Q_DECLARE_METATYPE(QList<plovaxen::Device>)

namespace {

// Without an address one is made from the lengths of alias and fingerprint: "Den" and "fd" give
// 192.168.1.5. Names of equal length therefore share an address, as "A"/"fa" and "B"/"fb" do, so a
// test that reads addresses has to pass its own.
Device peer(const QString& alias, const QString& fingerprint, DeviceType type = DeviceType::windows,
            const QString& ip = QString()) {
    return Device{.ip = ip.isEmpty() ? "192.168.1." + QString::number(alias.size() + fingerprint.size()) : ip,
                  .port = 41286,
                  .fingerprint = fingerprint,
                  .alias = alias,
                  .deviceType = type};
}

// The id is derived from the alias, so a test can tell which entry it got back: "Paired" becomes
// "id-Paired".
PairedDevice pairedEntry(const QString& alias, const QString& fingerprint, bool hide = false) {
    return PairedDevice{.id = "id-" + alias, .fingerprint = fingerprint, .alias = alias,
                        .pairId = QStringLiteral("pair"), .hideDevice = hide};
}

// Writes cards as short text, with a star after an unpaired one. The name is the discovered
// device's, not the paired entry's, which matters when the two differ.
QStringList aliases(const std::vector<MediaDeviceEntry>& cards) {
    QStringList names;
    for (const auto& card : cards) names.append(card.device.alias + (card.paired ? "" : "*"));
    return names;
}

// The titles as the model made them. Here the mark of an unpaired device, as in "Den *", comes
// from the model and not from this helper.
QStringList titles(const std::vector<MediaCard>& cards) {
    QStringList names;
    for (const auto& card : cards) names.append(card.title);
    return names;
}

// The model's sources and a record of what it asks for. The model is built on the members above it
// and so has to stay last; its callbacks capture this, so a Rig must not be copied or moved.
struct Rig {
    ValueNotifier<QList<PairedDevice>> paired;
    ValueNotifier<SettingsState> settings;
    ValueNotifier<Device> local{Device{.ip = "192.168.1.10", .port = 41286, .fingerprint = "ab", .alias = "Studio",
                                       .deviceModel = "ThinkPad", .deviceType = DeviceType::windows}};
    ValueNotifier<NearbyDevicesState> nearby;
    testing::FakeDeviceNetwork network;
    SnackbarNotifier snackbars;
    std::vector<RemoteControlViewModel::Target> opened;
    QList<DeviceType> toggledTypes;
    MediaViewModel model{MediaViewModel::Parts{
        .pairedDevices = paired,
        .settings = settings,
        .localDevice = local,
        .nearbyDevices = nearby,
        .network = network,
        .snackbars = snackbars,
        .toggleHiddenDeviceType =
            [this](DeviceType type) -> QCoro::Task<> {
                // Each call is recorded as well as applied: two toggles of one type cancel out in
                // the settings, and only this list still shows them.
                toggledTypes.append(type);
                SettingsState next = settings.state();
                // One bit per type, flipped by the exclusive or. For a type with number 2 the
                // value goes from 0 to 4 and back to 0 on the second call, while the other bits
                // stay.
                next.hideDeviceTypes ^= 1 << int(type);
                settings.set(next);
                co_return;
            },
        .openRemoteControl = [this](RemoteControlViewModel::Target target) { opened.push_back(std::move(target)); },
    }};

    // Replaces the whole state, so leaving out the second argument also ends a scan that was
    // running.
    void setNearby(QList<Device> devices, bool scanning = false) {
        nearby.set(NearbyDevicesState{.devices = std::move(devices), .scanningNow = scanning});
    }
};

}  // namespace

class TestMediaPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsAreMatchedFilteredAndOrdered_data() {
        QTest::addColumn<QList<PairedDevice>>("paired");
        QTest::addColumn<QList<Device>>("nearby");
        QTest::addColumn<int>("hiddenBits");
        QTest::addColumn<bool>("hideUnpaired");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");

        // The settings keep hidden types as bits, so the type's number is the shift and not the
        // mask itself.
        const int macBit = 1 << int(DeviceType::mac);
        // Being paired does not help a type that gets no card: Droid is in the paired list and
        // nearby, yet appears in neither section.
        QTest::newRow("only mac and windows peers get a card")
            << QList<PairedDevice>{pairedEntry("Droid", "f1")}
            << QList<Device>{peer("Droid", "f1", DeviceType::android), peer("Phone", "f2", DeviceType::ios),
                             peer("Tux", "f3", DeviceType::linux), peer("Mac", "f4", DeviceType::mac),
                             peer("Win", "f5")}
            << 0 << false << QStringList{"Mac*", "Win*"} << QStringList{};
        // A is discovered before B, but B stands first in the paired list and so comes first.
        QTest::newRow("paired in list order, unpaired after them in discovery order")
            << QList<PairedDevice>{pairedEntry("B", "fb"), pairedEntry("A", "fa")}
            << QList<Device>{peer("U", "fu"), peer("A", "fa"), peer("V", "fv"), peer("B", "fb")} << 0 << false
            << QStringList{"B", "A", "U*", "V*"} << QStringList{};
        QTest::newRow("hide unpaired sends them to the hidden section")
            << QList<PairedDevice>{pairedEntry("A", "fa")} << QList<Device>{peer("U", "fu"), peer("A", "fa")} << 0
            << true << QStringList{"A"} << QStringList{"U*"};
        QTest::newRow("a paired entry's hide flag hides it though its type is shown")
            << QList<PairedDevice>{pairedEntry("M", "fm", true)}
            << QList<Device>{peer("M", "fm", DeviceType::mac), peer("W", "fw")} << 0 << false << QStringList{"W*"}
            << QStringList{"M"};
        // N is discovered before M, yet M comes first: the hidden section also puts paired devices
        // before unpaired ones.
        QTest::newRow("a hidden type hides paired and unpaired alike")
            << QList<PairedDevice>{pairedEntry("M", "fm")}
            << QList<Device>{peer("N", "fn", DeviceType::mac), peer("M", "fm", DeviceType::mac), peer("W", "fw")}
            << macBit << false << QStringList{"W*"} << QStringList{"M", "N*"};
        QTest::newRow("fingerprints match ignoring case")
            << QList<PairedDevice>{pairedEntry("A", "ABCDEF")} << QList<Device>{peer("A", "abcdef")} << 0 << false
            << QStringList{"A"} << QStringList{};
        // Old stands first and is hidden. New has the same fingerprint and replaces it, both in
        // its hide flag and in its place, so the device is visible and comes after B. It reads "A"
        // because the name is taken from the device.
        QTest::newRow("of two entries with one fingerprint the later wins")
            << QList<PairedDevice>{pairedEntry("Old", "fa", true), pairedEntry("B", "fb"), pairedEntry("New", "fa")}
            << QList<Device>{peer("A", "fa"), peer("B", "fb")} << 0 << false << QStringList{"B", "A"}
            << QStringList{};
    }
    void cardsAreMatchedFilteredAndOrdered() {
        QFETCH(QList<PairedDevice>, paired);
        QFETCH(QList<Device>, nearby);
        QFETCH(int, hiddenBits);
        QFETCH(bool, hideUnpaired);
        const MediaDeviceCards cards = buildMediaDeviceCards(paired, nearby, hiddenDeviceTypes(hiddenBits), hideUnpaired);
        QTEST(aliases(cards.visible), "visible");
        QTEST(aliases(cards.hidden), "hidden");
    }

    // A device without a paired entry still gets one, so users of a card need no special case. Its
    // id is the fingerprint behind a prefix, with upper and lower case kept, and its pairId is
    // unset.
    void unpairedCardsCarryAPseudoEntry() {
        const MediaDeviceCards cards = buildMediaDeviceCards({}, {peer("Den PC", "Fe12")}, {}, false);
        QCOMPARE(cards.visible.size(), size_t(1));
        const PairedDevice& entry = cards.visible.front().entry;
        QCOMPARE(entry.id, QStringLiteral("unpaired_Fe12"));
        QCOMPARE(entry.alias, QStringLiteral("Den PC"));
        QVERIFY(!entry.pairId);
        QVERIFY(!entry.hideDevice);
    }

    // The second value has bits 2 and 6 set. Lists compare in order, so mac has to come before
    // thisDevice.
    void hiddenTypesFollowTheBitOrder() {
        QCOMPARE(hiddenDeviceTypes(0), QList<DeviceType>{});
        QCOMPARE(hiddenDeviceTypes((1 << 6) | (1 << 2)), (QList<DeviceType>{DeviceType::mac, DeviceType::thisDevice}));
    }

    void cardsShowNameModelAndAddressThisDeviceLast() {
        Rig rig;
        // Watches the model for the rest of the test and checks that its row signals and contents
        // agree at every change.
        QAbstractItemModelTester tester(rig.model.visibleCards());
        Device withModel = peer("Living room", "fa", DeviceType::mac, "10.0.0.2");
        withModel.deviceModel = QStringLiteral("MacBook Pro");
        rig.paired.set({pairedEntry("Living room", "fa")});
        // Den is listed first and has no deviceModel. It still comes after the paired device, and
        // its model line falls back to the name of its type.
        rig.setNearby({peer("Den", "fd", DeviceType::windows, "10.0.0.3"), withModel});

        const auto& cards = rig.model.shownCards();
        QCOMPARE(titles(cards), (QStringList{"Living room", "Den *", "This Device"}));
        QCOMPARE(cards[0].model, QStringLiteral("MacBook Pro"));
        QCOMPARE(cards[1].model, QStringLiteral("Windows"));
        QCOMPARE(cards[1].address, QStringLiteral("10.0.0.3"));
        QVERIFY(cards[0].paired && !cards[1].paired);
        QVERIFY(cards[2].thisDevice);
        QCOMPARE(cards[2].address, QStringLiteral("Studio"));  // its own name where an address would be
        QCOMPARE(cards[2].model, QStringLiteral("ThinkPad"));
    }

    // hideUnpaired stays on throughout. Only the paired list changes, and that alone has to
    // rebuild both sections.
    void pairingMovesACardOutOfTheHiddenSection() {
        Rig rig;
        rig.settings.set(SettingsState{.hideUnpaired = true});
        rig.setNearby({peer("Den", "fd")});
        QCOMPARE(titles(rig.model.hiddenCardList()), QStringList{"Den *"});
        rig.paired.set({pairedEntry("Den", "fd")});
        QCOMPARE(titles(rig.model.shownCards()), (QStringList{"Den", "This Device"}));
        QVERIFY(rig.model.hiddenCardList().empty());
    }

    // The steps build on each other, since whether the change is animated depends on the cards
    // shown before it as well as after it.
    void placeholderShowsWhileNoPeerIsShownOrScanningAndAnimatesOnlyBetweenShownPeers() {
        Rig rig;
        // This machine's card alone does not count: no other device is nearby.
        QCOMPARE(titles(rig.model.shownCards()), QStringList{"This Device"});
        QVERIFY(rig.model.placeholderShown());
        rig.model.toggleDeviceType(int(DeviceType::thisDevice));  // nothing shown at all
        QVERIFY(rig.model.shownCards().empty());
        QVERIFY(rig.model.placeholderShown());
        QVERIFY(!rig.model.placeholderAnimated());
        // Brings this device's card back, so that the next step adds a peer beside it.
        rig.model.toggleDeviceType(int(DeviceType::thisDevice));

        rig.setNearby({peer("Den", "fd")});  // the first card: the placeholder goes at once
        QVERIFY(!rig.model.placeholderShown());
        QVERIFY(!rig.model.placeholderAnimated());

        rig.setNearby({peer("Den", "fd"), peer("Win", "fw")}, true);  // a scan starts over cards
        QVERIFY(rig.model.placeholderShown());
        QVERIFY(rig.model.placeholderAnimated());
        QVERIFY(rig.model.scanning());

        // This also ends the scan, but with no peer left the placeholder has to stay, now without
        // animation.
        rig.setNearby({});  // the last peer goes: the placeholder is back at once
        QVERIFY(rig.model.placeholderShown());
        QVERIFY(!rig.model.placeholderAnimated());
    }

    // Each row toggles its own type, whatever the menu showed when it was pressed.
    void hidingThisDeviceMovesItsCardAndTogglesTheType() {
        Rig rig;
        QCOMPARE(titles(rig.model.shownCards()), QStringList{"This Device"});
        rig.model.toggleDeviceType(int(DeviceType::thisDevice));
        QVERIFY(rig.model.shownCards().empty());
        QCOMPARE(titles(rig.model.hiddenCardList()), QStringList{"This Device"});
        rig.model.toggleDeviceType(int(DeviceType::mac));
        rig.model.toggleDeviceType(int(DeviceType::thisDevice));
        // A number outside the types must be dropped before it reaches the callback, where it
        // would be used as a shift. The record below holds three calls, not four.
        rig.model.toggleDeviceType(-1);  // no such type
        QCOMPARE(rig.toggledTypes, (QList<DeviceType>{DeviceType::thisDevice, DeviceType::mac, DeviceType::thisDevice}));
        // thisDevice was toggled twice and is back to shown; mac was toggled once and keeps its
        // bit.
        QCOMPARE(rig.settings.state().hideDeviceTypes, 1 << int(DeviceType::mac));
        QCOMPARE(titles(rig.model.shownCards()), QStringList{"This Device"});
    }

    void filterRowsListMacWindowsAndThisDevice() {
        Rig rig;
        rig.settings.set(SettingsState{.hideDeviceTypes = 1 << int(DeviceType::windows)});
        // In this mode an inconsistency in the model fails the test instead of only being logged.
        QAbstractItemModelTester tester(rig.model.filterRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const std::vector<DeviceFilterRow>& rows = rig.model.filterRowList();
        // The divider is a row of its own, so this device sits at index 3 and not 2.
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0].label, QStringLiteral("Mac"));
        QCOMPARE(rows[0].icon, QStringLiteral("deviceTypeShown"));
        QCOMPARE(rows[1].label, QStringLiteral("Windows"));
        QVERIFY(rows[1].hidden);
        QCOMPARE(rows[1].icon, QStringLiteral("deviceTypeHidden"));
        QVERIFY(rows[2].divider);
        QCOMPARE(rows[3].label, QStringLiteral("This Device"));

        // Devices coming and going leave the rows as they are; a toggled type changes its row
        // in place, never the others.
        QSignalSpy reset(rig.model.filterRows(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(rig.model.filterRows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(rig.model.filterRows(), &QAbstractItemModel::dataChanged);
        rig.setNearby({peer("Den", "fd")});
        rig.setNearby({});
        QCOMPARE(changed.size(), 0);
        // Default settings clear the Windows bit, the only difference from before, so exactly one
        // change is expected.
        rig.settings.set(SettingsState{});
        QCOMPARE(changed.size(), 1);
        QVERIFY(!rig.model.filterRowList()[1].hidden);
        // A reset or a removed row would take the focus from an open menu, so both counts have to
        // stay at zero.
        QCOMPARE(reset.size() + removed.size(), 0);
    }

    void tappingACardPairsOrOpensTheRemoteControl() {
        Rig rig;
        rig.paired.set({pairedEntry("Paired", "fp")});
        rig.setNearby({peer("Paired", "fp"), peer("Stranger", "fs")});

        // Cards are addressed by fingerprint. An unpaired one leads to a pairing request and must
        // not open the remote control.
        rig.model.openCard(QStringLiteral("fs"));
        QCOMPARE(rig.network.pairingRequests.size(), size_t(1));
        QCOMPARE(rig.network.pairingRequests[0].first.fingerprint, QStringLiteral("fs"));
        QVERIFY(rig.network.pairingRequests[0].second);  // asks first
        QVERIFY(rig.opened.empty());

        rig.model.openCard(QStringLiteral("fp"));
        QCOMPARE(rig.opened.size(), size_t(1));
        QCOMPARE(rig.opened[0].entry.id, QStringLiteral("id-Paired"));
        QVERIFY(!rig.opened[0].isLocal);

        // This device's card goes by a fixed key instead of a fingerprint, and the same key is the
        // id of the entry handed on.
        rig.model.openCard(QStringLiteral("this_device"));
        QCOMPARE(rig.opened.size(), size_t(2));
        QVERIFY(rig.opened[1].isLocal);
        QCOMPARE(rig.opened[1].entry.id, QStringLiteral("this_device"));
        QCOMPARE(rig.opened[1].device->alias, QStringLiteral("Studio"));

        // A card may vanish between being drawn and being tapped; an unknown key opens nothing.
        rig.model.openCard(QStringLiteral("gone"));
        QCOMPARE(rig.opened.size(), size_t(2));
    }

    void pullingTheListDownRefreshesUntilTheScanEnds() {
        Rig rig;
        CompletionSignal scan;
        // Holds the fake's scan open until the signal completes, so the state during a scan can be
        // looked at.
        rig.network.heldScans = &scan;
        QSignalSpy refreshing(&rig.model, &MediaViewModel::refreshingChanged);
        rig.model.pullToRefresh();
        QVERIFY(rig.model.refreshing());
        rig.model.pullToRefresh();  // a second pull while the first scan runs
        QCOMPARE(rig.network.scans, 1);
        scan.complete();
        QTRY_VERIFY(!rig.model.refreshing());
        // One change to true and one to false. The second pull started no scan and sent no signal
        // either.
        QCOMPARE(refreshing.size(), 2);
    }

    void scanAndHiddenSection() {
        Rig rig;
        rig.model.scan();
        rig.model.scan();
        QCOMPARE(rig.network.scans, 2);  // a running scan does not stop another
        QVERIFY(!rig.model.refreshing());  // the button's scans show their own spinner
        QCOMPARE(rig.model.hiddenToggleTooltip(), QStringLiteral("Show more"));
        rig.model.toggleHiddenDevices();
        QVERIFY(rig.model.hiddenExpanded());
        QCOMPARE(rig.model.hiddenToggleTooltip(), QStringLiteral("Show less"));
    }
};

// The class is declared in a source file, so the moc output has to be included below for its slots
// to be found and linked.
PLOVAXEN_TEST(TestMediaPage)
#include "tst_media_page.moc"
