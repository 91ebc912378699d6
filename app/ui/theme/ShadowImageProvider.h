#pragma once

#include <QQuickImageProvider>

namespace plovaxen {

// Soft shadows without shader effects (they draw the same on every scene-graph back-end, the
// software one included): "image://shadow/<radius>/<blur>" is a black rounded rectangle with
// corner `radius`, blurred by `blur` pixels on every side, laid out for a 9-slice BorderImage
// whose borders are radius + blur (see Shadow.qml).
class ShadowImageProvider final : public QQuickImageProvider {
public:
    ShadowImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

QImage shadowImage(int radius, int blur);

}  // namespace plovaxen
