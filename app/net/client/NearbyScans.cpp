/*
 * Searches for peers by probing addresses and writes the answers into the list that the heartbeat
 * also works on. The quick scan probes the listed peers and removes the silent ones; the other
 * searches leave out listed addresses and feed a HostSweep into collect, which adds or updates but
 * does not remove. A quick scan waits for a running heartbeat round, and a round gives way to a
 * quick scan, so the two do not probe the same peers at once. Coroutines that go on after a wait
 * check a copy of alive_, as the object may be gone.
 */
#include "net/client/NearbyScans.h"

#include "net/client/NearbyDevicesNotifier.h"
#include "net/scan/IpRange.h"
#include "net/scan/SweepTargets.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QHash>

#include <vector>

namespace plovaxen {

NearbyScans::NearbyScans(NearbyDevicesNotifier& list, Clock& clock, const Notifier<std::optional<ServerState>>& server)
    : list_(list), clock_(clock), server_(server) {}

NearbyScans::~NearbyScans() {
    *alive_ = false;
    cancelSweeps();
}

void NearbyScans::cancelSweeps() {
    for (const auto& [key, sweep] : sweeps_) sweep->cancel();
    sweeps_.clear();
}

// --- the UDP side --------------------------------------------------------------------------

QCoro::Task<> NearbyScans::announce(bool force, bool burst) {
    if (!list_.state().discoverable) co_return;
    // The locked pointer stays in the coroutine frame and keeps the service alive until the
    // announcement has ended.
    const auto multicast = multicast_.lock();
    if (!multicast) co_return;
    co_await multicast->announce(force, burst);
}

QCoro::Task<> NearbyScans::announceExit() {
    const auto multicast = multicast_.lock();
    if (!multicast) co_return;
    co_await multicast->announceExit();
}

QCoro::Task<bool> NearbyScans::restartMulticast() {
    const auto multicast = multicast_.lock();
    if (!multicast) co_return false;
    multicast->clearInterfaceCache();
    const auto alive = alive_;
    if (list_.state().discoverable && multicast->isEnabled()) {
        co_await multicast->restartListener();
        if (*alive && server_.state()) {
            co_await quickScan();
            // Not awaited: the restart does not wait for the announcement to go out.
            if (*alive) multicast->announce(true, false);
        }
        co_return true;
    }
    co_await multicast->stopListener();
    co_return false;
}

// --- quick scan ----------------------------------------------------------------------------

QCoro::Task<> NearbyScans::quickScan(bool force) {
    const auto alive = alive_;
    // After waiting for a heartbeat round the loop checks everything anew, as a scan may have
    // started or discovery may have been switched off meanwhile.
    while (*alive && list_.state().discoverable) {
        // Sharing comes before the spacing check, so a forced call joins a running scan too. The
        // local copy keeps the run and its error alive after quickScan_ is reset.
        if (const auto running = quickScan_) {
            co_await running->done;
            if (running->error) std::rethrow_exception(running->error);
            co_return;
        }
        if (list_.heartbeat().isRoundRunning()) {
            co_await list_.heartbeat().roundEnded();
            continue;
        }
        // With the last scan ended at 100 s, an unforced call at 115 s returns here and one at 120
        // s scans.
        if (!force && lastQuickScanEnd_ && clock_.now() - *lastQuickScanEnd_ < kQuickScanSpacing) co_return;

        const auto run = std::make_shared<ScanRun>();
        // Set before the first wait, so that a heartbeat round starting now sees the scan and ends
        // at once, and a second caller shares it.
        quickScan_ = run;
        try {
            auto scanning = runQuickScan();
            co_await std::move(scanning);
        } catch (...) {
            run->error = std::current_exception();
        }
        if (*alive) {
            // A failed scan counts too, so an unforced call in the next 20 s does not repeat it.
            lastQuickScanEnd_ = clock_.now();
            if (quickScan_ == run) quickScan_.reset();
        }
        // The error is stored and quickScan_ cleared before this, because waiters read the error
        // as soon as they resume.
        run->done.complete();
        if (run->error) std::rethrow_exception(run->error);
        co_return;
    }
}

QCoro::Task<> NearbyScans::runQuickScan() {
    if (!list_.state().discoverable) co_return;
    list_.pruneStale();
    const QList<Device> candidates = list_.state().devices;
    if (candidates.isEmpty()) co_return;

    QHash<QString, QString> probedFingerprints;  // by address
    for (const auto& device : candidates) probedFingerprints.insert(device.ip, device.fingerprint);
    const auto alive = alive_;
    const auto runner = probeKnownDevices(candidates);
    QCORO_FOREACH(const CandidateResult& result, runner->results()) {
        if (!*alive || !list_.state().discoverable) co_return;
        if (result.device) {
            list_.upsertDevice(*result.device);
            continue;
        }
        // Another peer that took the address meanwhile is not the one that failed.
        const auto listed = list_.state().deviceAt(result.ip);
        if (listed && listed->fingerprint == probedFingerprints.value(result.ip)) list_.removeDevice(result.ip);
    }
}

// --- searches beyond the listed peers ------------------------------------------------------

QSet<QString> NearbyScans::listedAddresses() const {
    QSet<QString> addresses;
    for (const auto& device : list_.state().devices) addresses.insert(device.ip);
    return addresses;
}

QCoro::Task<std::optional<Device>> NearbyScans::requestIfAlive(std::shared_ptr<bool> alive, NearbyDevicesNotifier* list,
                                                                QString ip, int port,
                                                                std::optional<QString> expectedFingerprint) {
    // Being static with parameters by value, the coroutine needs neither the scans nor the lambda
    // that called it. list is a bare pointer, so it may be used only once alive has been checked.
    if (!*alive) co_return std::nullopt;
    auto request = list->requestDevice(std::move(ip), port, std::move(expectedFingerprint));
    co_return co_await std::move(request);
}

QCoro::Task<> NearbyScans::collect(std::shared_ptr<HostSweep> sweep) {
    const auto alive = alive_;
    QCORO_FOREACH(const Device& device, sweep->devices()) {
        if (!*alive || !list_.state().discoverable) co_return;
        list_.upsertDevice(device);
    }
}

QCoro::Task<> NearbyScans::probePairedDevices(QList<PairedDevice> paired) {
    if (!list_.state().discoverable) co_return;
    const std::vector<PairedDevice> targets =
        pairedDeviceTargets(std::vector<PairedDevice>(paired.begin(), paired.end()), listedAddresses());
    if (targets.empty()) co_return;

    QHash<QString, PairedDevice> byAddress;
    std::vector<QString> hosts;
    for (const auto& target : targets) {
        byAddress.insert(target.ip, target);
        hosts.push_back(target.ip);
    }
    const auto alive = alive_;
    const auto sweep = std::make_shared<HostSweep>(hosts, kScanConcurrency, [alive, this, byAddress](QString host) {
        const PairedDevice target = byAddress.value(host);
        return requestIfAlive(alive, &list_, host, target.port, target.fingerprint);
    });
    co_await collect(sweep);
}

QCoro::Task<bool> NearbyScans::scanCustomRange(QSet<QString> pairedAddresses, int port, QString range) {
    if (!list_.state().discoverable) co_return false;
    const std::optional<IpRange> parsed = parseIpRange(range);
    if (!parsed) co_return false;
    const std::vector<QString> hosts = customRangeTargets(*parsed, pairedAddresses | listedAddresses());
    if (hosts.empty()) co_return false;

    const auto alive = alive_;
    const auto sweep = std::make_shared<HostSweep>(hosts, kScanConcurrency, [alive, this, port](QString host) {
        return requestIfAlive(alive, &list_, host, port, std::nullopt);
    });
    co_await collect(sweep);
    // True says that there were hosts to probe, not that a peer answered or that the sweep got
    // through them all.
    co_return true;
}

QCoro::Task<> NearbyScans::scanSubnet(QSet<QString> pairedAddresses, QString localAddress, int port,
                                                std::optional<int> limit) {
    if (!list_.state().discoverable || list_.state().runningIps.contains(localAddress)) co_return;
    // No wait lies between the check and this mark, so two calls for one address cannot both pass.
    list_.setSweepRunning(localAddress, true);
    const auto alive = alive_;
    std::exception_ptr failure;
    try {
        const auto sweep = scanSubnetHosts(localAddress, port, pairedAddresses, limit);
        co_await collect(sweep);
    } catch (...) {
        // The exception is held back so that the key leaves runningIps first; a key left there
        // would make later calls for this address return without a sweep.
        failure = std::current_exception();
    }
    if (*alive) list_.setSweepRunning(localAddress, false);
    if (failure) std::rethrow_exception(failure);
}

std::shared_ptr<HostSweep> NearbyScans::scanSubnetHosts(const QString& localAddress, int port,
                                                                  const QSet<QString>& pairedAddresses,
                                                                  std::optional<int> limit) {
    const std::vector<QString> hosts = subnetSweepTargets(localAddress, pairedAddresses | listedAddresses());
    if (const auto older = sweeps_.find(localAddress); older != sweeps_.end()) older->second->cancel();

    const auto alive = alive_;
    auto sweep = std::make_shared<HostSweep>(
        hosts, limit.value_or(kScanConcurrency),
        [alive, this, port](QString host) { return requestIfAlive(alive, &list_, host, port, std::nullopt); },
        // A peer that answered elsewhere meanwhile needs no probe.
        [alive, this](const QString& host) { return !*alive || list_.state().deviceAt(host).has_value(); });
    // The entry stays after its sweep ends, until a sweep of the same address replaces it or
    // cancelSweeps clears the map.
    sweeps_[localAddress] = sweep;
    return sweep;
}

std::unique_ptr<BoundedTaskRunner<CandidateResult>> NearbyScans::probeKnownDevices(const QList<Device>& devices) {
    std::vector<BoundedTaskRunner<CandidateResult>::Job> jobs;
    const auto alive = alive_;
    for (const auto& device : devices) {
        // A job may start long after it was queued: of 100 devices, 85 are probed at once and 15
        // wait for a free place. The captures live in the job and not in the coroutine frame, so
        // the runner has to keep it until its coroutine ends.
        jobs.push_back([this, alive, device]() -> QCoro::Task<CandidateResult> {
            if (!*alive) co_return CandidateResult{device.ip, std::nullopt};
            co_return co_await list_.checkCandidate(device.ip, device.port, device.fingerprint);
        });
    }
    return std::make_unique<BoundedTaskRunner<CandidateResult>>(kScanConcurrency, std::move(jobs));
}

}  // namespace plovaxen
