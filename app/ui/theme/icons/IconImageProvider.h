#pragma once

#include <QQuickImageProvider>

namespace plovaxen {

// The drawn icons, tinted: "image://icon/<file>/<aarrggbb>" draws :/icons/<file> at the size
// asked for (24 × 24 by default) in that colour.
class IconImageProvider final : public QQuickImageProvider {
public:
    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Draws a drawn icon's picture in one colour; a null image for an unknown file.
QImage tintedIcon(const QString& file, const QColor& color, const QSize& size);

}  // namespace plovaxen
