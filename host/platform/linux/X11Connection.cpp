/*
 * Wraps Xlib calls so that a failed request comes back as an empty result. The typed property
 * readers all go through readProperty(), which checks the request, the type and the item format
 * before copying anything. Xlib sends requests asynchronously and reports their errors through a
 * process-wide handler, so ErrorTrap brackets the calls with XSync to tie errors to the right
 * request. A lost connection sets broken_ instead, which most methods test before they talk to the
 * server.
 */
#include "platform/linux/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <QtGlobal>

namespace plovaxen {
namespace {

// Xlib reports protocol errors through one process-wide handler; while a request of ours is
// in flight it is this one, which only notes the error.
int trappedErrors = 0;
int noteError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

// Traps must follow one another, not nest: they share trappedErrors, and a new trap resets it to
// zero.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        // Flushes out errors of earlier requests while the previous handler is still in place, so
        // they are not counted here.
        XSync(display_, False);
        trappedErrors = 0;
        previous_ = XSetErrorHandler(noteError);
    }
    ~ErrorTrap() {
        // Late errors of the trapped requests must arrive before the previous handler returns.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    bool failed() {
        // Without this round trip an error could still be on its way and the request would look
        // successful.
        XSync(display_, False);
        return trappedErrors != 0;
    }

private:
    Display* display_;
    XErrorHandler previous_;
};

// Called by Xlib instead of exit() when the connection breaks.
void keepRunningOnBrokenConnection(Display*, void* broken) { *static_cast<bool*>(broken) = true; }

}  // namespace

DisplaySession currentDisplaySession() {
    // Tested before DISPLAY, because a Wayland session commonly sets that too for XWayland.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0)
        return DisplaySession::Wayland;
    return qEnvironmentVariableIsEmpty("DISPLAY") ? DisplaySession::Headless : DisplaySession::X11;
}

std::unique_ptr<X11Connection> X11Connection::open(QString* error) {
    const QByteArray name = qgetenv("DISPLAY");
    // A null name makes Xlib look up its default display itself.
    Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display) {
        if (error) *error = QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name));
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    // Xlib keeps the address of broken_, so the object must stay in place while the display is
    // open; open() hands it out on the heap.
    XSetIOErrorExitHandler(display_, keepRunningOnBrokenConnection, &broken_);
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

// Reads at most 4096 items from the start of a property. The result is empty when the property is
// absent, has another type or format, or the window is gone.
template <typename T>
QList<T> X11Connection::readProperty(Window window, const char* property, unsigned long type) {
    QList<T> values;
    if (isBroken()) return values;
    ErrorTrap trap(display_);
    const Atom atom = XInternAtom(display_, property, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, window, atom, 0, 4096, False, type, &actualType, &format, &count,
                                          &remaining, &data);
    // The status alone is not enough: a type mismatch also returns Success, with the real type in
    // actualType and no items.
    if (status == Success && !trap.failed() && actualType == type && format == 32 && data) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) values.append(T(items[i]));
    }
    // Also needed when the checks above rejected the data.
    if (data) XFree(data);
    return values;
}

std::optional<X11Connection::Window> X11Connection::windowProperty(Window window, const char* property) {
    const QList<Window> values = readProperty<Window>(window, property, XA_WINDOW);
    // Zero is X's None, meaning no window, and is treated like a missing property.
    if (values.isEmpty() || values.constFirst() == 0) return std::nullopt;
    return values.constFirst();
}

std::optional<quint32> X11Connection::cardinalProperty(Window window, const char* property) {
    const QList<quint32> values = readProperty<quint32>(window, property, XA_CARDINAL);
    if (values.isEmpty()) return std::nullopt;
    return values.constFirst();
}

QList<X11Connection::Window> X11Connection::windowListProperty(Window window, const char* property) {
    return readProperty<Window>(window, property, XA_WINDOW);
}

QList<QString> X11Connection::atomListProperty(Window window, const char* property) {
    const QList<Atom> atoms = readProperty<Atom>(window, property, XA_ATOM);
    QList<QString> names;
    // Starts after the trap inside readProperty() has ended. An atom whose name cannot be fetched
    // is left out, so the list may be shorter than the property.
    ErrorTrap trap(display_);
    for (const Atom atom : atoms) {
        if (char* name = XGetAtomName(display_, atom)) {
            names.append(QString::fromLatin1(name));
            XFree(name);
        }
    }
    return names;
}

std::optional<QRect> X11Connection::rootGeometry(Window window) {
    if (isBroken()) return std::nullopt;
    ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || trap.failed()) return std::nullopt;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Translates the window's own origin to root coordinates. The position in the attributes would
    // not do, as it is relative to the parent, which is often the window manager's frame.
    if (!XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child) || trap.failed()) return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

bool X11Connection::isViewable(Window window) {
    if (isBroken()) return false;
    ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    // IsViewable requires the window and all its ancestors to be mapped.
    return XGetWindowAttributes(display_, window, &attributes) && !trap.failed() &&
           attributes.map_state == IsViewable;
}

}  // namespace plovaxen
