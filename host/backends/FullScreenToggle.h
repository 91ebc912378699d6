#pragma once

#include "backends/ActionOutcome.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

// Toggles full screen in the program in front, with the key that program uses for it.
// The task never throws.
class FullScreenToggle {
public:
    virtual ~FullScreenToggle() = default;
    virtual QCoro::Task<ActionOutcome> toggleForeground() = 0;
};

}  // namespace plovaxen
