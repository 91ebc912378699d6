#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

// Xlib's names, without pulling its macros (None, Bool, Status...) into every includer.
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace plovaxen {

// The desktop session's kind, from the environment the host was started in.
enum class DisplaySession { X11, Wayland, Headless };
DisplaySession currentDisplaySession();

// A private Xlib connection to the X display of the session, for reading window-manager
// properties and injecting keys. Protocol errors (a window that vanished meanwhile) make the
// single request fail instead of ending the process, and so does a broken connection.
class X11Connection {
public:
    using Window = XID;

    // The display named by DISPLAY; null with the reason in `error` when it cannot be opened.
    static std::unique_ptr<X11Connection> open(QString* error);
    ~X11Connection();

    Display* display() const { return display_; }
    Window root() const { return root_; }
    bool isBroken() const { return broken_; }

    std::optional<Window> windowProperty(Window window, const char* property);
    std::optional<quint32> cardinalProperty(Window window, const char* property);
    QList<Window> windowListProperty(Window window, const char* property);
    QList<QString> atomListProperty(Window window, const char* property);  // atom names
    // Where the window is on the root window; absent when it is gone.
    std::optional<QRect> rootGeometry(Window window);
    bool isViewable(Window window);

private:
    explicit X11Connection(Display* display);
    template <typename T>
    QList<T> readProperty(Window window, const char* property, unsigned long type);

    Display* display_;
    Window root_;
    bool broken_ = false;
};

}  // namespace plovaxen
