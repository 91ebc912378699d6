#pragma once

#include "backends/FileOpener.h"
#include "backends/FullScreenToggle.h"
#include "backends/InterfaceLister.h"
#include "backends/PlayerControl.h"
#include "backends/VolumeControl.h"
#include "backends/WindowPlacement.h"

namespace plovaxen {

// The platform services behind the host's method channel; they outlive the handler.
struct HostBackends {
    PlayerControl& player;
    VolumeControl& volume;
    FullScreenToggle& fullScreen;
    InterfaceLister& interfaces;
    FileOpener& files;
    WindowPlacement& placement;
};

}  // namespace plovaxen
