#include "ui/theme/icons/ApplicationImages.h"

namespace plovaxen {

namespace {

template <class Sizes, class PathOf>
QIcon iconFrom(const Sizes& sizes, PathOf pathOf) {
    QIcon icon;
    for (int size : sizes)
        icon.addFile(pathOf(size), QSize(size, size));
    return icon;
}

}  // namespace

QString applicationIconPath(int size) {
    return QStringLiteral(":/assets/img/app_icon-%1.png").arg(size);
}

QString trayIconPath(int size) {
    return QStringLiteral(":/assets/img/tray_icon-%1.png").arg(size);
}

QIcon applicationIcon() {
    return iconFrom(applicationIconSizes, applicationIconPath);
}

QIcon trayIcon() {
    return iconFrom(trayIconSizes, trayIconPath);
}

}  // namespace plovaxen
