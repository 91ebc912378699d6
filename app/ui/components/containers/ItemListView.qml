import QtQuick
import Plovaxen.Components

// A list whose rows the user reorders by their DragHandle: by dragging it (at once, no long
// press; near the list's top or bottom edge the list scrolls along) or, with the keyboard on the
// handle, by Ctrl+Up and Ctrl+Down. The list shows its own copy of `items` in the order dragged
// into it and emits reordered(oldIndex, newIndex, item) with the moved item and its new index;
// the owner stores the new order and publishes a new list, which replaces the copy. Rows are
// matched by `keyName` (see ReorderableItems), so a published list in the order shown keeps
// every row as it is, the keyboard's focus included. Rows come from `rowDelegate`, made with
// `item` (the entry) and `index`.
ListView {
    id: list

    property var items: []
    // The member of the items that tells them apart; the item itself when empty.
    property string keyName
    property Component rowDelegate
    // The row being dragged and how far it has moved with the pointer and the list's scrolling.
    property int draggedIndex: -1
    readonly property real dragOffset: draggedIndex >= 0 ? dragTranslation + contentY - dragStartContentY : 0
    property real dragTranslation: 0
    property real dragStartContentY: 0
    // Where the pointer is, in the list's own coordinates, while a row is dragged.
    property real dragPointerY: 0
    readonly property bool isItemListView: true
    // How close to its top or bottom edge the pointer makes the list scroll, and how fast at most
    // (pixels a frame).
    readonly property real autoScrollEdge: 48
    readonly property real autoScrollStep: 12

    signal reordered(int oldIndex, int newIndex, var item)

    // The gap (0 above the first row, count below the last) the dragged row's middle is over.
    function dropIndexAt(oldIndex, offset) {
        const dragged = itemAtIndex(oldIndex);
        if (!dragged)
            return oldIndex;
        const middle = dragged.y + dragged.height / 2 + offset;
        let above = 0;
        for (let i = 0; i < count; ++i) {
            const row = itemAtIndex(i);
            if (i !== oldIndex && row && row.y + row.height / 2 < middle)
                ++above;
        }
        return above > oldIndex ? above + 1 : above;
    }

    function beginDrag(index, sceneY) {
        dragTranslation = 0;
        dragStartContentY = contentY;
        dragPointerY = mapFromItem(null, 0, sceneY).y;
        draggedIndex = index;
    }

    function dragBy(translation, sceneY) {
        dragTranslation = translation;
        dragPointerY = mapFromItem(null, 0, sceneY).y;
    }

    function endDrag() {
        const oldIndex = draggedIndex;
        const drop = dropIndexAt(oldIndex, dragOffset);
        draggedIndex = -1;
        moveRow(oldIndex, drop);
    }

    // Moves a row to the gap `dropIndex`, as a drop does; its new index, or -1.
    function moveRow(oldIndex, dropIndex) {
        const newIndex = order.move(oldIndex, dropIndex);
        // The moved item is read from the list's own copy: the rows on screen take their new
        // places only once the view lays the move out.
        if (newIndex >= 0)
            reordered(oldIndex, newIndex, order.at(newIndex));
        return newIndex;
    }

    // A keyboard move: the row keeps its handle focused and stays in sight.
    function moveRowBy(index, step) {
        const newIndex = moveRow(index, step < 0 ? index + step : index + step + 1);
        if (newIndex >= 0)
            positionViewAtIndex(newIndex, ListView.Contain);
        return newIndex;
    }

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // Tab moves between the rows' controls; the arrows belong to the grips (with Ctrl).
    keyNavigationEnabled: false
    // Every row stays made, also the ones scrolled out of sight: a drop counts them to find its
    // place, and the dragged row lives on while the list scrolls far away from where it was.
    // Reordered lists (the paired devices) are short, so this costs little.
    cacheBuffer: 100000
    model: ReorderableItems {
        id: order
        items: list.items
        keyName: list.keyName
    }

    moveDisplaced: Transition {
        NumberAnimation { property: "y"; duration: Theme.motion.short4; easing.type: Easing.OutCubic }
    }

    // While a row is dragged near the top or bottom edge, the list scrolls towards it, faster the
    // closer the pointer is to the edge; the row stays under the pointer.
    Timer {
        interval: 16
        repeat: true
        running: list.draggedIndex >= 0
        onTriggered: {
            const top = list.dragPointerY - list.autoScrollEdge;
            const bottom = list.dragPointerY - (list.height - list.autoScrollEdge);
            const depth = top < 0 ? top : (bottom > 0 ? bottom : 0);
            if (depth === 0)
                return;
            const step = Math.max(-1, Math.min(1, depth / list.autoScrollEdge)) * list.autoScrollStep;
            const lowest = list.originY;
            const highest = Math.max(lowest, list.originY + list.contentHeight - list.height);
            list.contentY = Math.max(lowest, Math.min(highest, list.contentY + step));
        }
    }

    // A scope per row: the list hands the keyboard's focus to its current row, and the row to
    // the control of it that had it (the grip being moved with the keyboard).
    delegate: FocusScope {
        id: wrapper

        required property var modelData
        required property int index
        readonly property bool dragged: list.draggedIndex === index

        width: ListView.view.width
        height: row.item ? row.item.implicitHeight : 0
        z: dragged ? 2 : 0

        transform: Translate { y: wrapper.dragged ? list.dragOffset : 0 }

        // The dragged row lifts off the list.
        Rectangle {
            visible: wrapper.dragged
            anchors.fill: parent
            radius: 12
            color: Theme.colors.surfaceContainerHigh

            Shadow {
                elevation: 6
                radius: 12
            }
        }

        Loader {
            id: row
            width: parent.width
            focus: true
            sourceComponent: list.rowDelegate
            onLoaded: {
                item.item = Qt.binding(() => wrapper.modelData);
                item.index = Qt.binding(() => wrapper.index);
            }
        }
    }

    // The gap the dragged row would land in.
    Rectangle {
        readonly property int gap: list.draggedIndex >= 0 ? list.dropIndexAt(list.draggedIndex, list.dragOffset) : -1
        readonly property Item below: gap >= 0 && gap < list.count ? list.itemAtIndex(gap) : null
        readonly property Item last: list.count > 0 ? list.itemAtIndex(list.count - 1) : null

        visible: gap >= 0 && gap !== list.draggedIndex && gap !== list.draggedIndex + 1
        parent: list.contentItem
        z: 3
        x: 16
        width: list.width - 32
        height: 2
        radius: 1
        color: Theme.colors.primary
        y: below ? below.y - 1 : (last ? last.y + last.height - 1 : 0)
    }
}
