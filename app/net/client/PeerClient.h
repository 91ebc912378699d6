#pragma once

#include "core/logging/SourceLogLimiter.h"
#include "core/records/Device.h"
#include "core/records/DeviceInfo.h"
#include "core/records/PairedDevice.h"
#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "net/protocol/WireRecords.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace plovaxen {

class FingerprintCache;
class NetworkLogNotifier;
class PeerHttpClient;
struct PeerResponse;

// What the peer client reads of this instance at the moment of each request: its running
// server (none while stopped), its settings and its paired devices.
struct LocalInstance {
    const Notifier<std::optional<ServerState>>& server;
    const Notifier<SettingsState>& settings;
    const Notifier<QList<PairedDevice>>& pairedDevices;
};

// Asks who answers at an address. Both requests yield the peer, or none for any failure: no
// answer, an error status, a reply that is not a RegisterDto, or a peer that is not the one
// expected or not the one whose certificate carried the reply.
class PeerProber {
public:
    virtual ~PeerProber() = default;

    // GET info: only asks. With `announce` the peer also learns this instance's port and
    // probes it back.
    virtual QCoro::Task<std::optional<Device>> probeDevice(bool announce, QString ip, int port,
                                                           std::optional<QString> expectedFingerprint) = 0;

    // POST hello: introduces this instance (with the rights it grants that peer), so the peer
    // lists it as well.
    virtual QCoro::Task<std::optional<Device>> hello(std::optional<QString> expectedFingerprint, QString ip,
                                                     int port) = 0;
};

// Probes and hellos over the probe client (2 s time-outs). With an expected fingerprint the
// connection is pinned to it before the request is sent; in every case the fingerprint the
// peer claims must be the one of the certificate its connection presented.
//
// Announcements from anyone start hellos, and a flood of them names endpoint after endpoint:
// the network-log lines about one address are limited to 20 a minute (SourceLogLimiter), so
// junk cannot push what matters out of the log.
class PeerClient final : public PeerProber {
public:
    PeerClient(Clock& clock, PeerHttpClient& probeClient, FingerprintCache& cache, NetworkLogNotifier& networkLog,
               QString ownFingerprint, DeviceInfo deviceInfo, LocalInstance local);
    ~PeerClient() override;

    QCoro::Task<std::optional<Device>> probeDevice(bool announce, QString ip, int port,
                                                   std::optional<QString> expectedFingerprint) override;
    QCoro::Task<std::optional<Device>> hello(std::optional<QString> expectedFingerprint, QString ip,
                                             int port) override;

    // This instance as it presents itself to the peer with this fingerprint: the running
    // server's name and port (the settings' while none runs) and the rights the peer's entry
    // grants it (all of them for a peer without an entry).
    RegisterDto ownRegisterDto(const QString& peerFingerprint) const;

    // Whether the fingerprint a peer claims is the one its connection presented; logs when not.
    bool checkPresentedFingerprint(const QString& ip, const QString& claimed, const QString& presented);

    // The peer a reply describes, checked as above; none when it does not hold.
    std::optional<Device> deviceFromReply(const PeerResponse& response, const QString& ip, int port,
                                          const std::optional<QString>& expectedFingerprint);

    const QString& ownFingerprint() const { return ownFingerprint_; }

private:
    // A line about the peer at `ip`, as its address's allowance lets it.
    void log(const QString& ip, const QString& line);

    PeerHttpClient& probeClient_;
    FingerprintCache& cache_;
    NetworkLogNotifier& networkLog_;
    QString ownFingerprint_;
    DeviceInfo deviceInfo_;
    LocalInstance local_;
    SourceLogLimiter lines_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
