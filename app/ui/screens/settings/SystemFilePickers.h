#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWindow;

namespace plovaxen {

// The folder and save-file pickers. Each opens without holding up the event loop (no nested
// loop: the window keeps drawing and the program keeps serving while the picker is open), as a
// modal child of `parent` (the interface's window), so that it never opens behind it, and speaks
// the interface's language: its own title, and Qt's texts in that language where Qt has them.
// None when cancelled, and when `parent` goes away meanwhile.
QCoro::Task<std::optional<QString>> pickFolder(QWindow* parent, QString title);
QCoro::Task<std::optional<QString>> pickSaveFile(QWindow* parent, QString title, QString suggestedName);

}  // namespace plovaxen
