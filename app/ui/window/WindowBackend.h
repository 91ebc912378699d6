#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <stdexcept>

namespace plovaxen {

// One attached display in logical pixels: its whole area and the part left free by panels.
struct DisplayArea {
    QRect geometry;
    QRect available;  // empty when the desktop does not tell; the whole area serves then

    QRect workArea() const { return available.isEmpty() ? geometry : available; }
    bool operator==(const DisplayArea&) const = default;
};

// The window that the host created went away while the application still used it.
class WindowGoneError : public std::runtime_error {
public:
    WindowGoneError() : std::runtime_error("The application window no longer exists") {}
};

// The operations of the application's one window that the window services use: the window
// manager's, the displays', and the two placement questions only the host can answer. Every
// operation may throw (the window is gone, the host does not answer); the callers decide which
// failures they log and which they pass on.
class WindowBackend : public QObject {
    Q_OBJECT

public:
    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isFocused() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    // Raises the window, activates it and gives it the keyboard focus.
    virtual void activate() = 0;

    // Whether the desktop lets the application read and set the window's position (Wayland
    // does not: the compositor places windows itself).
    virtual bool canPlace() const = 0;
    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    virtual void move(QPoint position) = 0;
    virtual void resize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    // Light or dark window frame, where the desktop draws one that can follow the theme.
    virtual void setDarkFrame(bool dark) = 0;
    // While on, a close request (the frame's close button, Alt+F4) only emits closeRequested.
    virtual void setPreventClose(bool on) = 0;
    // Destroys the native window; the host ends with it.
    virtual void destroy() = 0;

    // The attached displays, the primary one first; empty when none is known.
    virtual QList<DisplayArea> displays() const = 0;

    // Asks the host to centre the window in the primary work area.
    virtual QCoro::Task<> centerWindow() = 0;
    // Asks the host whether the window is the one the user sees on top; an answer without a
    // value counts as false. Throws when the host cannot tell.
    virtual QCoro::Task<bool> isAppWindowOnTop() = 0;

Q_SIGNALS:
    void moved();
    void resized();
    void closeRequested();
};

}  // namespace plovaxen
