#pragma once

#include "core/records/MediaAction.h"

#include <QString>

namespace plovaxen {

// Texts of the notices that the media routes raise, from the current text table.

// "<Action> command from <name> failed: <reason>".
QString commandFailedText(MediaAction action, const QString& name, const QString& reason);

// The reasons handed to commandFailedText.
QString noPermissionReason();   // "No permission"
QString unsupportedReason();    // "Unsupported on this device"
QString openFailedReason();     // "Action failed"

}  // namespace plovaxen
