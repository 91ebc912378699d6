import QtQuick
import Plovaxen.Components

// A list whose rows the user reorders by their DragHandle: by dragging it (at once, no long
// press) or, with the keyboard on the handle, by Ctrl+Up and Ctrl+Down. The list shows its own
// copy of `items` in the order dragged into it and emits reordered(oldIndex, newIndex) with the
// row's new index; the owner stores the new order and publishes a new list, which replaces the
// copy. Rows come from `rowDelegate`, made with `item` (the entry) and `index`.
ListView {
    id: list

    property var items: []
    property Component rowDelegate
    // The row being dragged, its original index, and how far it has moved.
    property int draggedIndex: -1
    property real dragOffset: 0
    readonly property bool isItemListView: true

    signal reordered(int oldIndex, int newIndex)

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

    function beginDrag(index) {
        draggedIndex = index;
        dragOffset = 0;
    }

    function dragBy(offset) {
        dragOffset = offset;
    }

    function endDrag() {
        const oldIndex = draggedIndex;
        const drop = dropIndexAt(oldIndex, dragOffset);
        draggedIndex = -1;
        dragOffset = 0;
        moveRow(oldIndex, drop);
    }

    // Moves a row to the gap `dropIndex`, as a drop does.
    function moveRow(oldIndex, dropIndex) {
        const newIndex = order.move(oldIndex, dropIndex);
        if (newIndex >= 0)
            reordered(oldIndex, newIndex);
        return newIndex;
    }

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    model: ReorderableItems {
        id: order
        items: list.items
    }

    moveDisplaced: Transition {
        NumberAnimation { property: "y"; duration: Theme.motion.short4; easing.type: Easing.OutCubic }
    }

    delegate: Item {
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
