/*
 * Probes a list of hosts through a runner that is given a limit, and yields only the devices that
 * answered. Each host becomes one job.
 */
#include "net/scan/HostSweep.h"

namespace plovaxen {
namespace {

QCoro::Task<std::optional<Device>> noDevice() { co_return std::nullopt; }

}  // namespace

HostSweep::HostSweep(const std::vector<QString>& hosts, int limit, DeviceProbe probe,
                     std::function<bool(const QString& host)> skip) {
    std::vector<Runner::Job> jobs;
    jobs.reserve(hosts.size());
    for (const QString& host : hosts) {
        jobs.push_back([host, probe, skip]() -> QCoro::Task<std::optional<Device>> {
            // skip is asked when the job runs, not when the sweep is built, so it can take account
            // of hosts found meanwhile. A skipped host still yields an empty answer.
            if (skip && skip(host)) return noDevice();
            return probe(host);
        });
    }
    runner_ = std::make_shared<Runner>(limit, std::move(jobs));
}

QCoro::AsyncGenerator<Device> HostSweep::devices() { return answersOf(runner_); }

// The generator holds its own reference to the runner, so iteration can go on after the HostSweep
// is gone.
QCoro::AsyncGenerator<Device> HostSweep::answersOf(std::shared_ptr<Runner> runner) {
    QCORO_FOREACH(std::optional<Device> answer, runner->results()) {
        if (answer) co_yield std::move(*answer);
    }
}

}  // namespace plovaxen
