/*
 * Drives a QWindow on behalf of the window services. Most calls go straight to Qt, while centring
 * and the question whether the window is on top go over the host channel. An event filter on the
 * window holds back closes and applies the frame theme when a native surface appears. The window
 * is not owned and may be destroyed first, so calls reach it through window(), which throws once
 * it is gone.
 */
#include "ui/window/QtWindowBackend.h"

#include "core/channel/HostChannelName.h"
#include "ui/window/X11FrameTheme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>

namespace plovaxen {

QtWindowBackend::QtWindowBackend(QWindow& window, BinaryMessenger& hostMessenger)
    : window_(&window), host_(hostMessenger, QString::fromLatin1(kHostChannelName)) {
    window.installEventFilter(this);
    // Qt reports each coordinate by itself, so one diagonal move can emit moved twice; the same
    // holds for resized with width and height.
    connect(&window, &QWindow::xChanged, this, &WindowBackend::moved);
    connect(&window, &QWindow::yChanged, this, &WindowBackend::moved);
    connect(&window, &QWindow::widthChanged, this, &WindowBackend::resized);
    connect(&window, &QWindow::heightChanged, this, &WindowBackend::resized);
}

QtWindowBackend::~QtWindowBackend() {
    // The window may already have been destroyed, in which case there is no filter left to remove.
    if (window_) window_->removeEventFilter(this);
}

QWindow& QtWindowBackend::window() const {
    if (!window_) throw WindowGoneError();
    return *window_;
}

bool QtWindowBackend::isVisible() const { return window().isVisible(); }
bool QtWindowBackend::isMinimized() const { return window().windowStates() & Qt::WindowMinimized; }
bool QtWindowBackend::isFocused() const { return window().isActive(); }

void QtWindowBackend::show() { window().setVisible(true); }
void QtWindowBackend::hide() { window().setVisible(false); }
void QtWindowBackend::minimize() {
    QWindow& own = window();
    // The flag is added to the present states, so a maximised window is still marked maximised and
    // restore() can return it to that by clearing only this flag.
    own.setWindowStates(own.windowStates() | Qt::WindowMinimized);
    // A hidden window is minimised into the task bar, where the user finds it again.
    own.setVisible(true);
}
void QtWindowBackend::restore() {
    QWindow& own = window();
    own.setWindowStates(own.windowStates() & ~Qt::WindowMinimized);
}
void QtWindowBackend::activate() {
    QWindow& own = window();
    own.raise();
    own.requestActivate();
}

// Wayland does not let a client place its own top-level windows. The prefix test also covers
// platform names such as "wayland-egl".
bool QtWindowBackend::canPlace() const { return !QGuiApplication::platformName().startsWith(u"wayland"); }
// Position and move both use the frame's corner, so a position read here can be set again without
// shifting by the title bar. Sizes exclude the frame.
QPoint QtWindowBackend::position() const { return window().framePosition(); }
QSize QtWindowBackend::size() const { return window().size(); }
void QtWindowBackend::move(QPoint position) { window().setFramePosition(position); }
void QtWindowBackend::resize(QSize size) { window().resize(size); }
void QtWindowBackend::setMinimumSize(QSize size) { window().setMinimumSize(size); }

void QtWindowBackend::setDarkFrame(bool dark) {
    QWindow& own = window();
    // Remembered even when it is applied at once, because a native window created later needs it
    // again; eventFilter() reads it then.
    darkFrame_ = dark;
    // Without a native window yet, it is applied once the window has one.
    if (own.handle()) setX11FrameTheme(own, dark);
}

void QtWindowBackend::setPreventClose(bool on) {
    // Called only for its check: it throws if the window is gone, before the flag changes.
    window();
    preventClose_ = on;
}

void QtWindowBackend::destroy() {
    QWindow& own = window();
    // Without a native window no host learns of the end; the caller then ends the process.
    if (!own.handle()) throw std::runtime_error("The application window has no native window to destroy");
    own.destroy();
}

QList<DisplayArea> QtWindowBackend::displays() const {
    QList<DisplayArea> areas;
    // The primary screen comes first in the list, and the loop skips it so that it is not listed
    // twice. Without a primary screen the list holds just what screens() returns.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.append(DisplayArea{primary->geometry(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.append(DisplayArea{screen->geometry(), screen->availableGeometry()});
    return areas;
}

QCoro::Task<> QtWindowBackend::centerWindow() { co_await host_.call(QStringLiteral("centerWindow")); }

QCoro::Task<bool> QtWindowBackend::isAppWindowOnTop() {
    const QVariant answer = co_await host_.call(QStringLiteral("isAppWindowOnTop"));
    // Only a real boolean counts. Without the type check, toBool() would also convert other
    // answers, such as the string "true".
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

bool QtWindowBackend::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    // Returning true keeps the event from the window, and ignoring it tells Qt the close was
    // refused. Whoever listens to closeRequested decides what happens instead.
    if (event->type() == QEvent::Close && preventClose_) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    // darkFrame_ is tested for having been set, not for being dark, so a chosen light frame is
    // applied too. The event itself goes on to the window.
    if (event->type() == QEvent::PlatformSurface && darkFrame_ &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        setX11FrameTheme(*window_, *darkFrame_);
    return false;
}

}  // namespace plovaxen
