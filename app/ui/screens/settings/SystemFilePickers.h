#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace plovaxen {

// The desktop's own pickers (through its portal where it has one); none when cancelled.
QCoro::Task<std::optional<QString>> pickFolder();
QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName);

}  // namespace plovaxen
