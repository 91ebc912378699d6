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

QIcon applicationIcon();
QIcon trayIcon();

}  // namespace plovaxen
