#pragma once

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/tasks/BoundedTaskRunner.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/multicast/MulticastDiscovery.h"
#include "net/scan/HostSweep.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <optional>

namespace plovaxen {

class NearbyDevicesNotifier;

// One probed address and the peer that answered there, if any.
struct CandidateResult {
    QString ip;
    std::optional<Device> device;
};

// The searches of the nearby-devices list beyond its heartbeat: the quick scan over the listed
// peers, the probes of the paired peers, IP ranges and /24 sweeps, and the UDP side (the
// announcements and the restart of their listener). What they find goes into the list.
class NearbyScans {
public:
    static constexpr Millis kQuickScanSpacing{20'000};

    NearbyScans(NearbyDevicesNotifier& list, Clock& clock, const Notifier<std::optional<ServerState>>& server);
    ~NearbyScans();
    NearbyScans(const NearbyScans&) = delete;
    NearbyScans& operator=(const NearbyScans&) = delete;

    // The UDP side of discovery. The multicast service installs itself once it exists (it needs
    // the list first); until then announcing does nothing and multicast counts as off.
    void setMulticast(std::weak_ptr<MulticastDiscovery> multicast) { multicast_ = std::move(multicast); }
    // The UDP announcement, while discoverable.
    QCoro::Task<> announce(bool force = false, bool burst = true);
    // Says on every interface that this instance leaves, whatever the state.
    QCoro::Task<> announceExit();
    // Reads the interfaces afresh and, while discoverable with multicast switched on, restarts
    // the listener (then, with the server running, runs a quick scan and announces once);
    // otherwise stops it. Whether the listener was (re)started.
    QCoro::Task<bool> restartMulticast();

    // Asks every listed peer again, once a running heartbeat round has ended; while a quick
    // scan runs, no round starts. A scan already running is shared, and one that ended less
    // than 20 s ago is not repeated unless forced. Its errors reach every caller.
    QCoro::Task<> quickScan(bool force = false);
    // One quick scan: drops the stale peers, then probes the others; a peer that does not
    // answer is removed at once.
    QCoro::Task<> runQuickScan();
    bool isQuickScanRunning() const { return quickScan_ != nullptr; }
    // The list's checkCandidate for each device, up to 85 at a time.
    std::unique_ptr<BoundedTaskRunner<CandidateResult>> probeKnownDevices(const QList<Device>& devices);

    // Probes the paired peers at their stored addresses (the first of each address only),
    // unless listed already.
    QCoro::Task<> probePairedDevices(QList<PairedDevice> paired);
    // Probes every host of the range text other than .0 and .255, paired and listed addresses.
    // Whether it probed any host; false for a range that does not parse.
    QCoro::Task<bool> scanCustomRange(QSet<QString> pairedAddresses, int port, QString range);
    // Sweeps the /24 of `localAddress` (its key in runningIps) with at most `limit` probes at a
    // time; nothing when a sweep of it runs already.
    QCoro::Task<> scanSubnet(QSet<QString> pairedAddresses, QString localAddress, int port,
                             std::optional<int> limit = std::nullopt);
    // The sweep of that /24 behind scanSubnet; it cancels an older sweep of the same key.
    std::shared_ptr<HostSweep> scanSubnetHosts(const QString& localAddress, int port, const QSet<QString>& pairedAddresses,
                                               std::optional<int> limit = std::nullopt);
    // Cancels every subnet sweep.
    void cancelSweeps();

private:
    struct ScanRun {
        CompletionSignal done;
        std::exception_ptr error;
    };

    QSet<QString> listedAddresses() const;
    // The list's requestDevice, unless the scans are gone by the time the probe starts.
    static QCoro::Task<std::optional<Device>> requestIfAlive(std::shared_ptr<bool> alive, NearbyDevicesNotifier* list,
                                                             QString ip, int port,
                                                             std::optional<QString> expectedFingerprint);
    // Lists every device the sweep finds while discoverable.
    QCoro::Task<> collect(std::shared_ptr<HostSweep> sweep);

    NearbyDevicesNotifier& list_;
    Clock& clock_;
    const Notifier<std::optional<ServerState>>& server_;
    std::weak_ptr<MulticastDiscovery> multicast_;
    std::shared_ptr<ScanRun> quickScan_;  // the quick scan in flight
    std::optional<MonotonicTime> lastQuickScanEnd_;
    std::map<QString, std::shared_ptr<HostSweep>> sweeps_;  // by the local address swept
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
