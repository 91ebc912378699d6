#pragma once

#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "core/devices/FavoriteDevicesNotifier.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PeerClient.h"
#include "net/scan/SweepTargets.h"

#include <QtTest>

namespace plovaxen::testing {

using namespace std::chrono_literals;

Device peerDevice(int n, int port = 41286) {
    return Device{.ip = QStringLiteral("10.0.0.%1").arg(n),
                  .port = port,
                  .fingerprint = QStringLiteral("%1").arg(n, 40, 10, QLatin1Char('a')),
                  .alias = QStringLiteral("Peer %1").arg(n),
                  .deviceType = DeviceType::windows};
}

// Peers as the test scripts them: who answers at which address, after how long on the fake
// clock. Every probe and hello is recorded in order.
class ScriptedProber : public PeerProber {
public:
    explicit ScriptedProber(Clock& clock) : clock_(clock) {}

    Millis latency{0};
    QHash<QString, Device> answering;  // by address
    QStringList probes;
    QStringList hellos;
    int inFlight = 0;
    int maxInFlight = 0;

    QCoro::Task<std::optional<Device>> probeDevice(bool, QString ip, int, std::optional<QString>) override {
        probes << ip;
        co_return co_await answer(ip);
    }
    QCoro::Task<std::optional<Device>> hello(std::optional<QString>, QString ip, int) override {
        hellos << ip;
        co_return co_await answer(ip);
    }

private:
    QCoro::Task<std::optional<Device>> answer(QString ip) {
        maxInFlight = std::max(maxInFlight, ++inFlight);
        if (latency.count() > 0) co_await clock_.sleep(latency);
        --inFlight;
        if (!answering.contains(ip)) co_return std::nullopt;
        co_return answering.value(ip);
    }

    Clock& clock_;
};

// The UDP side as the list drives it: every call recorded, the listener a flag.
struct RecordingMulticast : MulticastDiscovery {
    bool enabled = true;
    bool listening = false;
    QStringList calls;

    bool isEnabled() const override { return enabled; }
    QCoro::Task<> announce(bool force, bool burst) override {
        calls << QStringLiteral("announce force=%1 burst=%2").arg(force).arg(burst);
        co_return;
    }
    QCoro::Task<> announceExit() override {
        calls << QStringLiteral("exit");
        co_return;
    }
    void clearInterfaceCache() override { calls << QStringLiteral("clear interfaces"); }
    QCoro::Task<> restartListener() override {
        calls << QStringLiteral("restart listener");
        listening = true;
        co_return;
    }
    QCoro::Task<bool> stopListener() override {
        calls << QStringLiteral("stop listener");
        co_return std::exchange(listening, false);
    }
};

// A paired entry for the device, as pairing stores it.
FavoriteDevice entryFor(const Device& device) {
    return FavoriteDevice{.id = QStringLiteral("entry-") + device.ip,
                          .fingerprint = device.fingerprint,
                          .ip = device.ip,
                          .port = device.port,
                          .alias = device.alias,
                          .pairId = QStringLiteral("pair-") + device.ip};
}

// The notifier over a scripted network with its own server running.
struct NearbyRig {
    TempStore store;
    FakeClock clock;
    NetworkLogNotifier networkLog{clock};
    ScriptedProber prober{clock};
    ValueNotifier<std::optional<ServerState>> server{ServerState{.alias = QStringLiteral("Studio"), .port = 41286}};
    FavoriteDevicesNotifier favorites{store.load()};
    std::shared_ptr<RecordingMulticast> multicast = std::make_shared<RecordingMulticast>();
    NearbyDevicesNotifier nearby{clock, prober, networkLog, server, favorites};

    void setServerRunning(bool running) {
        server.set(running ? std::optional(ServerState{.alias = QStringLiteral("Studio"), .port = 41286}) : std::nullopt);
    }

    // Adds the device as if it had answered a probe, and lets it keep answering.
    void discover(const Device& device) {
        prober.answering.insert(device.ip, device);
        nearby.upsertDevice(device);
    }

    QStringList ips() const {
        QStringList result;
        for (const auto& device : nearby.state().devices) result << device.ip;
        return result;
    }

    QStringList logLines() const {
        QStringList lines;
        for (const auto& entry : networkLog.state()) lines << entry.log;
        return lines;
    }
};

}  // namespace plovaxen::testing
