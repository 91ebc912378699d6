/*
 * Renders drawn SVG icons in a requested colour: requestImage splits the id into file and colour,
 * and tintedIcon draws, returning a null image when the file does not load.
 */
#include "ui/theme/icons/IconImageProvider.h"

#include <QPainter>
#include <QSvgRenderer>

namespace plovaxen {

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage tintedIcon(const QString& file, const QColor& color, const QSize& size) {
    QSvgRenderer renderer(QStringLiteral(":/icons/") + file);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the tint below relies on their alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The drawing gives the shape; the colour is ours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn scales the colour by the alpha already there, so a half-covered edge pixel stays
    // half transparent.
    painter.fillRect(image.rect(), color);
    return image;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // "back.svg/ff8800" gives back.svg and #ff8800; without a slash, -1 makes both parts the whole
    // id.
    const qsizetype slash = id.lastIndexOf(u'/');
    const QString file = id.left(slash);
    const QColor color = QColor::fromString(u'#' + id.mid(slash + 1));
    const QSize wanted(requestedSize.width() > 0 ? requestedSize.width() : 24,
                       requestedSize.height() > 0 ? requestedSize.height() : 24);
    QImage image = tintedIcon(file, color.isValid() ? color : QColor(Qt::black), wanted);
    if (image.isNull()) qWarning("No drawn icon %s", qPrintable(file));
    if (size) *size = image.size();
    return image;
}

}  // namespace plovaxen
