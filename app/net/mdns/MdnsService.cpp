/*
 * Advertises this device over mDNS and turns the services that others advertise into verified
 * endpoints. The backend reports each resolved service; its addresses are ranked and tried one by
 * one through the hooks until a device answers, and the endpoint is then stored under the service
 * name and announced. Losing the service announces the loss of that endpoint. Verification runs as
 * a coroutine, so a browse generation, a token per run and a liveness marker keep late results
 * from touching state that has since been reset or destroyed.
 */
#include "net/mdns/MdnsService.h"

#include "core/logging/LogText.h"
#include "net/mdns/MdnsCandidates.h"

#include <exception>

namespace plovaxen {
namespace {

QString serviceType() { return QString::fromLatin1(kMdnsServiceType); }

}  // namespace

MdnsService::MdnsService(std::unique_ptr<MdnsBackend> backend, MdnsServiceEnvironment environment, MdnsPeerHooks hooks)
    : backend_(std::move(backend)), environment_(std::move(environment)), hooks_(std::move(hooks)) {
    // The backend holds a plain pointer to this object and reports through it.
    backend_->setListener(this);
}

MdnsService::~MdnsService() = default;

std::optional<QString> MdnsService::advertisedName() const {
    if (!advertisement_) return std::nullopt;
    return advertisement_->name;
}

void MdnsService::startAdvertising(int port) {
    if (advertisement_) return;
    const MdnsAdvertisement advertisement =
        buildAdvertisement(environment_.deviceName(), port, environment_.ownFingerprint(), environment_.localIps());
    // Stored before the backend is called, because onAdvertised ignores reports while
    // advertisement_ is empty. The backend gets the separate local copy, so a report that renames
    // or clears advertisement_ cannot change the argument it is working with.
    advertisement_ = advertisement;
    backend_->advertise(advertisement);
}

void MdnsService::stopAdvertising() {
    // Copied before the reset, since the log line below still needs the name. It is the name last
    // reported, which may differ from the first one after a collision.
    const std::optional<QString> name = advertisedName();
    advertisement_.reset();
    backend_->stopAdvertising();
    if (name) log(QStringLiteral("[mDNS] Stopped advertising \"%1\"").arg(*name));
}

void MdnsService::startBrowsing() {
    if (browsing_) return;
    browsing_ = true;
    resetBrowseState();
    backend_->browse(serviceType());
}

void MdnsService::stopBrowsing() {
    const bool wasBrowsing = browsing_;
    browsing_ = false;
    resetBrowseState();
    backend_->stopBrowsing();
    if (wasBrowsing) log(QStringLiteral("[mDNS] Stopped browsing ") + serviceType());
}

// Forgets all that browsing has found. The new generation makes a suspended verifyCandidates stop
// when it resumes, and clearing verifying_ lets the same services be verified afresh in the next
// browse. endpointLost is not called for the endpoints dropped here.
void MdnsService::resetBrowseState() {
    ++generation_;
    endpoints_.clear();
    present_.clear();
    verifying_.clear();
}

// Only logs: advertisement_ and browsing_ stay set, as the backend resumes both on its own once
// the daemon is back.
void MdnsService::onDaemonUnavailable(const QString& reason) {
    logger_.warning(QStringLiteral("mDNS is not available (%1); discovery goes on without it").arg(reason));
    log(QStringLiteral("[mDNS] Not available: ") + reason);
}

void MdnsService::onDaemonAvailable() {
    logger_.info(QStringLiteral("mDNS is available again"));
    log(QStringLiteral("[mDNS] Available again"));
}

void MdnsService::onAdvertised(const QString& name) {
    if (!advertisement_) return;
    advertisement_->name = name;
    log(QStringLiteral("[mDNS] Advertising \"%1\" on %2 port %3")
            .arg(name, serviceType(), QString::number(advertisement_->port)));
}

void MdnsService::onAdvertiseEstablished(const QString& name) {
    log(QStringLiteral("[mDNS] Established \"%1\"").arg(name));
}

void MdnsService::onAdvertiseNameCollision(const QString& takenName, const QString& nextName) {
    log(QStringLiteral("[mDNS] Advertise name already exists: ") + takenName);
    if (advertisement_) advertisement_->name = nextName;
}

void MdnsService::onAdvertiseFailed(const QString& error) {
    logger_.warning(QStringLiteral("Failed to advertise mDNS service"), error);
    log(QStringLiteral("[mDNS] Advertise failed: ") + error);
    // Cleared so that a later startAdvertising is not turned away by its check for a running
    // advertisement.
    advertisement_.reset();
}

void MdnsService::onBrowsing() { log(QStringLiteral("[mDNS] Browsing ") + serviceType()); }

void MdnsService::onBrowseFailed(const QString& error) {
    logger_.warning(QStringLiteral("Failed to start mDNS browse"), error);
    log(QStringLiteral("[mDNS] Browse failed: ") + error);
    browsing_ = false;
    resetBrowseState();
}

void MdnsService::onResolveFailed(const QString& name, const QString& error) {
    logger_.warning(QStringLiteral("Failed to resolve mDNS service ") + escapeForLog(name), error);
    log(QStringLiteral("[mDNS] Resolve failed for %1: %2").arg(escapeForLog(name), error));
}

void MdnsService::onServiceResolved(const MdnsResolvedService& service) {
    if (!browsing_) return;
    const QString fingerprint = service.txt.value(u"fp").value_or(QString());
    // Our own advertisement.
    if (!fingerprint.isEmpty() && fingerprint.compare(environment_.ownFingerprint(), Qt::CaseInsensitive) == 0) return;
    // Another product or protocol generation.
    const std::optional<QString> version = service.txt.value(u"v");
    // A missing or empty version passes; only a version that is present and starts with another
    // letter is dropped.
    if (version && !version->isEmpty() && !version->startsWith(QLatin1Char('Q'))) return;

    present_.insert(service.name);
    // Called on every accepted resolve, before verification and even when a run for the same key
    // is already under way.
    if (hooks_.serviceFound) hooks_.serviceFound(service);
    // One device seen under several names or addresses is verified once at a time.
    const QString key = fingerprint.isEmpty() ? service.name : fingerprint.toLower();
    if (verifying_.count(key)) return;
    const quint64 token = ++nextVerification_;
    // Entered before the coroutine starts, because it runs at once up to its first suspension and
    // may finish, and remove the entry, within the call. The token tells this run from a later one
    // that took the same key after a reset.
    verifying_[key] = token;
    verifyService(service, fingerprint, key, token);
}

// Takes its arguments by value because the coroutine outlives the caller's references when it
// suspends; verifyCandidates may then refer to these copies, as it is awaited here. Exceptions end
// here too, since onServiceResolved does not await the task.
QCoro::Task<> MdnsService::verifyService(MdnsResolvedService service, QString fingerprint, QString key, quint64 token) {
    const std::weak_ptr<bool> alive = alive_;
    QString failure;
    try {
        co_await verifyCandidates(service, fingerprint, generation_);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // The service may have been destroyed during the wait, so no member, not even the logger, may
    // be used before this check.
    if (alive.expired()) co_return;
    if (!failure.isEmpty())
        logger_.warning(QStringLiteral("Unexpected mDNS verify %1 failure").arg(escapeForLog(service.name)), failure);
    // Removes the entry only if it still belongs to this run. After a reset the key may be held by
    // a newer run, whose entry must stay.
    const auto it = verifying_.find(key);
    if (it != verifying_.end() && it->second == token) verifying_.erase(it);
}

QCoro::Task<> MdnsService::verifyCandidates(const MdnsResolvedService& service, const QString& fingerprint,
                                            quint64 generation) {
    if (generation != generation_) co_return;
    const std::optional<Device> known = fingerprint.isEmpty() ? std::nullopt : hooks_.findByFingerprint(fingerprint);
    const QStringList candidates =
        rankCandidates(service, environment_.localIps(), known ? std::optional<QString>(known->ip) : std::nullopt,
                       environment_.allowLoopbackHints, environment_.onLocalSubnet);
    if (candidates.isEmpty()) {
        log(QStringLiteral("[mDNS] No usable address for ") + escapeForLog(service.name));
        co_return;
    }
    // When the device is already known at this port and at one of the candidates, that endpoint is
    // accepted without contacting anything.
    if (const auto device = knownAt(fingerprint, service.port, candidates)) {
        acceptEndpoint(service, *device, fingerprint, true);
        co_return;
    }
    const std::weak_ptr<bool> alive = alive_;
    // Addresses are tried strictly in rank order, the next one only after the previous gave no
    // device.
    for (const QString& candidate : candidates) {
        if (generation != generation_) co_return;
        auto answer = hooks_.verifyEndpoint(candidate, service.port, fingerprint);
        const std::optional<Device> device = co_await std::move(answer);
        // alive must be tested first: generation_ is a member and cannot be read once the service
        // is gone.
        if (alive.expired() || generation != generation_) co_return;
        if (device) {
            acceptEndpoint(service, *device, fingerprint, false);
            co_return;
        }
        // Another discovery way may have found the device at one of these addresses meanwhile.
        if (const auto now = knownAt(fingerprint, service.port, candidates)) {
            acceptEndpoint(service, *now, fingerprint, true);
            co_return;
        }
    }
    log(QStringLiteral("[mDNS] Could not verify any endpoint for %1 in %2")
            .arg(escapeForLog(service.name), candidates.join(QLatin1Char(','))));
}

// Finds the device already known by this fingerprint, provided that its port and address agree
// with what the service offers. Without a fingerprint there is nothing to look up.
std::optional<Device> MdnsService::knownAt(const QString& fingerprint, int port, const QStringList& candidates) const {
    if (fingerprint.isEmpty()) return std::nullopt;
    const std::optional<Device> device = hooks_.findByFingerprint(fingerprint);
    if (!device || device->port != port) return std::nullopt;
    const auto address = ipv4ToInt(device->ip);
    // Candidates are in canonical form, so the stored address is brought to the same form before
    // the text comparison.
    if (!address || !candidates.contains(intToIpv4(*address))) return std::nullopt;
    return device;
}

void MdnsService::acceptEndpoint(const MdnsResolvedService& service, const Device& device, const QString& fingerprint,
                                 bool knownEndpoint) {
    // Lost while it was being verified: it is not there to be seen.
    if (!present_.count(service.name)) return;
    // A differing port is only logged; the endpoint below takes the port the device itself
    // reported.
    if (service.port != device.port) {
        log(QStringLiteral("[mDNS] %1 advertised port %2, but reported %3")
                .arg(escapeForLog(service.name), QString::number(service.port), QString::number(device.port)));
    }
    // The advertised fingerprint wins, and the device's own is used only when the service named
    // none. Lower case keeps endpoints comparable, as MdnsEndpoint compares texts exactly.
    const MdnsEndpoint endpoint{device.ip, device.port,
                                (fingerprint.isEmpty() ? device.fingerprint : fingerprint).toLower()};
    endpoints_[service.name] = endpoint;
    log(QStringLiteral("[mDNS] %1 %2 at %3:%4")
            .arg(knownEndpoint ? QStringLiteral("Using known endpoint") : QStringLiteral("Verified"),
                 escapeForLog(service.name), endpoint.ip, QString::number(endpoint.port)));
    hooks_.endpointVerified(endpoint);
}

void MdnsService::onServiceLost(const QString& name) {
    if (!browsing_) return;
    // Done even when no endpoint is stored yet, so that acceptEndpoint discards the result of a
    // verification still running for this name.
    present_.erase(name);
    const auto it = endpoints_.find(name);
    if (it == endpoints_.end()) return;
    // Copied because erasing the entry invalidates the iterator, and the log line and the hook
    // still need the values.
    const MdnsEndpoint endpoint = it->second;
    endpoints_.erase(it);
    log(QStringLiteral("[mDNS] Lost %1 at %2").arg(escapeForLog(name), endpoint.ip));
    hooks_.endpointLost(endpoint);
}

void MdnsService::log(const QString& line) const { environment_.networkLog(line); }

}  // namespace plovaxen
