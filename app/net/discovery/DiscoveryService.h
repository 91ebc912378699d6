#pragma once

#include "core/logging/Log.h"
#include "core/records/PairedDevice.h"
#include "core/settings/SettingsState.h"
#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

class MdnsService;
class NearbyDevicesNotifier;
class NetworkLogNotifier;

// What discovery reads and drives. Every part must outlive the service.
struct DiscoveryParts {
    Clock& clock;
    const Notifier<SettingsState>& settings;
    const Notifier<std::optional<ServerState>>& server;
    NearbyDevicesNotifier& nearby;
    const Notifier<QList<PairedDevice>>& pairedDevices;
    // The addresses whose /24 subnets may be swept, as the network state last computed them.
    std::function<std::vector<QString>()> legacyScanIps;
    NetworkLogNotifier& networkLog;
    MdnsService& mdns;
};

// The active side of discovery and its restarts. The scans run only while this instance's
// server does, one smart scan at a time; their failures end up in the network log, never with
// the caller. A restart redoes what discovery bound to the old network (the mDNS advertisement
// and browse, the UDP listener, the nearby list); requests that arrive while one runs are
// answered by exactly one more run.
class DiscoveryService {
public:
    // Between the UDP announcement or mDNS browse of a smart scan and its probes, so that the
    // peers that heard it have answered first.
    static constexpr Millis kAnswerWait{750};

    explicit DiscoveryService(DiscoveryParts parts);
    ~DiscoveryService();

    DiscoveryService(const DiscoveryService&) = delete;
    DiscoveryService& operator=(const DiscoveryService&) = delete;

    // Asks the listed peers again, then announces this instance once.
    QCoro::Task<> quickScan();
    // The full search: quick scan (unless skipSweep), mDNS browse, a UDP burst (forced with
    // force or skipSweep), the paired peers, then the IP range or else (unless skipSweep) a
    // sweep of every local /24.
    QCoro::Task<> smartScan(bool skipSweep = false, bool force = false);
    // Completes when a restart that began after this request has ended; fails with the error
    // of that run when no newer request is waiting for another.
    QCoro::Task<> requestRestart();

private:
    struct RestartRun {
        CompletionSignal done;
        std::exception_ptr error;
    };

    QCoro::Task<> smartScanSteps(bool skipSweep, bool force);
    QCoro::Task<> restartLoop(std::shared_ptr<RestartRun> run);
    QCoro::Task<> restartOnce();
    void log(const QString& line) const;

    DiscoveryParts parts_;
    Logger logger_{QStringLiteral("Discovery")};
    quint64 restartRequests_ = 0;
    std::shared_ptr<RestartRun> restart_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The scan button and the pull-to-refresh: a forced smart scan.
QCoro::Task<> runSmartScan(AppContainer& container);

}  // namespace plovaxen
