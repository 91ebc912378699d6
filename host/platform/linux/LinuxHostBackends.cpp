#include "platform/linux/LinuxHostBackends.h"

namespace plovaxen {

LinuxHostBackends::LinuxHostBackends(QDBusConnection sessionBus, Clock& clock)
    : player_(std::move(sessionBus)), fullScreen_(clock) {}

HostBackends LinuxHostBackends::backends() {
    return HostBackends{player_, volume_, fullScreen_, interfaces_, files_, placement_};
}

}  // namespace plovaxen
