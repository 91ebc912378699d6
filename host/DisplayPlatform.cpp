#include "DisplayPlatform.h"

#include <QtGlobal>

namespace plovaxen {

bool needsOffscreenPlatform(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                            const QByteArray& waylandDisplay) {
    return chosenPlatform.isEmpty() && x11Display.isEmpty() && waylandDisplay.isEmpty();
}

void chooseOffscreenPlatformWithoutDisplay() {
    if (needsOffscreenPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace plovaxen
