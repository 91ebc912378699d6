/*
 * Owns the Linux implementation of each host service and gives them out together.
 */
#pragma once

#include "backends/HostBackends.h"
#include "platform/linux/AtspiFocusQuery.h"
#include "platform/linux/DesktopFileOpener.h"
#include "platform/linux/MprisPlayerControl.h"
#include "platform/linux/NetworkInterfaceLister.h"
#include "platform/linux/PulseVolumeControl.h"
#include "platform/linux/QtWindowPlacement.h"
#include "platform/linux/XTestFullScreenToggle.h"

namespace plovaxen {

// The host's services on a Linux desktop.
class LinuxHostBackends {
public:
    LinuxHostBackends(QDBusConnection sessionBus, Clock& clock);

    HostBackends backends();

private:
    MprisPlayerControl player_;
    PulseVolumeControl volume_;
    // Stays declared before fullScreen_, whose callback calls it: members are destroyed in reverse
    // order, so the callback's target outlives its holder.
    AtspiFocusQuery focus_;
    XTestFullScreenToggle fullScreen_;
    NetworkInterfaceLister interfaces_;
    DesktopFileOpener files_;
    QtWindowPlacement placement_;
};

}  // namespace plovaxen
