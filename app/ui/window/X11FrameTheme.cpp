/*
 * Sets or deletes one property on the native X11 window to request a dark or default frame. It
 * returns without effect when the platform, connection, native window or atoms are not available.
 */
#include "ui/window/X11FrameTheme.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace plovaxen {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    // The 0 has the server create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // The caller owns an xcb reply and must free it.
    std::free(reply);
    return atom;
}

}  // namespace

void setX11FrameTheme(QWindow& window, bool dark) {
    // The offscreen platform answers for the X11 interface too, with no connection behind it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without a platform window, winId() below would create one as a side effect.
    if (!x11 || !window.handle()) return;
    xcb_connection_t* connection = x11->connection();
    if (!connection) return;
    const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
    const auto id = xcb_window_t(window.winId());
    if (dark) {
        static constexpr char kDark[] = "dark";
        // The length counts 8-bit units without the terminating zero, so 4 here.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, variant, utf8, 8, sizeof kDark - 1, kDark);
    } else {
        xcb_delete_property(connection, id, variant);
    }
    // xcb buffers requests; flushing sends the change now.
    xcb_flush(connection);
}

}  // namespace plovaxen
