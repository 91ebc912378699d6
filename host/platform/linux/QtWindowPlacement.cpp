/*
 * Centres a window by its frame and tells whether the application is the top-most normal window.
 * The second answer comes from walking the window manager's stacking list over a short-lived
 * X11Connection, passing over windows that do not count. An empty optional means the platform
 * cannot tell, while false is a real answer.
 */
#include "platform/linux/QtWindowPlacement.h"

#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <unistd.h>

namespace plovaxen {
namespace {

// Window types that sit beside the normal windows (panels, the desktop, menus, tool windows)
// and never count as being above the application.
bool isAccessoryType(const QList<QString>& types) {
    static const QSet<QString> accessories{
        "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",         "_NET_WM_WINDOW_TYPE_TOOLBAR",
        "_NET_WM_WINDOW_TYPE_MENU",    "_NET_WM_WINDOW_TYPE_UTILITY",      "_NET_WM_WINDOW_TYPE_SPLASH",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
        "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    };
    for (const QString& type : types) {
        if (accessories.contains(type)) return true;
    }
    return false;
}

// A window that vanished after the list was read is not viewable either, so it is passed over as
// well.
bool isSkipped(X11Connection& x11, X11Connection::Window window) {
    if (!x11.isViewable(window)) return true;
    const QList<QString> state = x11.atomListProperty(window, "_NET_WM_STATE");
    if (state.contains(QStringLiteral("_NET_WM_STATE_HIDDEN")) || state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        return true;
    return isAccessoryType(x11.atomListProperty(window, "_NET_WM_WINDOW_TYPE"));
}

}  // namespace

bool QtWindowPlacement::center(QWindow& window) {
    // Falls back to the primary screen when the window has none.
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Exclusive right and bottom edges, halved with truncation toward zero.
    const int x = (area.left() + (area.left() + area.width()) + frame.left() - (frame.left() + frame.width())) / 2;
    // The frame's present position cancels out. With an area from 0 of height 1000 and a frame at
    // 200 of height 400, this is (0 + 1000 + 200 - 600) / 2 = 300, the same as (1000 - 400) / 2.
    const int y = (area.top() + (area.top() + area.height()) + frame.top() - (frame.top() + frame.height())) / 2;
    window.setFramePosition(QPoint(x, y));
    return true;
}

std::optional<bool> QtWindowPlacement::isOnTop(QWindow& window) {
    if (QGuiApplication::platformName() != u"xcb") return std::nullopt;
    if (!window.isVisible() || (window.windowStates() & Qt::WindowMinimized)) return false;
    // Opened anew for each query and closed on return; the reason for a failure is not needed
    // here.
    const std::unique_ptr<X11Connection> x11 = X11Connection::open(nullptr);
    if (!x11) return false;
    const X11Connection::Window own = window.winId();
    const QList<X11Connection::Window> stacking = x11->windowListProperty(x11->root(), "_NET_CLIENT_LIST_STACKING");
    // Bottom to top: walk down from the top.
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        // Tested before isSkipped(), so our own window counts whatever its type or state.
        if (*it == own) return true;
        if (isSkipped(*x11, *it)) continue;
        // The first window that counts decides. Another window of this process, such as a dialog,
        // gives true; one without a process id compares unequal and gives false.
        return x11->cardinalProperty(*it, "_NET_WM_PID") == quint32(::getpid());
    }
    return false;
}

}  // namespace plovaxen
