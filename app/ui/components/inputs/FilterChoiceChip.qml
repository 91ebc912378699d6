import QtQuick
import Plovaxen.Components

// A chip of a one-of-many filter (the history's devices, the file browser's types): an optional
// 20 icon before a label of at most two lines, never a check mark. Selected it fills with the
// inverse primary colour; unselected it shows the low container inside an outline-variant border.
// The chip never changes itself: a tap or Space/Enter emits chosen() with the selection it asks
// for, and the owner sets `selected`. Device names are shortened (`shortensLabel`) as every
// chip shortens them; the shortened label is also the accessible name.
FilterChip {
    id: chip

    property string label
    property bool selected: false
    property bool shortensLabel: false

    signal chosen(bool selected)

    text: shortensLabel ? TextRules.shortenText(label) : label
    checkable: false
    checked: selected
    showCheckmark: false
    iconSize: 20
    selectedColor: Theme.colors.inversePrimary
    selectedContentColor: Theme.colors.onSurface
    unselectedColor: Theme.colors.surfaceContainerLow
    unselectedContentColor: Theme.colors.onSurfaceVariant
    borderColor: Theme.colors.outlineVariant

    onClicked: chip.chosen(!chip.selected)
}
