#pragma once

#include "ui/window/WindowBackend.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace plovaxen {

class PersistenceService;

// The window's remembered place, in logical pixels; either part may be unknown.
struct WindowBounds {
    std::optional<QPointF> position;
    std::optional<QSizeF> size;

    bool operator==(const WindowBounds&) const = default;
};

// The window's bounds in the settings file: "window_dimensions" as the JSON text
// {"x":…,"y":…,"width":…,"height":…}, or the four single keys that older versions wrote.
class WindowBoundsStore {
public:
    explicit WindowBoundsStore(std::shared_ptr<PersistenceService> persistence);

    // The JSON form when it is an object of four numbers; otherwise whatever the older keys
    // hold (a size needs both width and height, a position both x and y).
    WindowBounds read() const;
    // Completes once the file holds them; throws PreferencesWriteError when it cannot be written.
    QCoro::Task<> persistWindowDimensions(QPointF position, QSizeF size);

private:
    std::shared_ptr<PersistenceService> persistence_;
};

inline constexpr QSize kMinimumWindowSize{400, 500};
inline constexpr QSize kLargestDefaultWindowSize{820, 680};

// Whether the point lies on one of the displays (their work areas); none is on no display.
bool isOnAnyDisplay(const std::optional<QPointF>& position, const QList<DisplayArea>& displays);

// The first start's size: as large as the primary work area allows up to 820 by 680, never
// below the minimum of 400 by 500.
QSize defaultWindowSize(const QList<DisplayArea>& displays);

}  // namespace plovaxen
