/*
 * Computes the column a page puts its content in: fromWidth() takes the padding off the width and
 * splits what is left over evenly, and insets() turns the result into list padding.
 */
#include "ui/layout/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace plovaxen {

bool isNarrowWindow(qreal width) {
    return width < kNarrowWindowWidth;
}

CenteredContentLayout CenteredContentLayout::fromWidth(qreal width, const QMarginsF& padding) {
    if (!std::isfinite(width)) {
        width = kMaxContentWidth;
    } else {
        width = std::max(0.0, width - padding.left() - padding.right());
    }
    // Width 800 with padding 20 and 10 leaves 770: a column of 500, 135 on each side, insets 155
    // and 145. Width 300 without padding gives 300 and no insets.
    const qreal contentWidth = std::min(width, kMaxContentWidth);
    const qreal side = std::max(0.0, (width - contentWidth) / 2);
    return {contentWidth, padding.left() + side, padding.right() + side};
}

EdgeInsets CenteredContentLayout::insets(qreal extra, qreal minSide, qreal top, qreal bottom) const {
    // minSide is a floor, while extra is added on top: inset 0, minSide 16 and extra 8 give 24.
    return {std::max(leftInset, minSide) + extra, top, std::max(rightInset, minSide) + extra, bottom};
}

QMarginsF trailingViewPadding(const QMarginsF& viewPadding, bool rightToLeft) {
    return rightToLeft ? QMarginsF(viewPadding.left(), 0, 0, 0) : QMarginsF(0, 0, viewPadding.right(), 0);
}

CenteredContentLayout WindowLayoutRules::centeredContent(qreal width, qreal paddingLeft, qreal paddingRight) const {
    return CenteredContentLayout::fromWidth(width, QMarginsF(paddingLeft, 0, paddingRight, 0));
}

}  // namespace plovaxen
