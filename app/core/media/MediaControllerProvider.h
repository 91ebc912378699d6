/*
 * Names the provided type and the factory that builds it from an AppContainer.
 */
#pragma once

#include "core/media/MediaController.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

struct MediaControllerProvider {
    using Value = MediaController;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
