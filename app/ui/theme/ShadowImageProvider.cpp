/*
 * Makes shadow tiles on request. The id is parsed into radius and blur, a black rounded rectangle
 * is painted inside a transparent margin of `blur` pixels, and box blurs along rows and columns
 * then smear its alpha into that margin.
 */
#include "ui/theme/ShadowImageProvider.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace plovaxen {

namespace {

// One pass of a box blur of width 2r + 1 over the alpha of each row (or column).
void boxBlurAlpha(QImage& image, int r, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Pixels are overwritten as the window slides, so the running sum reads the original alphas
    // from this copy.
    std::vector<int> source(size_t(length), 0);
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) source[size_t(i)] = qAlpha(pixel(i));
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? source[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            // Positions beyond the ends count as transparent while the divisor keeps the full
            // width, so alpha fades towards the edge: with r = 2, a sum of 510 gives 102.
            const int alpha = sum / (2 * r + 1);
            pixel(i) = qRgba(0, 0, 0, alpha);
            const int leaving = i - r;
            const int entering = i + r + 1;
            if (leaving >= 0) sum -= source[size_t(leaving)];
            if (entering < length) sum += source[size_t(entering)];
        }
    }
}

}  // namespace

ShadowImageProvider::ShadowImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage shadowImage(int radius, int blur) {
    radius = std::clamp(radius, 0, 64);
    blur = std::clamp(blur, 0, 64);
    const int border = radius + blur;
    // Two borders and a 2-pixel middle: radius 8 and blur 6 give a border of 14 and a side of 30.
    const int side = 2 * border + 2;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(blur, blur, side - 2 * blur, side - 2 * blur), radius, radius);
        painter.fillPath(shape, Qt::black);
    }
    // Three box passes each way come close to a Gaussian of the same reach.
    const int pass = std::max(0, blur / 3);
    // Three passes reach no further than the margin: blur 8 gives a pass of 2, which spreads 6
    // pixels. Below 3 the shape stays unblurred.
    if (pass > 0) {
        for (int i = 0; i < 3; ++i) {
            boxBlurAlpha(image, pass, true);
            boxBlurAlpha(image, pass, false);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ShadowImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    const QStringList parts = id.split(u'/');
    // A missing or non-numeric part reads as 0, and shadowImage() clamps both numbers.
    const int radius = parts.value(0).toInt();
    const int blur = parts.value(1).toInt();
    QImage image = shadowImage(radius, blur);
    if (size) *size = image.size();
    return image;
}

}  // namespace plovaxen
