#pragma once

#include "ui/toasts/SnackbarEntry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Where a toast floats in a window: 12 from both side edges, at most 500 wide and centred, and
// off the top or bottom edge by the window's padding there plus 12 on a wide window (48 at the
// top, 40 at the bottom of a narrow one, clear of its bars). A toast at the bottom floats 12
// above a floating button that reaches `floatingClearance` up from the bottom edge, never over it.
class SnackbarPlacement {
    Q_GADGET
    QML_VALUE_TYPE(snackbarPlacement)
    Q_PROPERTY(qreal x MEMBER x CONSTANT)
    Q_PROPERTY(qreal width MEMBER width CONSTANT)
    // From the top edge for a top toast, from the bottom edge for a bottom one.
    Q_PROPERTY(qreal edgeMargin MEMBER edgeMargin CONSTANT)
    Q_PROPERTY(bool atTop MEMBER atTop CONSTANT)

public:
    static constexpr qreal kSideMargin = 12;
    static constexpr qreal kMaxWidth = 500;
    static constexpr qreal kFloatingGap = 12;

    qreal x = 0;
    qreal width = 0;
    qreal edgeMargin = 0;
    bool atTop = false;

    bool operator==(const SnackbarPlacement&) const = default;
};

SnackbarPlacement snackbarPlacement(SnackbarPosition position, qreal windowWidth, qreal topPadding = 0,
                                    qreal bottomPadding = 0, qreal floatingClearance = 0);

}  // namespace plovaxen
