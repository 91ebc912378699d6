// From a press in the remote-control view-model to the target's host receiving the media call:
// the controlling side is the view-model over the real remote command service, HTTPS client,
// pinning and paired list; the target is the real peer server with its routes, pairing check,
// history and notices, whose host channel records the call. Both sides share this process and
// its event loop on 127.0.0.1, so each figure covers the whole way there (the reply back to the
// controller is not part of it).

#include "ClientRig.h"
#include "FakeDeviceNetwork.h"
#include "FakeLocalActions.h"
#include "ServerFixture.h"
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

constexpr int kWarmUpPresses = 20;

// Media commands and state polls through the real remote command service; the rest of the
// network is not used by a press.
class CommandNetwork final : public DeviceNetwork {
public:
    explicit CommandNetwork(RemoteCommandNotifier& commands) : commands_(commands) {}

    QCoro::Task<> requestPairing(Device device, bool confirm) override {
        return commands_.requestPairing(std::move(device), confirm);
    }
    QCoro::Task<bool> sendMediaAction(MediaAction action, Device device,
                                      std::optional<MediaHistoryPlaybackState> playbackState,
                                      std::optional<bool> systemMuted) override {
        return commands_.sendMediaAction(action, std::move(device), playbackState, systemMuted);
    }
    QCoro::Task<bool> sendOpenUrl(Device device, QString url) override {
        return commands_.sendOpenUrl(std::move(device), std::move(url));
    }
    QCoro::Task<bool> sendOpenFile(QString fileId, QString fileName, Device device) override {
        return commands_.sendOpenFile(std::move(fileId), std::move(fileName), std::move(device));
    }
    QCoro::Task<RemoteMediaFileList> fetchMediaFiles(Device device) override {
        return commands_.fetchMediaFiles(std::move(device));
    }
    QCoro::Task<PeerMediaStateResult> fetchPeerMediaState(Device device) override {
        return commands_.fetchPeerMediaState(std::move(device));
    }
    void upsertNearby(const Device&) override {}
    void removeNearby(const QString&) override {}
    QCoro::Task<std::optional<Device>> requestDevice(QString, int, std::optional<QString>) override {
        co_return std::nullopt;
    }
    QCoro::Task<> smartScan(bool, bool) override { co_return; }

private:
    RemoteCommandNotifier& commands_;
};

double percentile(const std::vector<qint64>& sortedNanos, double fraction) {
    if (sortedNanos.empty()) return 0;
    const auto index = size_t(fraction * double(sortedNanos.size() - 1) + 0.5);
    return double(sortedNanos[index]) / 1e6;
}

int fail(const char* message) {
    std::fprintf(stderr, "bench_remote_press: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Latency of a remote-control press until the target's host receives it");
    options.addHelpOption();
    options.addOption({"presses", "Presses to time (default 300).", "count", "300"});
    options.process(app);
    const int presses = std::clamp(options.value("presses").toInt(), 1, 100000);

    // The target: its paired entry of the controller grants everything.
    ServerFixture target;
    target.address = QHostAddress(QHostAddress::LocalHost);
    target.server().setBindAddress(target.address);
    if (!target.start()) return fail("the target's server did not start");
    target.storePairedDevices({target.peerEntry()});

    // The controller, paired with the target under the id the target gave it.
    ClientRig controller(testIdentities().peer);
    const Device targetDevice{.ip = QStringLiteral("127.0.0.1"),
                              .port = target.port,
                              .fingerprint = target.ownFingerprint(),
                              .alias = QStringLiteral("Studio"),
                              .deviceType = DeviceType::windows};
    const PairedDevice targetEntry{.id = QStringLiteral("target"),
                                   .fingerprint = targetDevice.fingerprint,
                                   .ip = targetDevice.ip,
                                   .port = targetDevice.port,
                                   .alias = targetDevice.alias,
                                   .pairId = target.peerEntry().id};
    controller.pairedDevices.upsert(targetEntry);
    ValueNotifier<NearbyDevicesState> nearby{NearbyDevicesState{.devices = {targetDevice}}};
    CommandNetwork network(controller.commands);
    FakeLocalActions unusedLocal;
    FakeClock uiClock;
    Navigator navigator(uiClock);
    SnackbarNotifier snackbars;
    QPointer<RemoteControlViewModel> model = RemoteControlViewModel::open(
        {.entry = targetEntry, .device = targetDevice, .isLocal = false},
        RemoteControlViewModel::Parts{
            .pairedDevices = controller.pairedDevices,
            .nearbyDevices = nearby,
            .network = network,
            .local = unusedLocal,
            .navigator = navigator,
            .snackbars = snackbars,
            .clock = uiClock,
            .clipboardText = [] { return QString(); },
            .chooseMediaFile = [](MediaFileBrowse) -> QCoro::Task<std::optional<ChosenMediaFile>> {
                co_return std::nullopt;
            },
        });

    const auto received = [&] { return target.host.calls.count(QStringLiteral("mediaVolumeUp")); };
    // Each press waits for the previous command's toast, so presses never overlap.
    const auto pressOnce = [&](std::vector<qint64>* latencies) {
        const int before = received();
        const std::optional<SnackbarEntry> lastToast = snackbars.state();
        QElapsedTimer one;
        one.start();
        model->press(int(MediaAction::volumeUp));
        if (!runUntil([&] { return received() > before; }, 5000)) return false;
        if (latencies) latencies->push_back(one.nsecsElapsed());
        return runUntil([&] { return snackbars.state() != lastToast; }, 5000) &&
               snackbars.state()->type == SnackbarType::info;
    };
    for (int i = 0; i < kWarmUpPresses; ++i)
        if (!pressOnce(nullptr)) return fail("a warm-up press did not reach the target");

    std::vector<qint64> latencies;
    latencies.reserve(size_t(presses));
    for (int i = 0; i < presses; ++i)
        if (!pressOnce(&latencies)) return fail("a press did not reach the target");
    std::sort(latencies.begin(), latencies.end());
    std::printf("remote-control press to the target's host (volume up, 127.0.0.1, one process)\n");
    std::printf("  presses      %zu\n", latencies.size());
    std::printf("  latency p50  %.3f ms\n", percentile(latencies, 0.50));
    std::printf("  latency p99  %.3f ms\n", percentile(latencies, 0.99));
    std::printf("  latency max  %.3f ms\n", percentile(latencies, 1.0));
    return 0;
}
