#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace plovaxen {

// The application's own pictures, compiled in under the same paths as in the source tree
// (":/assets/img/app_icon-256.png"). The tile at 256, 512 and 1024 pixels serves the window,
// the about page and the desktop entry; the tray has a simpler drawing of its own that stays
// legible at panel sizes.
inline constexpr int applicationIconSizes[] = {256, 512, 1024};
inline constexpr int trayIconSizes[] = {16, 22, 24, 32, 48};

QString applicationIconPath(int size);
QString trayIconPath(int size);

// The picture the application icon shows at 256 × 256 logical pixels on a screen of this pixel
// ratio: the smallest of 256, 512 and 1024 that holds 256 × ratio pixels (1024 beyond, and for a
// ratio that is not a number).
QString applicationIconPathFor(qreal devicePixelRatio);

QIcon applicationIcon();
QIcon trayIcon();
// The window's icon: the 256-pixel tile alone. Task bars and title bars scale it down, and on
// X11 every size an icon holds is copied into the window's icon property (the 1024 one alone
// would take 4 MB there).
QIcon windowIcon();

}  // namespace plovaxen
