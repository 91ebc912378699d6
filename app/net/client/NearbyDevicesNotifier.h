#pragma once

#include "core/logging/Log.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/records/Device.h"
#include "core/state/Notifier.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/client/NearbyDevicesState.h"
#include "net/client/NearbyHeartbeat.h"
#include "net/client/NearbyScans.h"
#include "net/client/ProbeBudget.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace plovaxen {

class NetworkLogNotifier;
class PairedDevicesNotifier;
class PeerProber;

// The discovery paths that report a peer without talking to it.
enum class PresenceSource { udp, mdns };

// The peers found on the network, one per address, with what is known of their presence.
// Whatever answers a probe or a hello ends up here; the heartbeat keeps the list true and the
// scans search beyond it. Peers not heard of for 600 s are dropped without a probe.
//
// Presence records and endpoint look-ups are fed by the network, so both are bounded. All times
// are monotonic. Everything runs on the event loop; the notifier may be destroyed with work in
// flight, which then ends without touching it.
class NearbyDevicesNotifier : public Notifier<NearbyDevicesState> {
public:
    static constexpr Millis kStaleAfter{600'000};
    static constexpr Millis kRecentSighting{300'000};
    static constexpr Millis kProbeSpacingWhenSighted{180'000};
    static constexpr Millis kProbeSpacing{30'000};
    static constexpr Millis kPresenceCleanupSpacing{30'000};
    static constexpr Millis kHelloReuse{5'000};
    static constexpr int kPresenceLimit = 1024;
    // How many records of unlisted peers a full presence table lets go of at once.
    static constexpr int kPresenceRoom = kPresenceLimit / 8;
    static constexpr int kLookupLimit = 1024;
    // Announcements that wait for the answer of one endpoint's look-up besides the one that
    // started it; further ones do not wait (the look-up lists whoever answers all the same).
    static constexpr int kLookupWaiters = 8;

    // Starts the heartbeat. What peers report about themselves refreshes their paired entries.
    NearbyDevicesNotifier(Clock& clock, PeerProber& prober, NetworkLogNotifier& networkLog,
                          const Notifier<std::optional<ServerState>>& server, PairedDevicesNotifier& pairedDevices);
    ~NearbyDevicesNotifier() override;

    NearbyHeartbeat& heartbeat() { return *heartbeat_; }
    NearbyScans& scans() { return *scans_; }

    // Adds or refreshes the peer at its address; a peer seen at a new address moves there.
    void upsertDevice(const Device& device);
    // Removes the device at `ip`; with an expected fingerprint only when it is that device's
    // (case-insensitive). Whether a device was removed.
    bool removeDevice(const QString& ip, const std::optional<QString>& expectedFingerprint = std::nullopt);
    std::optional<Device> findByFingerprint(const std::optional<QString>& fingerprint) const;
    // Forgets every device (after this instance's server came back under a new name or port).
    void resetDevices();
    // Stops the heartbeat and every subnet sweep for good.
    void dispose();

    // The flags of the state that the scans keep.
    void setScanning(bool scanning);
    void setSweepRunning(const QString& key, bool running);

    // Presence: what the network says about a peer without a probe.
    void markSeen(const QString& fingerprint, PresenceSource source);
    void markSeenUdp(const QString& fingerprint) { markSeen(fingerprint, PresenceSource::udp); }
    // mDNS lost the peer: it keeps its place but is probed in the next heartbeat round, which
    // starts now.
    void onMdnsLost(const QString& fingerprint, const QString& ip, int port);
    void pruneStale();
    std::optional<MonotonicTime> lastSeen(const Device& device, MonotonicTime at) const;
    bool isDueForProbe(const Device& device, MonotonicTime at) const;
    // A heartbeat probe of the peer starts at `at`.
    void noteProbeStarted(const QString& fingerprint, MonotonicTime at);
    // A listed peer did not answer its heartbeat probe: it leaves the list at its first miss, or
    // at its second while mDNS or UDP reported it recently, or once it is stale.
    void missedHeartbeat(const Device& device);
    int presenceCount() const { return int(presence_.size()); }
    const ProbeBudget& announcedProbes() const { return announcedProbes_; }
    int lookupCount() const { return int(lookupStarts_.size()); }

    // Probes of one endpoint. checkCandidate and requestDevice only ask; sendHello and
    // verifyEndpoint also introduce this instance. verifyEndpoint joins a look-up of the same
    // endpoint in flight and reuses an answer younger than 5 s unless forced. Unless forced (what
    // the user asks for), it waits its turn in the probe budget, since announcements start it,
    // and it gets none at once when kLookupWaiters announcements already wait for that look-up.
    QCoro::Task<CandidateResult> checkCandidate(QString ip, int port, QString fingerprint);
    QCoro::Task<std::optional<Device>> sendHello(QString ip, int port, std::optional<QString> fingerprint);
    QCoro::Task<std::optional<Device>> verifyEndpoint(QString ip, int port, std::optional<QString> fingerprint,
                                                      bool force = false);
    QCoro::Task<std::optional<Device>> requestDevice(QString ip, int port, std::optional<QString> expectedFingerprint);
    // After a peer announced itself in an info request: probe it back unless it is known there,
    // in its turn in the probe budget, and list whoever answers.
    QCoro::Task<> probeAnnouncer(QString ip, int port, std::optional<QString> expectedFingerprint);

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
        int waiters = 0;  // announcements that joined it
    };

    Presence& presenceFor(const QString& fingerprint);
    // Drops the kPresenceRoom records of unlisted peers active least recently (all when fewer).
    void dropLeastActive(const QSet<QString>& listed);
    // Drops the records of unlisted peers not sighted lately; `listed`: the listed fingerprints.
    void cleanUpPresence(MonotonicTime at, const QSet<QString>& listed);
    bool isStale(const Device& device, MonotonicTime at) const;
    QSet<QString> listedFingerprints() const;
    // Never throws: a failure is logged.
    void refreshPaired(const Device& device);
    // Where an answer comes from: the check just made, or one made earlier or joined.
    enum class Answer { checked, cached };
    // What an announcer that named `expected` learns from a check that named no fingerprint: the
    // peer that answered when it is the one named (or none was named), else none.
    std::optional<Device> answerFor(const std::optional<Device>& device, const std::optional<QString>& expected,
                                    Answer answer = Answer::checked);
    void rememberLookupStart(const QString& key, MonotonicTime at);
    void log(const QString& line) const;

    Clock& clock_;
    PeerProber& prober_;
    NetworkLogNotifier& networkLog_;
    PairedDevicesNotifier& pairedDevices_;
    Logger logger_{QStringLiteral("NearbyDevices")};

    QHash<QString, MonotonicTime> tcpSightings_;  // by address
    QHash<QString, Presence> presence_;           // by fingerprint
    QHash<QString, std::shared_ptr<Lookup>> lookups_;  // by endpoint
    QHash<QString, MonotonicTime> lookupStarts_;       // by endpoint
    std::optional<MonotonicTime> lastPresenceCleanup_;
    ProbeBudget announcedProbes_;
    // The fingerprint mismatches that announcements cause, per answering address: anyone can
    // send those announcements as often as they like.
    SourceLogLimiter mismatchLines_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Made last, gone first: both work on the list above.
    std::unique_ptr<NearbyScans> scans_;
    std::unique_ptr<NearbyHeartbeat> heartbeat_;
};

}  // namespace plovaxen
