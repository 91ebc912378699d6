#pragma once

#include <QStringList>

namespace plovaxen {

// The program with a window lives in a module of its own (the window, Qt Quick, Widgets for the
// tray's menu, the interface), loaded only when there is a display: a process without one never
// maps those libraries. The module's one entry runs the whole windowed process and returns its
// exit code.
using WindowModuleEntry = int (*)(int argc, char** argv, const QStringList* arguments);
inline constexpr char kWindowModuleEntry[] = "plovaxen_run_with_window";

// Loads the window module from the host library's folder and runs it. When it cannot be loaded the
// program cannot show a window: one line on standard error says why, and the result is 1.
int runWithWindow(int argc, char** argv, const QStringList& arguments);

}  // namespace plovaxen
