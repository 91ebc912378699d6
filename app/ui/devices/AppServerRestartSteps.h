#pragma once

#include "core/state/AppContainer.h"
#include "ui/devices/RestartServerWithSettings.h"

namespace plovaxen {

// The steps of a server restart over the application's services: the restarter, the nearby
// devices and discovery, which live as long as the container.
ServerRestartSteps appServerRestartSteps(AppContainer& container);

}  // namespace plovaxen
