import QtQuick
import Plovaxen.Components

// The grip of a row of an ItemListView, 48 × 48 with a drag-indicator icon: pressing and moving
// drags row `index` at once; with the keyboard, Ctrl+Up and Ctrl+Down move it by one. To
// assistive technology it is a button named after what it does (`accessibleName`, such as
// "Move Living room"), which is also its tooltip. Tab reaches it only while there is another row
// to move it past.
Item {
    id: handle

    property int index: -1
    property string accessibleName

    // The ItemListView around the row.
    readonly property Item list: {
        let item = parent;
        while (item && !item.isItemListView)
            item = item.parent;
        return item;
    }

    implicitWidth: 48
    implicitHeight: 48
    activeFocusOnTab: list !== null && list.count > 1
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    // The row being worked on is the list's current one; a move keeps it current, and with it the
    // keyboard's focus on this grip.
    onActiveFocusChanged: if (activeFocus && list) list.currentIndex = index

    Keys.onPressed: event => {
        if (!handle.list || !(event.modifiers & Qt.ControlModifier))
            return;
        if (event.key === Qt.Key_Up && handle.index > 0) {
            handle.list.moveRowBy(handle.index, -1);
            event.accepted = true;
        } else if (event.key === Qt.Key_Down && handle.index < handle.list.count - 1) {
            handle.list.moveRowBy(handle.index, 1);
            event.accepted = true;
        }
    }

    Icon {
        anchors.centerIn: parent
        name: "dragHandle"
        size: 28
        color: Theme.colors.onSurfaceVariant
    }

    StateLayer {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        hovered: hover.hovered
        focused: handle.activeFocus
        pressed: drag.active
    }

    Tooltip {
        text: handle.accessibleName
        visible: handle.accessibleName.length > 0 && !drag.active && (hover.hovered || handle.activeFocus)
    }

    HoverHandler {
        id: hover
        cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
    }

    DragHandler {
        id: drag
        target: null
        xAxis.enabled: false
        dragThreshold: 0
        onActiveChanged: {
            if (!handle.list)
                return;
            if (active)
                handle.list.beginDrag(handle.index, centroid.scenePressPosition.y);
            else
                handle.list.endDrag();
        }
        onTranslationChanged: if (active && handle.list) handle.list.dragBy(translation.y, centroid.scenePosition.y)
    }
}
