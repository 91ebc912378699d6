/*
 * Gives a test its own Xlib connection, to create windows, write window properties and record key
 * presses. A socket notifier on the connection calls processEvents() from the Qt event loop, so
 * `keys` fills only while that loop runs. Each "f" also goes to react(), which changes the window
 * as setReaction() chose. The property setters end in XSync, so the server has handled the change
 * when they return. Check isValid() first: the other methods use the display without testing it.
 */
#pragma once

#include <QObject>
#include <QRect>
#include <QSocketNotifier>
#include <QStringList>

#include <memory>
#include <vector>

// Xlib's macros (KeyPress, None, Bool...) clash with Qt's names: include this header last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plovaxen::testing {

// The test's own connection to the (virtual) X server: windows that record the keys they get,
// and the window-manager properties that no window manager sets here.
class X11Fixture : public QObject {
public:
    // What a window does when it gets "f", to act like a browser (or not).
    enum class Reaction { Nothing, EnterFullScreen, Move1, Move3 };

    X11Fixture() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &X11Fixture::processEvents);
    }
    ~X11Fixture() override {
        if (!display_) return;
        // The notifier watches the connection's descriptor, so it goes before XCloseDisplay closes
        // that descriptor.
        notifier_.reset();
        for (const Window window : windows_) XDestroyWindow(display_, window);
        // Properties on the root window outlive the connection that set them and would be seen by
        // the next test. Those on the fixture's own windows vanish with the windows.
        deleteRootProperty("_NET_ACTIVE_WINDOW");
        deleteRootProperty("_NET_CLIENT_LIST_STACKING");
        XCloseDisplay(display_);
    }

    bool isValid() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    // A mapped top-level window; with `focus` it also takes the keyboard focus.
    Window createWindow(QRect geometry, bool map = true, bool focus = false) {
        const Window window = XCreateSimpleWindow(display_, root(), geometry.x(), geometry.y(), geometry.width(),
                                                  geometry.height(), 0, 0, 0);
        // Selected before the window is mapped; otherwise the MapNotify awaited below would not be
        // sent to this connection.
        XSelectInput(display_, window, KeyPressMask | StructureNotifyMask);
        windows_.push_back(window);
        if (map) {
            XMapWindow(display_, window);
            XEvent event;
            // XWindowEvent takes only structure events of this window out of the queue, so key
            // presses stay there for processEvents(). Other structure events met on the way are
            // dropped.
            do XWindowEvent(display_, window, StructureNotifyMask, &event);
            while (event.type != MapNotify);
        }
        // X refuses the focus to a window that is not viewable, so `focus` needs `map`, and the
        // wait for MapNotify has to come first.
        if (focus) XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        return window;
    }

    void setReaction(Reaction reaction) { reaction_ = reaction; }
    QStringList keys;  // key symbol names, in the order they arrived

    void setWindows(Window window, const char* property, const std::vector<Window>& values) {
        // Xlib expects format 32 data as an array of C long, even where long has 64 bits.
        std::vector<long> items(values.begin(), values.end());
        change(window, property, XA_WINDOW, items);
    }
    void setCardinal(Window window, const char* property, long value) { change(window, property, XA_CARDINAL, {value}); }
    void setAtoms(Window window, const char* property, const std::vector<const char*>& names) {
        std::vector<long> atoms;
        for (const char* name : names) atoms.push_back(long(XInternAtom(display_, name, False)));
        change(window, property, XA_ATOM, atoms);
    }
    void deleteProperty(Window window, const char* property) {
        XDeleteProperty(display_, window, XInternAtom(display_, property, False));
        XSync(display_, False);
    }
    void deleteRootProperty(const char* property) { deleteProperty(root(), property); }

private:
    void change(Window window, const char* property, Atom type, const std::vector<long>& items) {
        // The length counts items, not bytes. An empty list leaves the property in place with no
        // items, which differs from deleteProperty().
        XChangeProperty(display_, window, XInternAtom(display_, property, False), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
        XSync(display_, False);
    }

    void processEvents() {
        // Drains the whole queue: the notifier reports new data on the socket, not events that
        // Xlib has already read into memory.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != KeyPress) continue;
            // Index 0 is the symbol without modifiers, so Shift+F is recorded as "f" and triggers
            // the reaction too.
            const KeySym symbol = XLookupKeysym(&event.xkey, 0);
            keys << QString::fromLatin1(XKeysymToString(symbol));
            if (symbol == XK_f) react(event.xkey.window);
        }
    }

    void react(Window window) {
        switch (reaction_) {
        case Reaction::Nothing:
            return;
        case Reaction::EnterFullScreen:
            setAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
            return;
        case Reaction::Move1:
        case Reaction::Move3: {
            XWindowAttributes attributes;
            XGetWindowAttributes(display_, window, &attributes);
            // The position is relative to the parent, which is the root for windows from
            // createWindow(). Moves add up: with Move3 a window at x = 100 goes to 103, and to 106
            // on the next "f".
            XMoveWindow(display_, window, attributes.x + (reaction_ == Reaction::Move1 ? 1 : 3), attributes.y);
            XSync(display_, False);
            return;
        }
        }
    }

    Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Window> windows_;
    Reaction reaction_ = Reaction::Nothing;
};

}  // namespace plovaxen::testing
