#pragma once

#include <QMarginsF>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Windows narrower than this get the narrow layouts (bottom navigation, larger toast margins).
inline constexpr int kNarrowWindowWidth = 700;

bool isNarrowWindow(qreal width);

// Space kept clear at the four edges of something, as QML reads it
// (`layout.insets(0, 16).left`).
class EdgeInsets {
    Q_GADGET
    QML_VALUE_TYPE(edgeInsets)
    Q_PROPERTY(qreal left MEMBER left CONSTANT)
    Q_PROPERTY(qreal top MEMBER top CONSTANT)
    Q_PROPERTY(qreal right MEMBER right CONSTANT)
    Q_PROPERTY(qreal bottom MEMBER bottom CONSTANT)

public:
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;

    bool operator==(const EdgeInsets&) const = default;
};

// A column at most 500 wide, centred in the available width and clear of the window edges'
// padding: where a page puts its one scrolling column of content.
class CenteredContentLayout {
    Q_GADGET
    QML_VALUE_TYPE(centeredContentLayout)
    Q_PROPERTY(qreal contentWidth MEMBER contentWidth CONSTANT)
    Q_PROPERTY(qreal leftInset MEMBER leftInset CONSTANT)
    Q_PROPERTY(qreal rightInset MEMBER rightInset CONSTANT)

public:
    static constexpr qreal kMaxContentWidth = 500;

    qreal contentWidth = 0;
    qreal leftInset = 0;
    qreal rightInset = 0;

    // The layout for an available width (infinite or not a number: a 500 column that keeps the
    // padding as its insets) less the padding's left and right.
    static CenteredContentLayout fromWidth(qreal width, const QMarginsF& padding = {});

    // The padding a scrolling list puts around the column: at least `minSide` on each side,
    // plus `extra`.
    Q_INVOKABLE plovaxen::EdgeInsets insets(qreal extra, qreal minSide = 0, qreal top = 0, qreal bottom = 0) const;

    bool operator==(const CenteredContentLayout&) const = default;
};

// Only the trailing side of the window's view padding: the right in left-to-right layouts, the
// left in right-to-left ones.
QMarginsF trailingViewPadding(const QMarginsF& viewPadding, bool rightToLeft);

// The layout rules as QML reads them: the singleton `WindowLayout`.
class WindowLayoutRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowLayout)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool isNarrow(qreal width) const { return isNarrowWindow(width); }
    Q_INVOKABLE plovaxen::CenteredContentLayout centeredContent(qreal width, qreal paddingLeft = 0,
                                                                qreal paddingRight = 0) const;
};

}  // namespace plovaxen
