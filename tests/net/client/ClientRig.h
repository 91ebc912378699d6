#pragma once

#include "FakeClock.h"
#include "ScriptedTlsPeer.h"
#include "TempStore.h"
#include "core/devices/PairedDevicesNotifier.h"
#include "core/history/HistoryNotifier.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppContainer.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PairingConfirmation.h"
#include "net/client/PeerClient.h"
#include "net/client/RemoteCommandNotifier.h"
#include "net/client/ToastSink.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClients.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace plovaxen::testing {

// The pairing sheet as a test answers it.
class ScriptedConfirmation : public PairingConfirmation {
public:
    bool available = true;
    bool answer = true;
    QList<PairingQuestion> prompts;

    bool canAsk() const override { return available; }
    QCoro::Task<bool> confirm(PairingQuestion prompt) override {
        prompts << prompt;
        co_return answer;
    }
};

class RecordedToasts : public ToastSink {
public:
    QList<std::pair<QString, ToastType>> shown;

    void showToast(const QString& text, ToastType type) override { shown.append({text, type}); }
};

// The whole requesting side of one instance over a private store, with its server state set by
// the test (running as "Studio" on 41286 unless changed) and the interface replaced by scripted
// seams. Time is a fake clock, so time-outs happen only when the test advances it.
class ClientRig {
public:
    explicit ClientRig(const TestIdentity& identity)
        : identity_(identity),
          clients(clock, identity.tls(), cache),
          peerClient(clock, clients.probeClient(), cache, networkLog, identity.fingerprint,
                     DeviceInfo{DeviceType::windows, QStringLiteral("Rig Model")},
                     LocalInstance{server, *settings, pairedDevices}),
          nearby(clock, peerClient, networkLog, server, pairedDevices),
          commands(clock, clients, cache, networkLog, peerClient, nearby, pairedDevices, history) {
        commands.setPairingConfirmation(unowned<PairingConfirmation>(confirmation));
        commands.setToastSink(unowned<ToastSink>(toasts));
    }

    const QString& fingerprint() const { return identity_.fingerprint; }

    QStringList logLines() const {
        QStringList lines;
        for (const auto& entry : networkLog.state()) lines << entry.log;
        return lines;
    }

private:
    const TestIdentity& identity_;
    TempStore store_;

public:
    std::shared_ptr<PersistenceService> persistence = store_.load();
    FakeClock clock;
    NetworkLogNotifier networkLog{clock};
    FingerprintCache cache{clock};
    ValueNotifier<std::optional<ServerState>> server{ServerState{.alias = QStringLiteral("Studio"), .port = 41286}};
    std::shared_ptr<SettingsNotifier> settings = std::make_shared<SettingsNotifier>(persistence);
    PairedDevicesNotifier pairedDevices{persistence};
    HistoryNotifier history{persistence, settings, clock};
    ScriptedConfirmation confirmation;
    RecordedToasts toasts;
    PeerHttpClients clients;
    PeerClient peerClient;
    NearbyDevicesNotifier nearby;
    RemoteCommandNotifier commands;
};

// The fixture as discovery would have found it.
inline Device deviceOf(const ScriptedTlsPeer& peer, const QString& alias = QStringLiteral("Den PC")) {
    return Device{.ip = peer.host(),
                  .port = peer.port(),
                  .fingerprint = peer.fingerprint(),
                  .alias = alias,
                  .deviceModel = QStringLiteral("Den Model"),
                  .deviceType = DeviceType::mac};
}

// A complete pairing with the device: our entry "our-entry", the peer's id for us "their-id".
inline PairedDevice pairedEntryOf(const Device& device) {
    return PairedDevice{.id = QStringLiteral("our-entry"),
                          .fingerprint = device.fingerprint,
                          .ip = device.ip,
                          .port = device.port,
                          .alias = device.alias,
                          .deviceType = device.deviceType,
                          .deviceModel = device.deviceModel,
                          .pairId = QStringLiteral("their-id")};
}

}  // namespace plovaxen::testing
