#include "HostWindow.h"

#include <QPlatformSurfaceEvent>

namespace plovaxen {

HostWindow::HostWindow() {
    setObjectName(QString::fromLatin1(kIdentity));
    setTitle(QString::fromLatin1(kTitle));
    // Logical pixels: Qt scales them for the screen's pixel density.
    setGeometry(10, 10, 500, 600);
}

bool HostWindow::event(QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        Q_EMIT nativeWindowDestroyed();
    }
    return QQuickWindow::event(event);
}

}  // namespace plovaxen
