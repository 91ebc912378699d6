/*
 * Builds the Linux services and bundles them for the host; the full-screen toggle gets the
 * accessibility focus check as a callback.
 */
#include "platform/linux/LinuxHostBackends.h"

namespace plovaxen {

LinuxHostBackends::LinuxHostBackends(QDBusConnection sessionBus, Clock& clock)
    : player_(sessionBus),
      focus_(sessionBus),
      fullScreen_(clock, [this](quint32 processId) { return focus_.focusIsInEditableText(processId); }) {}

HostBackends LinuxHostBackends::backends() {
    return HostBackends{player_, volume_, fullScreen_, interfaces_, files_, placement_};
}

}  // namespace plovaxen
