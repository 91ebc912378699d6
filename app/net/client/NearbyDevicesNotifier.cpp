/*
 * Keeps the list of found peers in step with evidence from several sides. Answers to probes and
 * hellos go through upsertDevice, which publishes a new state, while UDP and mDNS announcements
 * only touch presence records; these decide when a listed peer is probed, forgiven a miss or
 * dropped as stale. The probes are coroutines that copy alive_ before waiting and test it before
 * they touch members again. Checks caused by announcements pass through a shared budget, and
 * verifyEndpoint lets callers for one endpoint share a look-up.
 */
#include "net/client/NearbyDevicesNotifier.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/logging/LogText.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/tasks/DetachedTask.h"
#include "net/client/PeerClient.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plovaxen {
namespace {

// An empty time means "never", so it loses to any real one; the result is empty only when both
// are.
std::optional<MonotonicTime> later(std::optional<MonotonicTime> a, std::optional<MonotonicTime> b) {
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

QString endpointKey(const QString& ip, int port) { return ip + QLatin1Char(':') + QString::number(port); }

}  // namespace

std::optional<MonotonicTime> NearbyDevicesNotifier::Presence::latestSighting() const {
    return later(lastUdp, lastMdns);
}

bool NearbyDevicesNotifier::Presence::isRecent(MonotonicTime at) const {
    const auto sighting = latestSighting();
    // Inclusive: a sighting exactly 300 s old is still recent, and cleanUpPresence keeps its
    // record by the same bound.
    return sighting && at - *sighting <= kRecentSighting;
}

// Counts this instance's own probes too, so dropLeastActive spares a record whose peer is being
// checked but has not answered.
std::optional<MonotonicTime> NearbyDevicesNotifier::Presence::latestActivity() const {
    return later(later(lastSuccess, lastProbe), latestSighting());
}

NearbyDevicesNotifier::NearbyDevicesNotifier(Clock& clock, PeerProber& prober, NetworkLogNotifier& networkLog,
                                             const Notifier<std::optional<ServerState>>& server,
                                             PairedDevicesNotifier& pairedDevices)
    : clock_(clock),
      prober_(prober),
      networkLog_(networkLog),
      pairedDevices_(pairedDevices),
      announcedProbes_(clock),
      mismatchLines_(clock, [this](const QString& summary) { log(QStringLiteral("[TCP] ") + summary); }),
      scans_(std::make_unique<NearbyScans>(*this, clock, server)),
      heartbeat_(std::make_unique<NearbyHeartbeat>(*this, clock, server)) {}

// Clearing the flag comes first: coroutines still waiting hold their own reference to it and end
// on resuming instead of using the destroyed object.
NearbyDevicesNotifier::~NearbyDevicesNotifier() {
    *alive_ = false;
    dispose();
}

void NearbyDevicesNotifier::log(const QString& line) const { networkLog_.append(line); }

// --- devices -------------------------------------------------------------------------------

void NearbyDevicesNotifier::upsertDevice(const Device& device) {
    const auto now = clock_.now();
    tcpSightings_.insert(device.ip, now);
    auto& record = presenceFor(device.fingerprint);
    record.lastSuccess = now;
    // An answer counts as a probe as well, which pushes the next heartbeat probe back by the full
    // spacing.
    record.lastProbe = now;
    record.failures = 0;
    heartbeat_->forget(device.fingerprint);

    const auto& devices = state().devices;
    const auto known = std::find_if(devices.begin(), devices.end(),
                                    [&](const Device& other) { return other.fingerprint == device.fingerprint; });
    // An unchanged peer has its times renewed above but causes no state change, paired refresh or
    // log line.
    if (known != devices.end() && *known == device) return;
    if (known != devices.end() && known->ip != device.ip) {
        // `known` points into the list that setState replaces, so the old address is copied before
        // that.
        const QString oldIp = known->ip;
        tcpSightings_.remove(oldIp);
        // Both steps go into one state change, so no list without the moving peer is ever
        // published.
        setState(state().withoutAddresses({oldIp}).withDevice(device));
        refreshPaired(device);
        log(QStringLiteral("[TCP] Updated %1, %2 => %3").arg(escapeForLog(device.alias), oldIp, device.ip));
        return;
    }
    // Worked out before setState, after which the iterator can no longer be compared.
    const bool wasKnown = known != devices.end();
    setState(state().withDevice(device));
    refreshPaired(device);
    log((wasKnown ? QStringLiteral("[TCP] Updated %1, %2") : QStringLiteral("[TCP] Discovered %1, %2"))
            .arg(escapeForLog(device.alias), device.ip));
}

bool NearbyDevicesNotifier::removeDevice(const QString& ip, const std::optional<QString>& expectedFingerprint) {
    const auto device = state().deviceAt(ip);
    if (!device) return false;
    // The address may have passed to another peer since; the fingerprint keeps a late exit
    // announcement from removing the wrong one.
    if (expectedFingerprint && expectedFingerprint->toLower() != device->fingerprint.toLower()) {
        log(QStringLiteral("[UDP] Ignored exit announcement from %1 with mismatched fingerprint").arg(ip));
        return false;
    }
    tcpSightings_.remove(ip);
    setState(state().withoutAddresses({ip}));
    heartbeat_->forget(device->fingerprint);
    presence_.remove(device->fingerprint);
    return true;
}

std::optional<Device> NearbyDevicesNotifier::findByFingerprint(const std::optional<QString>& fingerprint) const {
    if (!fingerprint) return std::nullopt;
    for (const auto& device : state().devices)
        if (device.fingerprint.compare(*fingerprint, Qt::CaseInsensitive) == 0) return device;
    return std::nullopt;
}

QSet<QString> NearbyDevicesNotifier::listedFingerprints() const {
    QSet<QString> fingerprints;
    for (const auto& device : state().devices) fingerprints.insert(device.fingerprint);
    return fingerprints;
}

void NearbyDevicesNotifier::refreshPaired(const Device& device) {
    // The peer stays listed whatever the store says; its entry catches up with the next answer.
    runDetached(pairedDevices_.refreshPeer(device), logger_,
                QStringLiteral("Refreshing the paired entry of %1 failed").arg(device.ip));
}

// --- presence ------------------------------------------------------------------------------

NearbyDevicesNotifier::Presence& NearbyDevicesNotifier::presenceFor(const QString& fingerprint) {
    if (auto found = presence_.find(fingerprint); found != presence_.end()) return *found;
    // Making room in bulk keeps the scans rare: at 1024 records with nothing to clean up, 128
    // unlisted ones go, and 896 remain before the new one is added. The returned reference holds
    // only until the table next changes.
    if (presence_.size() >= kPresenceLimit) {
        // A flood of announcements with new fingerprints comes here again and again: the listed
        // fingerprints are looked up in a set, not in the list, and room is made for many
        // records at once.
        const QSet<QString> listed = listedFingerprints();
        cleanUpPresence(clock_.now(), listed);
        if (presence_.size() >= kPresenceLimit) dropLeastActive(listed);
    }
    return presence_[fingerprint];
}

void NearbyDevicesNotifier::dropLeastActive(const QSet<QString>& listed) {
    std::vector<std::pair<std::optional<MonotonicTime>, QString>> unlisted;
    unlisted.reserve(size_t(presence_.size()));
    for (auto it = presence_.cbegin(); it != presence_.cend(); ++it)
        if (!listed.contains(it.key())) unlisted.emplace_back(it->latestActivity(), it.key());
    auto end = unlisted.end();
    if (unlisted.size() > size_t(kPresenceRoom)) {
        end = unlisted.begin() + kPresenceRoom;
        // Pairs compare by time first, and an empty time sorts before any real one, so records
        // with no activity go first. Only the split matters, not the order within it, which makes
        // a full sort unnecessary.
        std::nth_element(unlisted.begin(), end, unlisted.end());
    }
    for (auto it = unlisted.begin(); it != end; ++it) presence_.remove(it->second);
}

void NearbyDevicesNotifier::cleanUpPresence(MonotonicTime at, const QSet<QString>& listed) {
    // Noted for each clean-up, whoever asked for it, so markSeen waits another 30 s before
    // starting its own.
    lastPresenceCleanup_ = at;
    presence_.removeIf([&](const QHash<QString, Presence>::iterator& it) {
        if (listed.contains(it.key())) return false;
        const auto sighting = it->latestSighting();
        // Only announcements keep an unlisted record; a past answer or probe does not.
        return !sighting || at - *sighting > kRecentSighting;
    });
}

void NearbyDevicesNotifier::markSeen(const QString& fingerprint, PresenceSource source) {
    // Peers that name no fingerprint would otherwise all share one record.
    if (fingerprint.isEmpty()) return;
    const auto now = clock_.now();
    if (!lastPresenceCleanup_ || now - *lastPresenceCleanup_ >= kPresenceCleanupSpacing)
        cleanUpPresence(now, listedFingerprints());
    // Fetched only after the clean-up: a new record has no sighting yet, so the clean-up would
    // remove it and leave the reference dangling.
    auto& record = presenceFor(fingerprint);
    (source == PresenceSource::udp ? record.lastUdp : record.lastMdns) = now;
}

void NearbyDevicesNotifier::onMdnsLost(const QString& fingerprint, const QString& ip, int port) {
    auto device = findByFingerprint(fingerprint);
    if (!device) {
        // The lost service may name a fingerprint that is not listed; its address and port can
        // still identify the peer.
        for (const auto& known : state().devices) {
            if (known.ip == ip && known.port == port) {
                device = known;
                break;
            }
        }
    }
    // The listed spelling is preferred because presence_ is keyed by exact text, while
    // findByFingerprint ignores case.
    const QString key = device ? device->fingerprint : fingerprint;
    if (key.isEmpty()) return;
    // Only the mDNS sighting is withdrawn, so a UDP sighting within 300 s still makes the peer
    // recent. Using find avoids creating a record for an unknown peer.
    if (auto found = presence_.find(key); found != presence_.end()) found->lastMdns.reset();
    if (!device) return;
    heartbeat_->prioritize(device->fingerprint);
}

std::optional<MonotonicTime> NearbyDevicesNotifier::lastSeen(const Device& device, MonotonicTime at) const {
    const auto record = presence_.constFind(device.fingerprint);
    const bool hasRecord = record != presence_.constEnd();
    std::optional<MonotonicTime> answered;
    // The answer noted for the address wins over the one in the record, which follows the
    // fingerprint.
    if (const auto sighting = tcpSightings_.constFind(device.ip); sighting != tcpSightings_.constEnd()) {
        answered = *sighting;
    } else if (hasRecord) {
        answered = record->lastSuccess;
    }
    // Announcements count only while recent. If the last answer is 700 s old, a UDP sighting 100 s
    // ago makes the peer last seen 100 s ago, but one 400 s ago is ignored and the peer is stale.
    if (hasRecord && record->isRecent(at)) return later(answered, record->latestSighting());
    return answered;
}

bool NearbyDevicesNotifier::isStale(const Device& device, MonotonicTime at) const {
    const auto seen = lastSeen(device, at);
    // A peer with no evidence at all is stale; one seen exactly 600 s ago is not yet.
    return !seen || at - *seen > kStaleAfter;
}

bool NearbyDevicesNotifier::isDueForProbe(const Device& device, MonotonicTime at) const {
    const auto record = presence_.constFind(device.fingerprint);
    if (record == presence_.constEnd() || isStale(device, at) || !record->lastProbe) return true;
    // Other sources vouch for a sighted peer, so it is probed less often: 60 s after its last
    // probe it is not due, while an unsighted one has been since 30 s.
    const auto spacing = record->isRecent(at) ? kProbeSpacingWhenSighted : kProbeSpacing;
    return at - *record->lastProbe >= spacing;
}

void NearbyDevicesNotifier::pruneStale() {
    const auto now = clock_.now();
    cleanUpPresence(now, listedFingerprints());
    QSet<QString> stale;
    for (const auto& device : state().devices) {
        if (!isStale(device, now)) continue;
        // Addresses are gathered first so that one state change can remove all stale peers
        // together, after their traces are cleared from the still intact list.
        stale.insert(device.ip);
    }
    if (stale.isEmpty()) return;
    for (const auto& device : state().devices) {
        if (!stale.contains(device.ip)) continue;
        tcpSightings_.remove(device.ip);
        presence_.remove(device.fingerprint);
        heartbeat_->forget(device.fingerprint);
    }
    setState(state().withoutAddresses(stale));
}

void NearbyDevicesNotifier::resetDevices() {
    tcpSightings_.clear();
    presence_.clear();
    heartbeat_->forgetAll();
    // Copying the state keeps its other fields, such as discoverable and the running sweeps.
    // Look-up starts may stay too, since verifyEndpoint reuses an answer only for a listed peer.
    auto next = state();
    next.devices.clear();
    setState(std::move(next));
}

void NearbyDevicesNotifier::dispose() {
    // Runs again from the destructor after an explicit dispose, so both calls must bear being
    // repeated.
    heartbeat_->stop();
    scans_->cancelSweeps();
}

void NearbyDevicesNotifier::setScanning(bool scanning) {
    auto next = state();
    next.scanningNow = scanning;
    setState(std::move(next));
}

void NearbyDevicesNotifier::setSweepRunning(const QString& key, bool running) {
    auto next = state();
    if (running) {
        // A set, so starting the same key twice leaves one entry and a single stop clears it.
        next.runningIps.insert(key);
    } else {
        next.runningIps.remove(key);
    }
    setState(std::move(next));
}

void NearbyDevicesNotifier::noteProbeStarted(const QString& fingerprint, MonotonicTime at) {
    // Stamps the start, not the answer, so probes that go unanswered count towards the spacing
    // too.
    presenceFor(fingerprint).lastProbe = at;
}

void NearbyDevicesNotifier::missedHeartbeat(const Device& device) {
    // Gone or replaced meanwhile (an exit announcement, a newer answer at that address).
    const auto listed = state().deviceAt(device.ip);
    if (!listed || listed->fingerprint != device.fingerprint) return;
    auto& record = presenceFor(device.fingerprint);
    // Counts misses in a row, as upsertDevice sets it back to 0 on every answer.
    const int failures = ++record.failures;
    const auto now = clock_.now();
    const int tolerated = record.isRecent(now) ? 2 : 1;
    // For a recently sighted peer the first miss gives 1 < 2 and it stays, unless stale; the
    // second gives 2 < 2 and it goes. Without a sighting, 1 < 1 already fails at the first miss.
    if (failures < tolerated && !isStale(device, now)) return;
    log(QStringLiteral("[TCP] Removed %1, %2 after %3 failed heartbeat checks")
            .arg(escapeForLog(device.alias), device.ip)
            .arg(failures));
    removeDevice(device.ip);
}

// --- probes --------------------------------------------------------------------------------

QCoro::Task<CandidateResult> NearbyDevicesNotifier::checkCandidate(QString ip, int port, QString fingerprint) {
    if (!state().discoverable) co_return CandidateResult{ip, std::nullopt};
    logger_.fine(QStringLiteral("Checking ") + ip);
    // Copied into the coroutine's frame, because after the wait `this` may be gone and only the
    // copy can still be read.
    const auto alive = alive_;
    std::optional<QString> expected(fingerprint);
    auto device = co_await prober_.probeDevice(false, ip, port, std::move(expected));
    // The flag is tested first, since state() belongs to the notifier. Discovery may also have
    // been switched off during the wait, and the answer is then dropped.
    if (!*alive || !state().discoverable) co_return CandidateResult{ip, std::nullopt};
    co_return CandidateResult{ip, std::move(device)};
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::sendHello(QString ip, int port,
                                                                     std::optional<QString> fingerprint) {
    if (!state().discoverable) co_return std::nullopt;
    logger_.fine(QStringLiteral("Sending /HELLO to ") + ip);
    const auto alive = alive_;
    auto device = co_await prober_.hello(fingerprint, ip, port);
    if (!*alive) co_return device;
    if (device && state().discoverable) {
        upsertDevice(*device);
        // upsertDevice skips the paired refresh for an unchanged peer, so it is requested here as
        // well.
        refreshPaired(*device);
    }
    co_return device;
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::verifyEndpoint(QString ip, int port,
                                                                          std::optional<QString> fingerprint,
                                                                          bool force) {
    if (!state().discoverable) co_return std::nullopt;
    const QString key = endpointKey(ip, port);
    const auto alive = alive_;
    // The shared pointer keeps the look-up and its result alive for those waiting after it has
    // left the table.
    if (const auto inFlight = lookups_.value(key)) {
        // Whoever floods announcements decides how many name this endpoint meanwhile, and each
        // that waits holds its memory until the answer.
        if (!force && inFlight->waiters >= kLookupWaiters) co_return std::nullopt;
        ++inFlight->waiters;
        co_await inFlight->done;
        if (!*alive) co_return std::nullopt;
        co_return answerFor(inFlight->result, fingerprint, Answer::cached);
    }
    const auto now = clock_.now();
    if (!force) {
        const auto known = state().deviceAt(ip);
        const auto started = lookupStarts_.constFind(key);
        // Reuse needs the peer still listed at this very endpoint. Age runs from the start of the
        // look-up: one started at 10.0 s serves a request at 14.9 s, while one at 15.0 s checks
        // anew.
        if (known && known->port == port && started != lookupStarts_.constEnd() && now - *started < kHelloReuse)
            co_return answerFor(known, fingerprint, Answer::cached);
    }
    const auto lookup = std::make_shared<Lookup>();
    // Registered before the first wait, so that calls arriving meanwhile join this look-up instead
    // of starting another.
    lookups_.insert(key, lookup);
    rememberLookupStart(key, now);
    try {
        if (force) {
            lookup->result = co_await sendHello(ip, port, fingerprint);
        } else {
            // Anyone can announce any fingerprint at this endpoint: the hello names none, so a
            // forged announcement cannot turn the check against the peer there. Who answers is
            // the peer its certificate proves; each announcer learns whether it is the one it named.
            auto hello = announcedProbes_.run({ip, port, fingerprint},
                                              [this, ip, port] { return sendHello(ip, port, std::nullopt); });
            lookup->result = co_await std::move(hello);
        }
    } catch (const std::exception& error) {
        // A failure leaves the result empty and carries on, because the signal below must still
        // complete or the joined callers would wait forever.
        if (*alive) logger_.warning(QStringLiteral("Verifying %1 failed").arg(key), QString::fromUtf8(error.what()));
    }
    if (!*alive) {
        lookup->done.complete();
        co_return std::nullopt;
    }
    // Taken out before the signal completes, so a caller that wakes and asks again does not join a
    // finished look-up.
    if (lookups_.value(key) == lookup) lookups_.remove(key);
    // Formed before complete(), after which only locals are used. A forced check passed its
    // fingerprint to the hello, so its result is not compared again.
    auto answer = force ? lookup->result : answerFor(lookup->result, fingerprint);
    lookup->done.complete();
    co_return answer;
}

std::optional<Device> NearbyDevicesNotifier::answerFor(const std::optional<Device>& device,
                                                       const std::optional<QString>& expected, Answer answer) {
    if (!device || !expected || device->fingerprint.compare(*expected, Qt::CaseInsensitive) == 0) return device;
    // The limiter holds back only the log line; the announcer gets no device either way.
    if (mismatchLines_.admit(device->ip))
        log(QStringLiteral("[TCP] %1 from %2: expected %3, got %4")
                .arg(answer == Answer::cached ? QStringLiteral("Ignored cached device fingerprint mismatch")
                                              : QStringLiteral("Device fingerprint mismatch"),
                     device->ip, escapeForLog(*expected), escapeForLog(device->fingerprint)));
    return std::nullopt;
}

void NearbyDevicesNotifier::rememberLookupStart(const QString& key, MonotonicTime at) {
    if (!lookupStarts_.contains(key) && lookupStarts_.size() >= kLookupLimit) {
        // Starts older than the reuse window no longer decide anything.
        lookupStarts_.removeIf(
            [&](const QHash<QString, MonotonicTime>::iterator& it) { return at - *it >= kHelloReuse; });
        if (lookupStarts_.size() >= kLookupLimit) {
            // All remaining starts are younger than 5 s. Losing the oldest costs no more than a
            // repeated check of that endpoint.
            const auto oldest = std::min_element(lookupStarts_.begin(), lookupStarts_.end());
            lookupStarts_.erase(oldest);
        }
    }
    lookupStarts_.insert(key, at);
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::requestDevice(QString ip, int port,
                                                                         std::optional<QString> expectedFingerprint) {
    if (!state().discoverable) co_return std::nullopt;
    logger_.fine(QStringLiteral("Requesting ") + ip);
    const auto alive = alive_;
    auto device = co_await prober_.probeDevice(false, ip, port, expectedFingerprint);
    if (!*alive) co_return device;
    // Updates the paired entry but does not list the peer; probeAnnouncer does that itself.
    if (device && state().discoverable) refreshPaired(*device);
    co_return device;
}

QCoro::Task<> NearbyDevicesNotifier::probeAnnouncer(QString ip, int port, std::optional<QString> expectedFingerprint) {
    if (!state().discoverable) co_return;
    if (const auto known = state().deviceAt(ip); known && known->port == port) {
        // The peer is already listed there under this name, or none was named, so there is nothing
        // to learn. A different name leads to a probe.
        if (!expectedFingerprint || known->fingerprint.toLower() == expectedFingerprint->toLower()) co_return;
    }
    const auto alive = alive_;
    // Like the checks of other announcements, which it may join or be joined by, it expects no
    // fingerprint: the one named is matched against whoever answers.
    auto probe = announcedProbes_.run({ip, port, expectedFingerprint},
                                      [this, ip, port] { return requestDevice(ip, port, std::nullopt); });
    const auto device = co_await std::move(probe);
    if (!*alive || !device || !state().discoverable) co_return;
    upsertDevice(*device);
    // Called for its log line alone: whoever answered is listed above even when the fingerprint
    // differs from the one announced.
    answerFor(device, expectedFingerprint);
}

}  // namespace plovaxen
