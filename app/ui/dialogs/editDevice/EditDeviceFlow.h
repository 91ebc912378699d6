#pragma once

#include "core/records/PairedDevice.h"

#include <QCoro/QCoroTask>

#include <optional>

class QObject;

namespace plovaxen {

class Navigator;

// Shows the edit dialog for `entry`; the edited copy on OK, none on any other way out. The
// dialog closes when `owner` goes.
QCoro::Task<std::optional<PairedDevice>> editPairedDevice(Navigator& navigator, PairedDevice entry, QObject* owner);

}  // namespace plovaxen
