// From a press in the remote-control view-model to the target receiving the media command. The
// controlling side is always the view-model over the real remote command service, HTTPS client,
// pinning and paired list. The target is either
// - in this process (the default): the real peer server with its routes, pairing check, history
//   and notices on 127.0.0.1, whose host channel records the call; both sides share the event
//   loop, so each figure covers the whole way there (the reply back is not part of it);
// - a whole instance elsewhere (--target-address): then each press's monotonic send time is
//   printed, one a line, for a driver that matches it with the time the target's player got the
//   command (bench_across_namespaces.py); CLOCK_MONOTONIC is one clock for every network
//   namespace of a machine.

#include "ClientRig.h"
#include "FakeDeviceNetwork.h"
#include "FakeLocalActions.h"
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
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

int fail(const QString& message) {
    std::fprintf(stderr, "bench_remote_press: %s\n", qPrintable(message));
    return 1;
}

qint64 monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::optional<QByteArray> readFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// The controller's own identity, from a PEM certificate and its RSA key.
std::optional<TestIdentity> identityFromFiles(const QString& certificatePath, const QString& keyPath,
                                              QString& error) {
    const auto certificateText = readFile(certificatePath, error);
    if (!certificateText) return std::nullopt;
    const auto keyText = readFile(keyPath, error);
    if (!keyText) return std::nullopt;
    TestIdentity identity;
    identity.certificate = QSslCertificate(*certificateText, QSsl::Pem);
    identity.privateKey = QSslKey(*keyText, QSsl::Rsa, QSsl::Pem);
    if (identity.certificate.isNull()) error = certificatePath + QStringLiteral(" holds no PEM certificate");
    else if (identity.privateKey.isNull()) error = keyPath + QStringLiteral(" holds no PEM RSA private key");
    else {
        identity.fingerprint = QString::fromLatin1(
            QCryptographicHash::hash(identity.certificate.toDer(), QCryptographicHash::Sha1).toHex());
        return identity;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Latency of a remote-control press until the target receives it");
    options.addHelpOption();
    options.addOption({"presses", "Presses to time (default 300).", "count", "300"});
    options.addOption({"pause", "Milliseconds between one press's answer and the next press, as a person "
                                "leaves between presses (default 0: back to back).", "ms", "0"});
    options.addOption({"target-address", "Press against the whole instance at this IPv4 address instead of a "
                                         "server in this process; prints each press's monotonic time.",
                       "address"});
    options.addOption({"target-port", "The target's port (default 41286).", "port", "41286"});
    options.addOption({"target-fingerprint", "The target's certificate fingerprint (SHA-1, hex).", "hex"});
    options.addOption({"pair-id", "The target's id for this controller in its paired list.", "id"});
    options.addOption({"certificate", "This controller's certificate (PEM), as the target has it paired.", "file"});
    options.addOption({"key", "This controller's RSA private key (PEM).", "file"});
    options.process(app);
    const int presses = std::clamp(options.value("presses").toInt(), 1, 100000);
    const bool remote = options.isSet("target-address");
    const int pauseMs = std::clamp(options.value("pause").toInt(), 0, 60'000);

    std::unique_ptr<ServerFixture> inProcess;
    std::optional<TestIdentity> ownIdentity;
    Device targetDevice{.alias = QStringLiteral("Studio"), .deviceType = DeviceType::linux};
    QString pairId;
    if (remote) {
        for (const char* needed : {"target-fingerprint", "pair-id", "certificate", "key"})
            if (!options.isSet(needed))
                return fail(QStringLiteral("--target-address needs --%1 as well").arg(QLatin1String(needed)));
        QString error;
        ownIdentity = identityFromFiles(options.value("certificate"), options.value("key"), error);
        if (!ownIdentity) return fail(error);
        bool portOk = false;
        targetDevice.port = options.value("target-port").toInt(&portOk);
        if (!portOk || targetDevice.port < 1 || targetDevice.port > 65535)
            return fail(QStringLiteral("--target-port must be 1 to 65535"));
        targetDevice.ip = options.value("target-address");
        targetDevice.fingerprint = options.value("target-fingerprint").toLower();
        pairId = options.value("pair-id");
    } else {
        // The target: its paired entry of the controller grants everything.
        inProcess = std::make_unique<ServerFixture>();
        inProcess->address = QHostAddress(QHostAddress::LocalHost);
        inProcess->server().setBindAddress(inProcess->address);
        if (!inProcess->start()) return fail(QStringLiteral("the target's server did not start"));
        inProcess->storePairedDevices({inProcess->peerEntry()});
        targetDevice.ip = QStringLiteral("127.0.0.1");
        targetDevice.port = inProcess->port;
        targetDevice.fingerprint = inProcess->ownFingerprint();
        pairId = inProcess->peerEntry().id;
    }

    // The controller, paired with the target under the id the target gave it.
    ClientRig controller(remote ? *ownIdentity : testIdentities().peer);
    const PairedDevice targetEntry{.id = QStringLiteral("target"),
                                   .fingerprint = targetDevice.fingerprint,
                                   .ip = targetDevice.ip,
                                   .port = targetDevice.port,
                                   .alias = targetDevice.alias,
                                   .deviceType = targetDevice.deviceType,
                                   .pairId = pairId};
    waitForTask(controller.pairedDevices.upsert(targetEntry));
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

    // A whole instance hands play/pause to its media player, which records it; the server here
    // records volume up on its host channel.
    const MediaAction action = remote ? MediaAction::playPause : MediaAction::volumeUp;
    const auto received = [&] { return inProcess->host.calls.count(QStringLiteral("mediaVolumeUp")); };
    // Each press waits for the previous command's toast, so presses never overlap.
    const auto pressOnce = [&](const char* label, std::vector<qint64>* latencies) {
        const int before = inProcess ? received() : 0;
        const std::optional<SnackbarEntry> lastToast = snackbars.state();
        const qint64 pressedAt = monotonicNanos();
        QElapsedTimer one;
        one.start();
        model->press(int(action));
        if (inProcess) {
            if (!runUntil([&] { return received() > before; }, 5000)) return false;
            if (latencies) latencies->push_back(one.nsecsElapsed());
        }
        if (!runUntil([&] { return snackbars.state() != lastToast; }, 5000) ||
            snackbars.state()->type != SnackbarType::info)
            return false;
        if (remote) std::printf("%s %lld\n", label, static_cast<long long>(pressedAt));
        return true;
    };
    const auto failedPress = [&](const char* which) {
        const auto toast = snackbars.state();
        return fail(QStringLiteral("%1 did not reach the target%2")
                        .arg(QLatin1String(which), toast ? QStringLiteral(" (last toast: %1)").arg(toast->text)
                                                         : QString()));
    };
    for (int i = 0; i < kWarmUpPresses; ++i)
        if (!pressOnce("warm-up", nullptr)) return failedPress("a warm-up press");

    std::vector<qint64> latencies;
    latencies.reserve(size_t(presses));
    for (int i = 0; i < presses; ++i) {
        if (pauseMs > 0) settle(pauseMs);
        if (!pressOnce("press", &latencies)) return failedPress("a press");
    }
    if (remote) return 0;
    std::sort(latencies.begin(), latencies.end());
    std::printf("remote-control press to the target's host (volume up, 127.0.0.1, one process)\n");
    std::printf("  presses      %zu\n", latencies.size());
    std::printf("  latency p50  %.3f ms\n", percentile(latencies, 0.50));
    std::printf("  latency p99  %.3f ms\n", percentile(latencies, 0.99));
    std::printf("  latency max  %.3f ms\n", percentile(latencies, 1.0));
    return 0;
}
