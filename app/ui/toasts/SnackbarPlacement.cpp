/*
 * Computes a toast's position and width from the window's size, its paddings and the floating
 * button.
 */
#include "ui/toasts/SnackbarPlacement.h"

#include "ui/layout/WindowLayout.h"

#include <algorithm>

namespace plovaxen {

SnackbarPlacement snackbarPlacement(SnackbarPosition position, qreal windowWidth, qreal topPadding,
                                    qreal bottomPadding, qreal floatingClearance) {
    const bool narrow = isNarrowWindow(windowWidth);
    const bool atTop = position == SnackbarPosition::top;
    // A window 400 wide gives width 376 at x 12; one 1000 wide gives 500 at x 250. Below 24 the
    // width stays 0 instead of going negative.
    const qreal width = std::clamp(windowWidth - 2 * SnackbarPlacement::kSideMargin, 0.0, SnackbarPlacement::kMaxWidth);
    // With no padding, a wide window and a clearance of 80, the margin is max(12, 92) = 92.
    const qreal bottom = bottomPadding + (narrow ? 40 : 12);
    return SnackbarPlacement{
        .x = (windowWidth - width) / 2,
        .width = width,
        .edgeMargin = atTop ? topPadding + (narrow ? 48 : 12)
                            : floatingClearance > 0 ? std::max(bottom, floatingClearance + SnackbarPlacement::kFloatingGap)
                                                    : bottom,
        .atTop = atTop,
    };
}

}  // namespace plovaxen
