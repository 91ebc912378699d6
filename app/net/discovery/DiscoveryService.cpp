/*
 * Runs the scans that find nearby devices and restarts discovery when asked. Scans start only
 * while the server runs and no other scan is marked; smartScan sets that mark around the ordered
 * steps of smartScanSteps. Restart requests are counted, and one loop serves them all through a
 * shared RestartRun on which the callers wait. As the service can be destroyed during a wait, the
 * coroutines keep a copy of the alive flag and test it before using members again.
 */
#include "net/discovery/DiscoveryService.h"

#include "core/networklog/NetworkLogNotifier.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/mdns/MdnsService.h"
#include "net/scan/SweepTargets.h"

#include <QSet>

namespace plovaxen {

DiscoveryService::DiscoveryService(DiscoveryParts parts) : parts_(std::move(parts)) {}

DiscoveryService::~DiscoveryService() { *alive_ = false; }

void DiscoveryService::log(const QString& line) const { parts_.networkLog.append(line); }

QCoro::Task<> DiscoveryService::quickScan() {
    NearbyDevicesNotifier& nearby = parts_.nearby;
    // Skips when a scan is marked but does not set the mark itself, unlike smartScan.
    if (!parts_.server.state() || nearby.state().scanningNow) co_return;
    const auto alive = alive_;
    try {
        co_await nearby.scans().quickScan(false);
        // Not awaited: one pass, sent while the caller goes on.
        if (*alive && nearby.state().discoverable && parts_.settings.state().multicastScan) nearby.scans().announce(false, false);
    } catch (const std::exception& error) {
        if (*alive) log(QStringLiteral("[Scan] Quick scan failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> DiscoveryService::smartScan(bool skipSweep, bool force) {
    NearbyDevicesNotifier& nearby = parts_.nearby;
    if (!parts_.server.state() || nearby.state().scanningNow) co_return;
    // Set before the first wait, so a second call made meanwhile returns at the check above.
    nearby.setScanning(true);
    const auto alive = alive_;
    try {
        auto steps = smartScanSteps(skipSweep, force);
        co_await std::move(steps);
    } catch (const std::exception& error) {
        if (*alive) log(QStringLiteral("[Scan] Smart scan failed: ") + QString::fromUtf8(error.what()));
    }
    // Reached after a failure too, since the handler above swallows it; otherwise the mark would
    // stay and block later scans.
    if (*alive) nearby.setScanning(false);
}

QCoro::Task<> DiscoveryService::smartScanSteps(bool skipSweep, bool force) {
    NearbyDevicesNotifier& nearby = parts_.nearby;
    const auto alive = alive_;
    // A copy, so a settings change during the waits cannot alter a scan half way through.
    const SettingsState settings = parts_.settings.state();
    if (!skipSweep) {
        co_await nearby.scans().quickScan(force);
        if (!*alive) co_return;
    }
    if (settings.mdnsScan) parts_.mdns.startBrowsing();
    // Not awaited: the burst goes out while the answers are awaited below.
    if (settings.multicastScan) nearby.scans().announce(force || skipSweep, true);
    // With both methods off there are no answers to wait for, so the pause is skipped.
    if (settings.mdnsScan || settings.multicastScan) {
        co_await parts_.clock.sleep(kAnswerWait);
        if (!*alive) co_return;
    }

    const QList<PairedDevice> paired = parts_.pairedDevices.state();
    co_await nearby.scans().probePairedDevices(paired);
    if (!*alive || !settings.fullNetScan) co_return;

    QSet<QString> pairedAddresses;
    for (const auto& device : paired) pairedAddresses.insert(device.ip);
    bool ranged = false;
    if (settings.scanIpRange) {
        ranged = co_await nearby.scans().scanCustomRange(pairedAddresses, settings.port, *settings.scanIpRange);
        if (!*alive) co_return;
    }
    const std::vector<QString> representatives = subnetRepresentatives(parts_.legacyScanIps());
    // A custom range scan that returned true takes the place of the subnet sweep.
    if (ranged || skipSweep || representatives.empty()) co_return;

    const int limit = subnetSweepLimit(int(representatives.size()));
    std::vector<QCoro::Task<>> sweeps;
    // QCoro tasks start when created, so the sweeps overlap; awaiting them in turn below only
    // collects their ends.
    for (const QString& local : representatives)
        sweeps.push_back(nearby.scans().scanSubnet(pairedAddresses, local, settings.port, limit));
    for (auto& sweep : sweeps) co_await std::move(sweep);
}

// Callers that arrive during a restart join the current run rather than start another. The local
// pointer keeps the run alive, so nothing after the wait touches the service.
QCoro::Task<> DiscoveryService::requestRestart() {
    ++restartRequests_;
    auto run = restart_;
    if (!run) {
        run = std::make_shared<RestartRun>();
        restart_ = run;
        restartLoop(run);
    }
    co_await run->done;
    if (run->error) std::rethrow_exception(run->error);
}

// Repeats until the last request seen before a pass is also the newest. If request 1 is being
// served when 2 and 3 arrive, handled becomes 1 while the counter is 3, so one more pass serves
// both.
QCoro::Task<> DiscoveryService::restartLoop(std::shared_ptr<RestartRun> run) {
    const auto alive = alive_;
    std::optional<quint64> handled;
    while (*alive && handled != restartRequests_) {
        const quint64 seen = restartRequests_;
        try {
            auto once = restartOnce();
            co_await std::move(once);
            handled = seen;
        } catch (...) {
            // With the service gone the loop ends without an error, and the waiting callers simply
            // resume.
            if (!*alive) break;
            // A newer request makes this run's failure moot: the next run answers it.
            if (restartRequests_ == seen) {
                run->error = std::current_exception();
                break;
            }
            handled = seen;
        }
    }
    // Cleared before completing, so a caller that resumes and asks again gets a new run, not this
    // finished one.
    if (*alive && restart_ == run) restart_.reset();
    // Completed even when the service is gone, as callers would otherwise wait forever.
    run->done.complete();
}

QCoro::Task<> DiscoveryService::restartOnce() {
    parts_.mdns.stopAdvertising();
    parts_.mdns.stopBrowsing();
    const auto alive = alive_;
    const bool restarted = co_await parts_.nearby.scans().restartMulticast();
    if (!*alive) co_return;
    // When multicast did not restart, a quick scan looks for devices instead.
    if (!restarted) {
        co_await parts_.nearby.scans().quickScan(false);
        if (!*alive) co_return;
    }
    // Read after the waits, so advertising uses the port the server has now and is skipped if it
    // has stopped meanwhile.
    const std::optional<ServerState> server = parts_.server.state();
    if (server && parts_.nearby.state().discoverable && parts_.settings.state().mdnsScan) {
        parts_.mdns.startAdvertising(server->port);
        parts_.mdns.startBrowsing();
    }
}

QCoro::Task<> runSmartScan(AppContainer& container) {
    // Runs the full form: the opening quick scan is included and force is on.
    auto scan = container.read<DiscoveryServiceProvider>().smartScan(false, true);
    co_await std::move(scan);
}

}  // namespace plovaxen
