#pragma once

#include "core/logging/Log.h"
#include "core/records/Device.h"
#include "net/mdns/MdnsBackend.h"
#include "net/mdns/MdnsEndpoint.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace plovaxen {

// What the mDNS service reads from the rest of the application, at the moment it needs it.
struct MdnsServiceEnvironment {
    std::function<QString()> deviceName;             // the device-name setting, as stored
    std::function<QString()> ownFingerprint;         // this instance's fingerprint
    std::function<QStringList()> localIps;           // this machine's IPv4 addresses, preferred first
    std::function<void(const QString&)> networkLog;  // one "[mDNS] " line per step
    // Loopback addresses named by a service are refused unless this is set (private test
    // networks whose peers live on one machine).
    bool allowLoopbackHints = false;
    // Whether an address lies on one of this machine's subnets, whatever its range; such an
    // address may be contacted even when it is not private (none when empty).
    std::function<bool(quint32 address)> onLocalSubnet;
};

// How a verified mDNS sighting reaches the nearby devices, and how they check an endpoint.
struct MdnsPeerHooks {
    // The nearby device known with this fingerprint (any case), if any.
    std::function<std::optional<Device>(const QString& fingerprint)> findByFingerprint;
    // Asks ip:port who it is, expecting `fingerprint` (empty: any); the device that answered
    // with that fingerprint, or none. Failures are reported as none. The task may outlive the
    // service, so it must not live on captures of the callable: forward to an object that
    // guards its own lifetime.
    std::function<QCoro::Task<std::optional<Device>>(QString ip, int port, QString fingerprint)> verifyEndpoint;
    // A resolved service of another instance of this product, before it is verified (optional).
    std::function<void(const MdnsResolvedService&)> serviceFound;
    // The device behind a service answered at this endpoint: an mDNS sighting.
    std::function<void(const MdnsEndpoint&)> endpointVerified;
    // The service behind a verified endpoint is gone; the device may still be there.
    std::function<void(const MdnsEndpoint&)> endpointLost;
};

// Advertises this instance as a DNS-SD service and browses for the services of other
// instances. Each found service is resolved, its addresses ranked against this machine's own,
// and verified one address after another until the device there answers with the advertised
// fingerprint. No mDNS failure reaches the caller: failures are logged and leave advertising
// or browsing idle, so that the next start tries again.
class MdnsService final : private MdnsBackendListener {
public:
    MdnsService(std::unique_ptr<MdnsBackend> backend, MdnsServiceEnvironment environment, MdnsPeerHooks hooks);
    ~MdnsService() override;

    MdnsService(const MdnsService&) = delete;
    MdnsService& operator=(const MdnsService&) = delete;

    // Advertises this device on `port`; nothing more while it advertises already.
    void startAdvertising(int port);
    // Withdraws the advertisement.
    void stopAdvertising();
    // Browses for other instances; nothing more while it browses already.
    void startBrowsing();
    // Stops browsing, forgets every endpoint and drops the verifications under way.
    void stopBrowsing();

    bool isAdvertising() const { return advertisement_.has_value(); }
    bool isBrowsing() const { return browsing_; }
    // The name the service is advertised under (after collisions, the one finally taken).
    std::optional<QString> advertisedName() const;
    // The verified endpoints by service name.
    const std::map<QString, MdnsEndpoint>& endpoints() const { return endpoints_; }

private:
    void onDaemonUnavailable(const QString& reason) override;
    void onDaemonAvailable() override;
    void onAdvertised(const QString& name) override;
    void onAdvertiseEstablished(const QString& name) override;
    void onAdvertiseNameCollision(const QString& takenName, const QString& nextName) override;
    void onAdvertiseFailed(const QString& error) override;
    void onBrowsing() override;
    void onBrowseFailed(const QString& error) override;
    void onServiceResolved(const MdnsResolvedService& service) override;
    void onResolveFailed(const QString& name, const QString& error) override;
    void onServiceLost(const QString& name) override;

    void resetBrowseState();
    QCoro::Task<> verifyService(MdnsResolvedService service, QString fingerprint, QString key, quint64 token);
    QCoro::Task<> verifyCandidates(const MdnsResolvedService& service, const QString& fingerprint, quint64 generation);
    // The device now known under `fingerprint`, when it is at one of `candidates` on the
    // service's port.
    std::optional<Device> knownAt(const QString& fingerprint, int port, const QStringList& candidates) const;
    void acceptEndpoint(const MdnsResolvedService& service, const Device& device, const QString& fingerprint,
                        bool knownEndpoint);
    void log(const QString& line) const;

    Logger logger_{QStringLiteral("Mdns")};
    std::unique_ptr<MdnsBackend> backend_;
    MdnsServiceEnvironment environment_;
    MdnsPeerHooks hooks_;
    std::optional<MdnsAdvertisement> advertisement_;
    bool browsing_ = false;
    // Every start and stop of browsing moves it on, so that events and verifications of an
    // earlier browse find out they are stale.
    quint64 generation_ = 0;
    std::map<QString, MdnsEndpoint> endpoints_;
    // Services resolved and not lost since: only those may still get an endpoint.
    std::set<QString> present_;
    // Verifications under way by the lower-case fingerprint (else the service name).
    std::map<QString, quint64> verifying_;
    quint64 nextVerification_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
