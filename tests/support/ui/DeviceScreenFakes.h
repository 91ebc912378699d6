#pragma once

#include "core/settings/SettingsNotifier.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace plovaxen::testing {

// The network calls of the device screens, answered at once with what a test set up, each noted
// as one line: "probe 10.0.0.7:41286", "pair Studio confirm", "look up 10.0.0.9:41286 ab12",
// "hello 10.0.0.9:41286 ab12", "scan skip-sweep forced", and the steps of a server restart:
// "restart Den" (the stored name the restart finds), "reset nearby", "restart multicast",
// "scan skip-sweep".
struct FakeDeviceCalls {
    QStringList calls;
    // What a probe of a typed address finds; none unless set.
    std::function<std::optional<Device>(const QString& ip, int port)> probeAnswer;
    // What a look-up of a paired device at its stored address finds.
    std::optional<Device> lookUpAnswer;
    // The restart's state, or this error thrown.
    std::optional<ServerState> restartAnswer;
    std::optional<std::string> restartError;
    // Thrown by the multicast listener's restart.
    std::optional<std::string> multicastError;

    // `services` with every network call answered here; this must outlive the screens.
    DeviceScreenServices wire(DeviceScreenServices services) {
        services.requestPairing = [this](Device device, bool confirm) -> QCoro::Task<> {
            calls.append(QStringLiteral("pair ") + device.alias + (confirm ? QStringLiteral(" confirm") : QString()));
            co_return;
        };
        services.probeTypedAddress = [this](QString ip, int port) -> QCoro::Task<std::optional<Device>> {
            calls.append(QStringLiteral("probe %1:%2").arg(ip).arg(port));
            co_return probeAnswer ? probeAnswer(ip, port) : std::nullopt;
        };
        services.lookUpPaired = [this](QString ip, int port, QString fingerprint) -> QCoro::Task<std::optional<Device>> {
            calls.append(QStringLiteral("look up %1:%2 %3").arg(ip).arg(port).arg(fingerprint));
            co_return lookUpAnswer;
        };
        services.sendHello = [this](QString ip, int port, QString fingerprint) -> QCoro::Task<> {
            calls.append(QStringLiteral("hello %1:%2 %3").arg(ip).arg(port).arg(fingerprint));
            co_return;
        };
        services.smartScan = [this](bool skipSweep, bool force) -> QCoro::Task<> {
            calls.append(QStringLiteral("scan") + (skipSweep ? QStringLiteral(" skip-sweep") : QString()) +
                         (force ? QStringLiteral(" forced") : QString()));
            co_return;
        };
        services.restartSteps = {
            .restart = [this, &settings = services.settings]() -> QCoro::Task<std::optional<ServerState>> {
                calls.append(QStringLiteral("restart ") + settings.state().deviceName);
                if (restartError) throw std::runtime_error(*restartError);
                co_return restartAnswer;
            },
            .resetDevices = [this] { calls.append(QStringLiteral("reset nearby")); },
            .restartMulticast = [this]() -> QCoro::Task<> {
                calls.append(QStringLiteral("restart multicast"));
                if (multicastError) throw std::runtime_error(*multicastError);
                co_return;
            },
            .startSmartScan = [this] { calls.append(QStringLiteral("scan skip-sweep")); },
        };
        return services;
    }
};

}  // namespace plovaxen::testing
