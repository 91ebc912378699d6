/*
 * Turns pixel sizes into resource paths and gathers those pictures into icons; the size arrays
 * drive both.
 */
#include "ui/theme/icons/ApplicationImages.h"

#include <initializer_list>
#include <iterator>

namespace plovaxen {

namespace {

// Takes any range of int, since windowIcon passes an initializer_list where the others pass
// arrays.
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

QString applicationIconPathFor(qreal devicePixelRatio) {
    const qreal pixels = devicePixelRatio * 256;
    // Returning the first fit needs the sizes in ascending order: ratio 1.5 wants 384 pixels,
    // passes 256 and takes 512.
    for (int size : applicationIconSizes) {
        if (pixels <= size) return applicationIconPath(size);
    }
    // NaN fails every comparison above, so it ends here too.
    return applicationIconPath(applicationIconSizes[std::size(applicationIconSizes) - 1]);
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

QIcon windowIcon() {
    return iconFrom(std::initializer_list<int>{applicationIconSizes[0]}, applicationIconPath);
}

}  // namespace plovaxen
