#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace plovaxen {

// Speaks the language stored in the settings, or follows the system's when none is stored. A
// language whose texts cannot be loaded leaves the texts in English and is logged: it is no
// reason to stop the start.
QCoro::Task<> applyStoredLanguage(std::optional<QString> tag);

}  // namespace plovaxen
