/*
 * Decides from three environment values whether Qt runs without a window; the two predicates
 * depend only on their arguments, and the last function feeds them the real environment and writes
 * its choice back.
 */
#include "DisplayPlatform.h"

#include <QtGlobal>

namespace plovaxen {

bool needsOffscreenPlatform(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                            const QByteArray& waylandDisplay) {
    return chosenPlatform.isEmpty() && x11Display.isEmpty() && waylandDisplay.isEmpty();
}

bool runsWithoutDisplay(const QByteArray& chosenPlatform, const QByteArray& x11Display,
                        const QByteArray& waylandDisplay) {
    // A platform may carry options after a colon ("offscreen:enable_fonts").
    const qsizetype options = chosenPlatform.indexOf(':');
    // "offscreen:enable_fonts" has its colon at index 9, so left(9) gives "offscreen".
    const QByteArray platform = (options < 0 ? chosenPlatform : chosenPlatform.left(options)).trimmed();
    return platform == "offscreen" || platform == "minimal" ||
           needsOffscreenPlatform(chosenPlatform, x11Display, waylandDisplay);
}

bool chooseOffscreenPlatformWithoutDisplay() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (needsOffscreenPlatform(chosen, x11, wayland)) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Judged on the values read before qputenv; with all three empty the last clause still yields
    // true.
    return runsWithoutDisplay(chosen, x11, wayland);
}

}  // namespace plovaxen
