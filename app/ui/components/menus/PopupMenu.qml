import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A popup menu on the surface container, raised, with MenuRow entries. Open it with
// popup() or open() next to the control that asks for it; Escape or a click outside closes it.
T.Menu {
    id: menu

    implicitWidth: {
        let widest = 112;
        for (let i = 0; i < contentChildren.length; ++i)
            widest = Math.max(widest, contentChildren[i].implicitWidth + leftPadding + rightPadding);
        return Math.min(280, widest);
    }
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 8
    margins: 8
    overlap: 0
    modal: false
    dim: false

    delegate: MenuRow {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: contentHeight > height
        clip: true
        currentIndex: menu.currentIndex
        LayoutMirroring.enabled: Theme.isRightToLeft
        LayoutMirroring.childrenInherit: true
    }

    background: Rectangle {
        implicitWidth: 112
        radius: 4
        color: Theme.colors.surfaceContainer

        Shadow {
            elevation: 3
            radius: 4
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion.short4 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.motion.short2 }
    }
}
