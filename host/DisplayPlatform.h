#pragma once

#include <QByteArray>

namespace plovaxen {

// Whether Qt's platform must be the offscreen one: nobody chose a platform (QT_QPA_PLATFORM) and
// there is neither an X11 nor a Wayland display to open a window on. The program then keeps
// serving, discovering and performing commands without a window.
bool needsOffscreenPlatform(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                            const QByteArray& waylandDisplay);

// Whether the program runs without a window: Qt's platform draws nowhere (offscreen or minimal,
// chosen by QT_QPA_PLATFORM), or must be the offscreen one (see above).
bool runsWithoutDisplay(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                        const QByteArray& waylandDisplay);

// Applies both rules to the process's environment before the application object exists: chooses
// the offscreen platform where it must, and says whether the program runs without a window.
bool chooseOffscreenPlatformWithoutDisplay();

}  // namespace plovaxen
