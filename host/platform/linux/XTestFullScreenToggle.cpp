/*
 * Presses a full-screen key for whatever program is in front of an X11 session. A toggle opens its
 * own X connection, finds the active window and its process, and from the program's name decides
 * between F11, "f" alone, and "f" with F11 as a fallback. In the last case it records the window's
 * look, presses, waits on the clock and compares. The whole run is one coroutine whose connection
 * lives in its frame, while the clock and the focus query belong to the object and may be gone
 * after a wait.
 */
#include "platform/linux/XTestFullScreenToggle.h"

#include "platform/linux/FullScreenKeyTable.h"
#include "platform/linux/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QPointer>

namespace plovaxen {
namespace {

QString xtestFailure(const QString& why) { return QStringLiteral("XTest failed: ") + why; }

// What tells whether a browser reacted to "f".
struct WindowLook {
    bool fullScreen = false;
    std::optional<QRect> geometry;
};

WindowLook lookOf(X11Connection& x11, X11Connection::Window window) {
    return {x11.atomListProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")),
            x11.rootGeometry(window)};
}

// QRect's right and bottom follow from position and size, so a resize that keeps the top-left
// corner still shows. A left edge going from 0 to 2 counts as unmoved, from 0 to 3 as moved.
bool edgesMoved(const QRect& before, const QRect& after) {
    constexpr int kTolerance = 2;
    return std::abs(before.left() - after.left()) > kTolerance || std::abs(before.top() - after.top()) > kTolerance ||
           std::abs(before.right() - after.right()) > kTolerance ||
           std::abs(before.bottom() - after.bottom()) > kTolerance;
}

ActionOutcome pressKey(X11Connection& x11, KeySym symbol) {
    if (x11.isBroken()) return ActionOutcome::failed(xtestFailure(QStringLiteral("the connection to the X server broke")));
    // Keycode 0 is Xlib's answer for a symbol that the current keyboard mapping has on no key.
    const KeyCode code = XKeysymToKeycode(x11.display(), symbol);
    if (code == 0)
        return ActionOutcome::failed(
            xtestFailure(QStringLiteral("the keyboard has no key for %1").arg(QString::fromLatin1(XKeysymToString(symbol)))));
    const bool pressed = XTestFakeKeyEvent(x11.display(), code, True, CurrentTime) &&
                         XTestFakeKeyEvent(x11.display(), code, False, CurrentTime);
    // Xlib only queues the two events; XSync sends them and waits until the server has processed
    // them, so a connection lost on the way shows in the check below.
    XSync(x11.display(), False);
    if (!pressed || x11.isBroken())
        return ActionOutcome::failed(xtestFailure(QStringLiteral("the X server did not take the key events")));
    return ActionOutcome::done();
}

}  // namespace

XTestFullScreenToggle::XTestFullScreenToggle(Clock& clock, EditableFocusQuery editableFocus, QObject* parent)
    : QObject(parent), clock_(clock), editableFocus_(std::move(editableFocus)) {}

QCoro::Task<ActionOutcome> XTestFullScreenToggle::toggleForeground() {
    if (currentDisplaySession() != DisplaySession::X11) co_return ActionOutcome::unsupported();
    QString error;
    const std::unique_ptr<X11Connection> x11 = X11Connection::open(&error);
    if (!x11) co_return ActionOutcome::failed(xtestFailure(error));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x11->display(), &eventBase, &errorBase, &major, &minor))
        co_return ActionOutcome::failed(xtestFailure(QStringLiteral("the X server has no XTest extension")));

    const std::optional<X11Connection::Window> active = x11->windowProperty(x11->root(), "_NET_ACTIVE_WINDOW");
    if (!active) co_return pressKey(*x11, XK_F11);
    const quint32 processId = x11->cardinalProperty(*active, "_NET_WM_PID").value_or(0);
    const FullScreenKey key = fullScreenKeyFor(programNameOfProcess(processId));
    if (key == FullScreenKey::F11) co_return pressKey(*x11, XK_F11);

    // The object may be destroyed while the coroutine is suspended, so this is tested after each
    // co_await, before a member such as clock_ is used again.
    const QPointer<XTestFullScreenToggle> self(this);
    auto asking = editableFocus_(processId);
    const bool typing = co_await std::move(asking);
    if (!self) co_return ActionOutcome::done();
    if (typing) co_return pressKey(*x11, XK_F11);
    if (key == FullScreenKey::F) co_return pressKey(*x11, XK_f);

    const WindowLook before = lookOf(*x11, *active);
    if (const ActionOutcome first = pressKey(*x11, XK_f); first.kind != ActionOutcome::Kind::Done) co_return first;
    co_await clock_.sleep(kBrowserSettleTime);
    if (!self) co_return ActionOutcome::done();
    // The window in front may have changed during the wait; if none is reported, the earlier one
    // is measured.
    const X11Connection::Window now = x11->windowProperty(x11->root(), "_NET_ACTIVE_WINDOW").value_or(*active);
    const WindowLook after = lookOf(*x11, now);
    if (after.fullScreen != before.fullScreen) co_return ActionOutcome::done();
    // When either geometry could not be read, only the full-screen state counts, and F11 follows
    // if that is unchanged.
    if (before.geometry && after.geometry && edgesMoved(*before.geometry, *after.geometry))
        co_return ActionOutcome::done();
    co_return pressKey(*x11, XK_F11);
}

}  // namespace plovaxen
