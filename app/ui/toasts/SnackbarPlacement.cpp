#include "ui/toasts/SnackbarPlacement.h"

#include "ui/layout/WindowLayout.h"

#include <algorithm>

namespace plovaxen {

SnackbarPlacement snackbarPlacement(SnackbarPosition position, qreal windowWidth, qreal topPadding,
                                    qreal bottomPadding) {
    const bool narrow = isNarrowWindow(windowWidth);
    const bool atTop = position == SnackbarPosition::top;
    const qreal width = std::clamp(windowWidth - 2 * SnackbarPlacement::kSideMargin, 0.0, SnackbarPlacement::kMaxWidth);
    return SnackbarPlacement{
        .x = (windowWidth - width) / 2,
        .width = width,
        .edgeMargin = atTop ? topPadding + (narrow ? 48 : 12) : bottomPadding + (narrow ? 40 : 12),
        .atTop = atTop,
    };
}

}  // namespace plovaxen
