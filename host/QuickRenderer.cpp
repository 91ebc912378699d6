/*
 * Selects software rendering only when both environment values are empty; a value in either, such
 * as QSG_RHI_BACKEND=vulkan, leaves Qt's choice alone.
 */
#include "QuickRenderer.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace plovaxen {

bool usesSoftwareRenderer(const QByteArray& quickBackend, const QByteArray& rhiBackend) {
    return quickBackend.isEmpty() && rhiBackend.isEmpty();
}

void chooseQuickRenderer() {
    if (usesSoftwareRenderer(qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND")))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace plovaxen
