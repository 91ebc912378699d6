#pragma once

#include <QByteArray>

namespace plovaxen {

// Whether Qt's platform must be the offscreen one: nobody chose a platform (QT_QPA_PLATFORM) and
// there is neither an X11 nor a Wayland display to open a window on. The program then keeps
// serving, discovering and performing commands without a window.
bool needsOffscreenPlatform(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                            const QByteArray& waylandDisplay);

// Applies the rule above to the process's environment before the application object exists.
void chooseOffscreenPlatformWithoutDisplay();

}  // namespace plovaxen
