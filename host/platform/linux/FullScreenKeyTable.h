#pragma once

#include <QString>

namespace plovaxen {

// How a program in front switches to full screen.
enum class FullScreenKey {
    F,              // media players that take a bare "f"
    F11,            // the desktop's general full-screen key
    FThenF11,       // browsers: "f" for a playing web video, F11 when that changed nothing
};

// By the program's file name (lower case, as /proc/<pid>/exe names it); unknown programs get F11.
FullScreenKey fullScreenKeyFor(const QString& programName);

// The lower-case file name of a process's executable, or empty text when it cannot be read.
QString programNameOfProcess(quint32 pid);

}  // namespace plovaxen
