#pragma once

#include "core/logging/Log.h"
#include "core/records/Device.h"
#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/tasks/BoundedTaskRunner.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/client/NearbyDevicesState.h"
#include "net/multicast/MulticastDiscovery.h"
#include "net/scan/HostSweep.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace plovaxen {

class PairedDevicesNotifier;
class NetworkLogNotifier;
class PeerProber;

// The discovery paths that report a peer without talking to it.
enum class PresenceSource { udp, mdns };

// One probed address and the peer that answered there, if any.
struct CandidateResult {
    QString ip;
    std::optional<Device> device;
};

// The peers found on the network, one per address. Whatever answers a probe or a hello ends up
// here; a heartbeat every 15 s probes the known peers again, at most 8 at a time, and drops
// those that stop answering: at their first failure, or at their second while mDNS or UDP has
// reported them within the last 300 s. Peers not heard of for 600 s are dropped without a probe.
//
// Presence records and endpoint look-ups are fed by the network, so both are bounded. All times
// are monotonic. Everything runs on the event loop; the notifier may be destroyed with work in
// flight, which then ends without touching it.
class NearbyDevicesNotifier : public Notifier<NearbyDevicesState> {
public:
    static constexpr Millis kHeartbeatInterval{15'000};
    static constexpr Millis kRetryDelay{2'000};
    static constexpr int kRoundSize = 8;
    static constexpr Millis kQuickScanSpacing{20'000};
    static constexpr Millis kStaleAfter{600'000};
    static constexpr Millis kRecentSighting{300'000};
    static constexpr Millis kProbeSpacingWhenSighted{180'000};
    static constexpr Millis kProbeSpacing{30'000};
    static constexpr Millis kPresenceCleanupSpacing{30'000};
    static constexpr Millis kHelloReuse{5'000};
    static constexpr int kPresenceLimit = 1024;
    static constexpr int kLookupLimit = 1024;

    // Starts the heartbeat: the first round runs 15 s from now. Rounds run only while this
    // instance's server does; what peers report about themselves refreshes their paired entries.
    NearbyDevicesNotifier(Clock& clock, PeerProber& prober, NetworkLogNotifier& networkLog,
                          const Notifier<std::optional<ServerState>>& server, PairedDevicesNotifier& pairedDevices);
    ~NearbyDevicesNotifier() override;

    // Adds or refreshes the peer at its address; a peer seen at a new address moves there.
    void upsertDevice(const Device& device);
    // Removes the device at `ip`; with an expected fingerprint only when it is that device's
    // (case-insensitive). Whether a device was removed.
    bool removeDevice(const QString& ip, const std::optional<QString>& expectedFingerprint = std::nullopt);
    std::optional<Device> findByFingerprint(const std::optional<QString>& fingerprint) const;

    void markSeen(const QString& fingerprint, PresenceSource source);
    void markSeenUdp(const QString& fingerprint) { markSeen(fingerprint, PresenceSource::udp); }
    // mDNS lost the peer: it keeps its place but is probed in the next round, which starts now.
    void onMdnsLost(const QString& fingerprint, const QString& ip, int port);

    // Starts a heartbeat round, or when one runs, a retry 2 s later for the peers waiting for a
    // priority probe.
    void requestHeartbeat();
    void pruneStale();
    std::optional<MonotonicTime> lastSeen(const Device& device, MonotonicTime at) const;
    bool isDueForProbe(const Device& device, MonotonicTime at) const;

    // The UDP side of discovery. The multicast service installs itself once it exists (it needs
    // this notifier first); until then announcing does nothing and multicast counts as off.
    void setMulticast(std::weak_ptr<MulticastDiscovery> multicast) { multicast_ = std::move(multicast); }
    // The UDP announcement, while discoverable.
    QCoro::Task<> announce(bool force = false, bool burst = true);
    // Says on every interface that this instance leaves, whatever the state.
    QCoro::Task<> announceExit();
    // Reads the interfaces afresh and, while discoverable with multicast switched on, restarts
    // the listener (then, with the server running, runs a quick scan and announces once);
    // otherwise stops it. Whether the listener was (re)started.
    QCoro::Task<bool> restartMulticast();

    // Forgets every device (after this instance's server came back under a new name or port).
    void resetDevices();
    // Stops the heartbeat and every subnet sweep for good.
    void dispose();

    // Probes of one endpoint. checkCandidate and requestDevice only ask; sendHello and
    // verifyEndpoint also introduce this instance. verifyEndpoint joins a look-up of the same
    // endpoint in flight and reuses an answer younger than 5 s unless forced.
    QCoro::Task<CandidateResult> checkCandidate(QString ip, int port, QString fingerprint);
    QCoro::Task<std::optional<Device>> sendHello(QString ip, int port, std::optional<QString> fingerprint);
    QCoro::Task<std::optional<Device>> verifyEndpoint(QString ip, int port, std::optional<QString> fingerprint,
                                                      bool force = false);
    QCoro::Task<std::optional<Device>> requestDevice(QString ip, int port, std::optional<QString> expectedFingerprint);
    // After a peer announced itself in an info request: probe it back unless it is known there.
    QCoro::Task<> probeAnnouncer(QString ip, int port, std::optional<QString> expectedFingerprint);
    // checkCandidate for each device, up to 85 at a time.
    std::unique_ptr<BoundedTaskRunner<CandidateResult>> probeKnownDevices(const QList<Device>& devices);

    // Asks every listed peer again, once a running heartbeat round has ended; while a quick
    // scan runs, no round starts. A scan already running is shared, and one that ended less
    // than 20 s ago is not repeated unless forced. Its errors reach every caller.
    QCoro::Task<> quickScan(bool force = false);
    // One quick scan: drops the stale peers, then probes the others; a peer that does not
    // answer is removed at once.
    QCoro::Task<> runQuickScan();
    // Probes the paired peers at their stored addresses (the first of each address only), unless
    // listed already.
    QCoro::Task<> probePairedDevices(QList<PairedDevice> paired);
    // Probes every host of the range text other than .0 and .255, paired and listed addresses.
    // Whether it probed any host; false for a range that does not parse.
    QCoro::Task<bool> scanCustomRange(QSet<QString> pairedAddresses, int port, QString range);
    // Sweeps the /24 of `localAddress` (its key in runningIps) with at most `limit` probes at a
    // time; nothing when a sweep of it runs already.
    QCoro::Task<> scanSubnet(QSet<QString> pairedAddresses, QString localAddress, int port,
                             std::optional<int> limit = std::nullopt);
    // The sweep of that /24 behind scanSubnet; it cancels an older sweep of the same key.
    std::shared_ptr<HostSweep> scanSubnetHosts(const QString& localAddress, int port,
                                               const QSet<QString>& pairedAddresses,
                                               std::optional<int> limit = std::nullopt);

    // Bookkeeping of the scans.
    void setScanning(bool scanning);
    void setSweepRunning(const QString& key, bool running);
    bool isQuickScanRunning() const { return quickScan_ != nullptr; }
    bool isHeartbeatRoundRunning() const { return round_ != nullptr; }
    // Completes when the round running now has ended; at once when none runs.
    QCoro::Task<> heartbeatRoundEnded();

    int presenceCount() const { return int(presence_.size()); }
    int lookupCount() const { return int(lookupStarts_.size()); }

private:
    struct Presence {
        std::optional<MonotonicTime> lastSuccess;
        std::optional<MonotonicTime> lastUdp;
        std::optional<MonotonicTime> lastMdns;
        std::optional<MonotonicTime> lastProbe;
        int failures = 0;

        std::optional<MonotonicTime> latestSighting() const;
        bool isRecent(MonotonicTime at) const;
        std::optional<MonotonicTime> latestActivity() const;
    };
    struct Lookup {
        CompletionSignal done;
        std::optional<Device> result;
    };
    struct RoundProbe {
        Device device;
        std::optional<Device> answer;
    };
    struct ScanRun {
        CompletionSignal done;
        std::exception_ptr error;
    };

    Presence& presenceFor(const QString& fingerprint);
    void cleanUpPresence(MonotonicTime at);
    bool isStale(const Device& device, MonotonicTime at) const;
    bool knowsFingerprint(const QString& fingerprint) const;
    void unmarkPending(const QString& fingerprint);
    void scheduleRetry();
    QCoro::Task<> runRound(std::shared_ptr<CompletionSignal> ended);
    QCoro::Task<> probeRound();
    void handleRoundProbe(const RoundProbe& probe);
    // Never throws: a failure is logged.
    void refreshPaired(const Device& device);
    std::optional<Device> cachedCheck(const std::optional<Device>& device,
                                      const std::optional<QString>& expected) const;
    void rememberLookupStart(const QString& key, MonotonicTime at);
    QSet<QString> listedAddresses() const;
    // requestDevice, unless the notifier is gone by the time the probe starts.
    static QCoro::Task<std::optional<Device>> requestIfAlive(std::shared_ptr<bool> alive, NearbyDevicesNotifier* self,
                                                             QString ip, int port,
                                                             std::optional<QString> expectedFingerprint);
    // Lists every device the sweep finds while discoverable.
    QCoro::Task<> collect(std::shared_ptr<HostSweep> sweep);
    void log(const QString& line) const;

    Clock& clock_;
    PeerProber& prober_;
    NetworkLogNotifier& networkLog_;
    const Notifier<std::optional<ServerState>>& server_;
    PairedDevicesNotifier& pairedDevices_;
    std::weak_ptr<MulticastDiscovery> multicast_;
    Logger logger_{QStringLiteral("NearbyDevices")};

    QHash<QString, MonotonicTime> tcpSightings_;  // by address
    QHash<QString, Presence> presence_;           // by fingerprint
    QSet<QString> pending_;                       // fingerprints awaiting a priority probe
    QHash<QString, std::shared_ptr<Lookup>> lookups_;  // by endpoint
    QHash<QString, MonotonicTime> lookupStarts_;       // by endpoint
    std::optional<MonotonicTime> lastPresenceCleanup_;
    std::shared_ptr<CompletionSignal> round_;  // the round in flight
    std::shared_ptr<ScanRun> quickScan_;       // the quick scan in flight
    std::optional<MonotonicTime> lastQuickScanEnd_;
    std::map<QString, std::shared_ptr<HostSweep>> sweeps_;  // by the local address swept

    std::unique_ptr<ClockTimer> heartbeatTimer_;
    std::unique_ptr<ClockTimer> retryTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
