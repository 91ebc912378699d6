/*
 * Runs rounds of probes over the listed peers, one round at a time, started by a repeating timer,
 * a retry timer or a caller. request sets round_, and runRound clears it once probeRound has
 * passed the answers and misses to the list. Fingerprints in pending_ go first and stay there
 * until forget or forgetAll takes them out. Coroutines can outlive the object, so they check a
 * copy of alive_ after a wait before touching members.
 */
#include "net/client/NearbyHeartbeat.h"

#include "core/tasks/BoundedTaskRunner.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/NearbyScans.h"

#include <QCoro/QCoroAsyncGenerator>

#include <algorithm>
#include <vector>

namespace plovaxen {

// One peer of a round and what it answered, if anything.
struct NearbyHeartbeat::RoundProbe {
    Device device;
    std::optional<Device> answer;
};

NearbyHeartbeat::NearbyHeartbeat(NearbyDevicesNotifier& list, Clock& clock,
                                 const Notifier<std::optional<ServerState>>& server)
    : list_(list), clock_(clock), server_(server), timer_(clock.createTimer()), retryTimer_(clock.createTimer()) {
    timer_->setCallback([this] { request(); });
    retryTimer_->setCallback([this] { request(); });
    timer_->start(kInterval, true);
}

NearbyHeartbeat::~NearbyHeartbeat() {
    *alive_ = false;
    stop();
}

void NearbyHeartbeat::stop() {
    timer_->stop();
    retryTimer_->stop();
}

void NearbyHeartbeat::request() {
    if (round_) {
        scheduleRetry();
        return;
    }
    round_ = std::make_shared<CompletionSignal>();
    // round_ is set first because the coroutine runs at once up to its first wait, and a round
    // with nothing to do can already clear it before this call returns.
    runRound(round_);
}

void NearbyHeartbeat::prioritize(const QString& fingerprint) {
    pending_.insert(fingerprint);
    request();
}

void NearbyHeartbeat::forget(const QString& fingerprint) {
    if (pending_.remove(fingerprint) && pending_.isEmpty()) retryTimer_->stop();
}

void NearbyHeartbeat::forgetAll() {
    pending_.clear();
    retryTimer_->stop();
}

void NearbyHeartbeat::scheduleRetry() {
    if (retryTimer_->isActive()) return;
    // A pending fingerprint that is not on the list starts no timer, since a round could not probe
    // it.
    const auto& devices = list_.state().devices;
    const bool waiting = std::any_of(devices.begin(), devices.end(),
                                     [&](const Device& device) { return pending_.contains(device.fingerprint); });
    if (waiting) retryTimer_->start(kRetryDelay, false);
}

QCoro::Task<> NearbyHeartbeat::roundEnded() {
    if (!round_) co_return;
    const auto round = round_;
    co_await *round;
}

QCoro::Task<> NearbyHeartbeat::runRound(std::shared_ptr<CompletionSignal> ended) {
    const auto alive = alive_;
    try {
        co_await probeRound();
    } catch (const std::exception& error) {
        if (*alive) logger_.warning(QStringLiteral("Heartbeat round failed"), QString::fromUtf8(error.what()));
    }
    if (*alive) {
        if (round_ == ended) round_.reset();
        scheduleRetry();
    }
    // Completed even when the heartbeat is gone, so that waiters in roundEnded resume; otherwise
    // round_ is already clear by then, and they can start work of their own.
    ended->complete();
}

QCoro::Task<> NearbyHeartbeat::probeRound() {
    const auto& state = list_.state();
    if (!state.discoverable || state.scanningNow || list_.scans().isQuickScanRunning() || !server_.state()) co_return;
    list_.pruneStale();
    if (list_.state().devices.isEmpty()) co_return;

    // One instant serves both the due check and noteProbeStarted, however late a job starts.
    const auto roundStart = clock_.now();
    QList<Device> chosen;
    // With 3 pending and 10 other due peers on the list, this pass takes the 3 and the next one
    // adds 5, which makes 8.
    for (const auto& device : list_.state().devices) {
        if (chosen.size() == kRoundSize) break;
        if (pending_.contains(device.fingerprint)) chosen.append(device);
    }
    for (const auto& device : list_.state().devices) {
        if (chosen.size() == kRoundSize) break;
        if (!pending_.contains(device.fingerprint) && list_.isDueForProbe(device, roundStart)) chosen.append(device);
    }
    if (chosen.isEmpty()) co_return;

    const auto alive = alive_;
    std::vector<BoundedTaskRunner<RoundProbe>::Job> jobs;
    for (const auto& device : chosen) {
        jobs.push_back([this, alive, device, roundStart]() -> QCoro::Task<RoundProbe> {
            if (!*alive) co_return RoundProbe{device, std::nullopt};
            list_.noteProbeStarted(device.fingerprint, roundStart);
            auto result = co_await list_.checkCandidate(device.ip, device.port, device.fingerprint);
            co_return RoundProbe{device, std::move(result.device)};
        });
    }
    BoundedTaskRunner<RoundProbe> runner(kRoundSize, std::move(jobs));
    QCORO_FOREACH(const RoundProbe& probe, runner.results()) {
        // Answers that arrive after discovery was switched off are dropped, so they cannot refill
        // the list.
        if (!*alive || !list_.state().discoverable) co_return;
        handleRoundProbe(probe);
    }
}

void NearbyHeartbeat::handleRoundProbe(const RoundProbe& probe) {
    if (probe.answer)
        list_.upsertDevice(*probe.answer);
    else
        list_.missedHeartbeat(probe.device);
}

}  // namespace plovaxen
