/*
 * Keeps the devices, settings and network that the media page and the remote control read, and
 * builds both over the same notifiers. seedDevices() fills the paired and nearby lists; makePage()
 * makes the page, whose remote control opens through remoteParts(). A change to a notifier or fake
 * here therefore concerns both screens. Navigator and snackbars come from outside and must outlive
 * the page, as its callback captures them by reference.
 */
#pragma once

#include "FakeClock.h"
#include "FakeDeviceNetwork.h"
#include "FakeLocalActions.h"

#include "core/settings/SettingsNotifier.h"
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"
#include "ui/screens/media/MediaViewModel.h"

#include <QObject>

namespace plovaxen::testing {

// Carried by the office peer of seedDevices(), both in its paired entry and in its nearby device.
inline const QString kOfficeFingerprint = QStringLiteral("4489a1b9ded87845e7644e667f313c625a6011b1");

// The state and services behind the media screens, fakes of the network and of this machine's
// player; a child of the scene.
class MediaScreenWorld : public QObject {
public:
    explicit MediaScreenWorld(QObject* owner) : QObject(owner) {}

    // Goes to the remote control only; the page is built without a clock.
    FakeClock clock;
    ValueNotifier<QList<PairedDevice>> paired;
    ValueNotifier<SettingsState> settings;
    ValueNotifier<Device> local{Device{.ip = "192.168.178.20", .port = 41286, .fingerprint = "5f0e",
                                       .alias = "studio-workstation", .deviceModel = "ThinkStation P620",
                                       .deviceType = DeviceType::windows}};
    ValueNotifier<NearbyDevicesState> nearby;
    FakeDeviceNetwork network;
    FakeLocalActions localActions;

    // Each device gets the same port, 41286, and no model unless one is given.
    static Device device(const QString& alias, const QString& fingerprint, DeviceType type, const QString& ip,
                         std::optional<QString> model = std::nullopt) {
        return Device{.ip = ip, .port = 41286, .fingerprint = fingerprint, .alias = alias, .deviceModel = model,
                      .deviceType = type};
    }
    // Copies the device's fields, so the entry and the nearby device share a fingerprint: "a1b2"
    // gives the id "id-a1b2". The pair id is the same for each entry.
    static PairedDevice entryOf(const Device& device) {
        return PairedDevice{.id = "id-" + device.fingerprint, .fingerprint = device.fingerprint, .ip = device.ip,
                            .port = device.port, .alias = device.alias, .deviceType = device.deviceType,
                            .deviceModel = device.deviceModel, .pairId = QStringLiteral("pair")};
    }

    // Two paired peers (one with a long name, one in Arabic), an unpaired Mac, an unpaired
    // Windows peer hidden by the setting, and an Android phone that gets no card.
    void seedDevices() {
        const Device office = device("Büro-Rechner von Ana María Fernández-Villaverde", kOfficeFingerprint,
                                     DeviceType::windows, "192.168.178.42", QStringLiteral("OptiPlex 7090"));
        const Device arabic = device(QStringLiteral("حاسوب غرفة المعيشة"), "a1b2", DeviceType::mac, "192.168.178.51",
                                     QStringLiteral("Mac mini"));
        const Device mac = device("Kenji's MacBook", "c3d4", DeviceType::mac, "192.168.178.60");
        const Device den = device("DEN-PC", "e5f6", DeviceType::windows, "192.168.178.77");
        const Device phone = device("Pixel 8", "0707", DeviceType::android, "192.168.178.90");
        // DEN-PC has a paired entry as well, and what marks it hidden is that entry's own flag.
        // The settings' hideDeviceTypes is not touched here.
        PairedDevice hiddenDen = entryOf(den);
        hiddenDen.hideDevice = true;
        paired.set({entryOf(office), entryOf(arabic), hiddenDen});
        // All five devices are nearby, in another order than the paired entries. The MacBook and
        // the phone have no entry; the other three are in both lists.
        nearby.set(NearbyDevicesState{.devices = {mac, office, phone, arabic, den}});
    }

    MediaViewModel* makePage(Navigator& navigator, SnackbarNotifier& snackbars) {
        return new MediaViewModel(
            MediaViewModel::Parts{
                .pairedDevices = paired,
                .settings = settings,
                .localDevice = local,
                .nearbyDevices = nearby,
                .network = network,
                .snackbars = snackbars,
                .toggleHiddenDeviceType =
                    [this](DeviceType type) -> QCoro::Task<> {
                        SettingsState next = settings.state();
                        // The exclusive or flips this type's bit and leaves the others: a type
                        // that was not hidden becomes hidden, and a second call shows it again.
                        next.hideDeviceTypes ^= deviceTypeBits({type});
                        settings.set(next);
                        co_return;
                    },
                .openRemoteControl =
                    [this, &navigator, &snackbars](RemoteControlViewModel::Target target) {
                        // The parts are built anew at each opening, but refer to the same
                        // notifiers and fakes as the page.
                        RemoteControlViewModel::open(std::move(target), remoteParts(navigator, snackbars));
                    },
            },
            this);
    }

    // The clipboard reads as empty here, so a flow that needs text from it has to replace that
    // part.
    RemoteControlViewModel::Parts remoteParts(Navigator& navigator, SnackbarNotifier& snackbars) {
        return RemoteControlViewModel::Parts{
            .pairedDevices = paired,
            .nearbyDevices = nearby,
            .network = network,
            .local = localActions,
            .navigator = navigator,
            .snackbars = snackbars,
            .clock = clock,
            .clipboardText = [] { return QString(); },
            .chooseMediaFile = [](MediaFileBrowse) -> QCoro::Task<std::optional<ChosenMediaFile>> {
                // Finishes at once with no file, so a flow that browses goes on without waiting
                // for a dialog.
                co_return std::nullopt;
            },
        };
    }
};

}  // namespace plovaxen::testing
