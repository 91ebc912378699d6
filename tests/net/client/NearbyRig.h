#pragma once

#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "core/devices/PairedDevicesNotifier.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PeerClient.h"
#include "net/scan/SweepTargets.h"

#include <QtTest>

#include <stdexcept>

namespace plovaxen::testing {

using namespace std::chrono_literals;

inline Device peerDevice(int n, int port = 41286) {
    return Device{.ip = QStringLiteral("10.0.0.%1").arg(n),
                  .port = port,
                  .fingerprint = QStringLiteral("%1").arg(n, 40, 10, QLatin1Char('a')),
                  .alias = QStringLiteral("Peer %1").arg(n),
                  .deviceType = DeviceType::windows};
}

// Peer n, found at another address.
inline Device peerAt(const QString& ip, int n) {
    auto device = peerDevice(n);
    device.ip = ip;
    return device;
}

// Peers as the test scripts them: who answers at which address, after how long on the fake
// clock. A probe or hello that expects another peer gets none, as the real one whose connection
// is pinned to that peer. Every probe and hello is recorded in order.
class ScriptedProber : public PeerProber {
public:
    explicit ScriptedProber(Clock& clock) : clock_(clock) {}

    Millis latency{0};
    QHash<QString, Millis> latencyOf;  // by address, in place of `latency`
    QHash<QString, Device> answering;  // by address
    bool onlyAtTheirPorts = false;     // each at the port its Device names; else at any port
    QStringList probes;
    QStringList probedWith;  // "ip:port fingerprint" per probe, "any" when none was expected
    QStringList hellos;
    int inFlight = 0;
    int maxInFlight = 0;
    QHash<QString, int> maxInFlightBySubnet;  // by the first three octets

    QCoro::Task<std::optional<Device>> probeDevice(bool, QString ip, int port,
                                                   std::optional<QString> expected) override {
        probes << ip;
        probedWith << QStringLiteral("%1:%2 %3").arg(ip).arg(port).arg(expected.value_or(QStringLiteral("any")));
        co_return co_await answer(ip, port, std::move(expected));
    }
    QCoro::Task<std::optional<Device>> hello(std::optional<QString> expected, QString ip, int port) override {
        hellos << ip;
        co_return co_await answer(ip, port, std::move(expected));
    }

private:
    QCoro::Task<std::optional<Device>> answer(QString ip, int port, std::optional<QString> expected) {
        const QString subnet = ip.section(QLatin1Char('.'), 0, 2);
        maxInFlight = std::max(maxInFlight, ++inFlight);
        maxInFlightBySubnet[subnet] = std::max(maxInFlightBySubnet.value(subnet), ++inFlightBySubnet[subnet]);
        if (const Millis wait = latencyOf.value(ip, latency); wait.count() > 0) co_await clock_.sleep(wait);
        --inFlight;
        --inFlightBySubnet[subnet];
        const auto peer = answering.constFind(ip);
        if (peer == answering.constEnd() || (onlyAtTheirPorts && peer->port != port)) co_return std::nullopt;
        if (expected && peer->fingerprint.compare(*expected, Qt::CaseInsensitive) != 0) co_return std::nullopt;
        co_return *peer;
    }

    Clock& clock_;
    QHash<QString, int> inFlightBySubnet;
};

// The UDP side as the list drives it: every call recorded, the listener a flag. Listener
// restarts take `restartDelay` on `clock` when one is given, and fail as scripted.
struct RecordingMulticast : MulticastDiscovery {
    bool enabled = true;
    bool listening = false;
    QStringList calls;
    Clock* clock = nullptr;
    Millis restartDelay{0};
    Millis exitDelay{0};
    QStringList restartFailures;  // the errors of the next restarts, in order; "" lets one succeed

    bool isEnabled() const override { return enabled; }
    QCoro::Task<> announce(bool force, bool burst) override {
        calls << QStringLiteral("announce force=%1 burst=%2").arg(force).arg(burst);
        co_return;
    }
    QCoro::Task<> announceExit() override {
        calls << QStringLiteral("exit");
        if (clock && exitDelay.count() > 0) co_await clock->sleep(exitDelay);
    }
    void clearInterfaceCache() override { calls << QStringLiteral("clear interfaces"); }
    QCoro::Task<> restartListener() override {
        calls << QStringLiteral("restart listener");
        const QString failure = restartFailures.isEmpty() ? QString() : restartFailures.takeFirst();
        if (clock && restartDelay.count() > 0) co_await clock->sleep(restartDelay);
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        listening = true;
    }
    QCoro::Task<bool> stopListener() override {
        calls << QStringLiteral("stop listener");
        co_return std::exchange(listening, false);
    }
};

// Makes publishing a shorter device list fail, as a listener that breaks would.
inline Subscription failRemovals(NearbyDevicesNotifier& nearby) {
    return nearby.listen([](const NearbyDevicesState& previous, const NearbyDevicesState& next) {
        if (next.devices.size() < previous.devices.size()) throw std::runtime_error("listing refused");
    });
}

// A paired entry for the device, as pairing stores it.
inline PairedDevice entryFor(const Device& device) {
    return PairedDevice{.id = QStringLiteral("entry-") + device.ip,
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
    PairedDevicesNotifier pairedDevices{store.load()};
    std::shared_ptr<RecordingMulticast> multicast = std::make_shared<RecordingMulticast>();
    NearbyDevicesNotifier nearby{clock, prober, networkLog, server, pairedDevices};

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
