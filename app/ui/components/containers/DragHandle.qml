import QtQuick
import Plovaxen.Components

// The grip of a row of an ItemListView, 48 × 48 with a drag-indicator icon: pressing and moving
// drags row `index` at once; with the keyboard, Ctrl+Up and Ctrl+Down move it by one. Name it
// after the row (accessibleName), so that assistive technology says which row it moves.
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
    activeFocusOnTab: true
    Accessible.role: Accessible.Grip
    Accessible.name: accessibleName

    Keys.onPressed: event => {
        if (!handle.list || !(event.modifiers & Qt.ControlModifier))
            return;
        if (event.key === Qt.Key_Up && handle.index > 0) {
            handle.list.moveRow(handle.index, handle.index - 1);
            event.accepted = true;
        } else if (event.key === Qt.Key_Down && handle.index < handle.list.count - 1) {
            handle.list.moveRow(handle.index, handle.index + 2);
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
                handle.list.beginDrag(handle.index);
            else
                handle.list.endDrag();
        }
        onTranslationChanged: if (active && handle.list) handle.list.dragBy(translation.y)
    }
}
