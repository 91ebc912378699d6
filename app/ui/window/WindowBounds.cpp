/*
 * Turns the remembered window bounds into settings text and back, and measures them against the
 * attached displays. Reading tries the JSON text first and uses the older single keys only when
 * that text is absent or does not parse; writing produces the JSON text alone. The functions at
 * the end keep no state and work on the display list they are given.
 */
#include "ui/window/WindowBounds.h"

#include "core/persistence/PersistenceService.h"

#include <boost/json.hpp>

#include <QLocale>

#include <cmath>

namespace plovaxen {
namespace {

std::optional<WindowBounds> parseWindowDimensions(const QString& text) {
    boost::system::error_code error;
    const boost::json::value parsed = boost::json::parse(text.toStdString(), error);
    if (error || !parsed.is_object()) return std::nullopt;
    const boost::json::object& object = parsed.get_object();
    double values[4];
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const boost::json::value* member = object.if_contains(names[i]);
        // Whole numbers and fractions both pass, so 820 and 820.5 each become a double.
        if (!member || !member->is_number()) return std::nullopt;
        values[i] = member->to_number<double>();
        // A number too large for a double reads as infinite: no place or size to restore.
        if (!std::isfinite(values[i])) return std::nullopt;
    }
    return WindowBounds{QPointF(values[0], values[1]), QSizeF(values[2], values[3])};
}

// The shortest text that reads back as the same number: whole pixels without a fraction.
QString jsonNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

WindowBoundsStore::WindowBoundsStore(std::shared_ptr<PersistenceService> persistence)
    : persistence_(std::move(persistence)) {}

WindowBounds WindowBoundsStore::read() const {
    if (const auto text = persistence_->windowDimensions())
        if (auto bounds = parseWindowDimensions(*text)) return *bounds;
    const auto legacy = persistence_->legacyWindowBounds();
    WindowBounds bounds;
    // The pairs are judged apart: with x, y and width but no height, the position is kept and the
    // size stays unknown.
    if (legacy.width && legacy.height) bounds.size = QSizeF(*legacy.width, *legacy.height);
    if (legacy.x && legacy.y) bounds.position = QPointF(*legacy.x, *legacy.y);
    return bounds;
}

QCoro::Task<> WindowBoundsStore::persistWindowDimensions(QPointF position, QSizeF size) {
    return awaitWritten(persistence_->setWindowDimensions(QStringLiteral(R"({"x":%1,"y":%2,"width":%3,"height":%4})")
                                          .arg(jsonNumber(position.x()), jsonNumber(position.y()),
                                               jsonNumber(size.width()), jsonNumber(size.height()))));
}

bool isOnAnyDisplay(const std::optional<QPointF>& position, const QList<DisplayArea>& displays) {
    if (!position) return false;
    for (const DisplayArea& display : displays) {
        const QRect area = display.workArea();
        // Right and bottom edges are exclusive: an area from 0 that is 1920 wide holds 1919.5 but
        // not 1920.
        if (area.x() <= position->x() && position->x() < area.x() + area.width() && area.y() <= position->y() &&
            position->y() < area.y() + area.height())
            return true;
    }
    return false;
}

QSize defaultWindowSize(const QList<DisplayArea>& displays) {
    // Without displays this is -1 by -1, which the outer max lifts to 400 by 500; an area of 1366
    // by 600 gives 820 by 600.
    const QSize area = displays.isEmpty() ? QSize() : displays.first().workArea().size();
    return QSize(std::max(kMinimumWindowSize.width(), std::min(area.width(), kLargestDefaultWindowSize.width())),
                 std::max(kMinimumWindowSize.height(), std::min(area.height(), kLargestDefaultWindowSize.height())));
}

}  // namespace plovaxen
