#pragma once

#include "backends/ActionOutcome.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace plovaxen {

enum class VolumeCommand { Up, Down, ToggleMute };

struct VolumeReading {
    double volume = 0;  // 0.0 to 1.0
    bool muted = false;

    bool operator==(const VolumeReading&) const = default;
};

// The default audio output. Neither task ever throws.
class VolumeControl {
public:
    virtual ~VolumeControl() = default;
    virtual QCoro::Task<ActionOutcome> apply(VolumeCommand command) = 0;
    // Absent when the output cannot be read.
    virtual QCoro::Task<std::optional<VolumeReading>> read() = 0;
};

}  // namespace plovaxen
