#pragma once

#include <QString>

namespace plovaxen {

// Whether the program draws on a real display (not the offscreen or minimal platform).
bool hasRealDisplay();

// Tells the user why the program cannot start, in a message box that waits for them, where a
// display and a QApplication exist; elsewhere the log line has said it all. Whether it was shown.
bool showStartUpFailure(const QString& message);

}  // namespace plovaxen
