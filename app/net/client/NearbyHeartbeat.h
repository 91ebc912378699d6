#pragma once

#include "core/logging/Log.h"
#include "core/state/Notifier.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace plovaxen {

class NearbyDevicesNotifier;

// The heartbeat of the nearby-devices list: every 15 s a round probes the listed peers again, at
// most 8 at a time, first those waiting for a priority probe, then those due, and drops the ones
// that stop answering: at their first failure, or at their second while mDNS or UDP has
// reported them within the last 300 s. Rounds run only while this instance's server does and no
// scan runs. A peer marked for a priority probe while a round runs gets a retry 2 s later.
class NearbyHeartbeat {
public:
    static constexpr Millis kInterval{15'000};
    static constexpr Millis kRetryDelay{2'000};
    static constexpr int kRoundSize = 8;

    // Starts the heartbeat: the first round runs 15 s from now.
    NearbyHeartbeat(NearbyDevicesNotifier& list, Clock& clock, const Notifier<std::optional<ServerState>>& server);
    ~NearbyHeartbeat();
    NearbyHeartbeat(const NearbyHeartbeat&) = delete;
    NearbyHeartbeat& operator=(const NearbyHeartbeat&) = delete;

    // Starts a round, or when one runs, a retry 2 s later for the peers waiting for a priority
    // probe.
    void request();
    // The peer is probed first in the next round, which is requested now.
    void prioritize(const QString& fingerprint);
    // The peer needs no priority probe any more (it answered or left the list).
    void forget(const QString& fingerprint);
    void forgetAll();
    // Stops the heartbeat for good.
    void stop();

    bool isRoundRunning() const { return round_ != nullptr; }
    // Completes when the round running now has ended; at once when none runs.
    QCoro::Task<> roundEnded();

private:
    struct RoundProbe;

    void scheduleRetry();
    QCoro::Task<> runRound(std::shared_ptr<CompletionSignal> ended);
    QCoro::Task<> probeRound();
    void handleRoundProbe(const RoundProbe& probe);

    NearbyDevicesNotifier& list_;
    Clock& clock_;
    const Notifier<std::optional<ServerState>>& server_;
    Logger logger_{QStringLiteral("NearbyDevices")};
    QSet<QString> pending_;                    // fingerprints awaiting a priority probe
    std::shared_ptr<CompletionSignal> round_;  // the round in flight
    std::unique_ptr<ClockTimer> timer_;
    std::unique_ptr<ClockTimer> retryTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
