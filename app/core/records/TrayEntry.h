#pragma once

#include "core/records/RecordTraits.h"

namespace plovaxen {

// The entries of the tray icon's menu; a clicked item is matched by its key, the member name.
enum class TrayEntry { open, close };
PLOVAXEN_DESCRIBE_ENUM(TrayEntry, open, close)

}  // namespace plovaxen
