import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A card in one of the three looks (Card.Elevated, Card.Filled, Card.Outlined), corner radius
// 12 unless told otherwise, holding what is declared inside it with `padding` around it. A card
// with `clickable` reacts to the pointer and the keyboard as a button named `accessibleName`
// and emits clicked().
T.Pane {
    id: card

    enum Variant { Elevated, Filled, Outlined }

    property int variant: Card.Elevated
    property bool clickable: false
    property string accessibleName
    property real radius: 12
    property color containerColor: variant === Card.Filled ? Theme.colors.surfaceContainerHighest
                                 : variant === Card.Outlined ? Theme.colors.surface
                                 : Theme.colors.surfaceContainerLow
    property color outlineColor: variant === Card.Outlined ? Theme.colors.outlineVariant : "transparent"
    property real elevation: variant === Card.Elevated ? 1 : 0
    // The colour of the hover and press feedback of a clickable card.
    property color stateColor: Theme.colors.onSurface

    signal clicked()

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 16
    focusPolicy: clickable ? Qt.StrongFocus : Qt.NoFocus
    activeFocusOnTab: clickable
    hoverEnabled: clickable
    Accessible.role: clickable ? Accessible.Button : Accessible.Grouping
    Accessible.name: accessibleName
    Accessible.onPressAction: if (clickable) card.clicked()

    Keys.onPressed: event => {
        if (card.clickable && [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Select].includes(event.key)) {
            card.clicked();
            event.accepted = true;
        }
    }

    TapHandler {
        id: tap
        enabled: card.clickable
        onTapped: {
            card.forceActiveFocus(Qt.MouseFocusReason);
            card.clicked();
        }
    }

    background: Rectangle {
        radius: card.radius
        color: card.containerColor
        border.width: card.outlineColor.a > 0 ? 1 : 0
        border.color: card.outlineColor

        Shadow {
            elevation: card.elevation
            radius: card.radius
        }
        StateLayer {
            visible: card.clickable
            anchors.fill: parent
            radius: parent.radius
            contentColor: card.stateColor
            hovered: card.hovered
            focused: card.visualFocus
            pressed: tap.pressed
        }
        FocusRing {
            visible: card.clickable && card.visualFocus
            controlRadius: card.radius
        }
    }
}
