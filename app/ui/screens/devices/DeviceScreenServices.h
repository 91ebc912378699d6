#pragma once

#include "core/records/Device.h"
#include "core/state/Notifier.h"
#include "net/client/NearbyDevicesState.h"
#include "ui/devices/RestartServerWithSettings.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace plovaxen {

class Navigator;
class PairedDevicesNotifier;
class SettingsNotifier;
class SnackbarNotifier;

// What the devices tab, its dialogs and the pairing flow are made from: the state they show and
// change, and the network calls they make, which the shell forwards to its services (tests give
// fakes). Everything must outlive the screens.
struct DeviceScreenServices {
    PairedDevicesNotifier& paired;
    SettingsNotifier& settings;
    Notifier<Device>& localDevice;
    Notifier<NearbyDevicesState>& nearby;
    Navigator& navigator;
    SnackbarNotifier* toasts = nullptr;

    // Asks the device to pair, with or without the confirmation sheet first; reports its own
    // outcome.
    std::function<QCoro::Task<>(Device device, bool confirm)> requestPairing;
    // The info request at an address the user typed; with `announce` the peer probes us back.
    std::function<QCoro::Task<std::optional<Device>>(QString ip, int port)> probeTypedAddress;
    // A paired device looked for at its stored address, as the fingerprint it must present.
    std::function<QCoro::Task<std::optional<Device>>(QString ip, int port, QString fingerprint)> lookUpPaired;
    // This instance's hello, with its current grants, sent to the peer (forced).
    std::function<QCoro::Task<>(QString ip, int port, QString fingerprint)> sendHello;
    std::function<QCoro::Task<>(bool skipSweep, bool force)> smartScan;
    // What follows a new name of this device, as after any new name or port.
    ServerRestartSteps restartSteps;
};

}  // namespace plovaxen
