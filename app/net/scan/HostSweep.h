#pragma once

#include "core/records/Device.h"
#include "core/tasks/BoundedTaskRunner.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

// Asks one host whether an instance runs there; the device that answered, or none. Failures
// are reported as none.
using DeviceProbe = std::function<QCoro::Task<std::optional<Device>>(QString host)>;

// Probes a list of hosts with at most `limit` probes in flight and hands out every device that
// answered, in the order the answers come. Cancelling stops probes that have not started;
// those in flight end without effect.
class HostSweep {
public:
    // `skip`, when given, is asked as each probe is about to start: a host it names is not
    // probed (it became known while the sweep ran).
    HostSweep(const std::vector<QString>& hosts, int limit, DeviceProbe probe,
              std::function<bool(const QString& host)> skip = {});

    HostSweep(const HostSweep&) = delete;
    HostSweep& operator=(const HostSweep&) = delete;

    // The devices that answered; readable once. Ends when every probe has ended, or after
    // cancel() when the probes in flight have.
    QCoro::AsyncGenerator<Device> devices();
    QCoro::Task<> finished() { return runner_->finished(); }
    void cancel() { runner_->cancel(); }
    bool isClosed() const { return runner_->isClosed(); }

private:
    using Runner = BoundedTaskRunner<std::optional<Device>>;
    static QCoro::AsyncGenerator<Device> answersOf(std::shared_ptr<Runner> runner);

    std::shared_ptr<Runner> runner_;
};

}  // namespace plovaxen
