import QtQuick
import Plovaxen.Components

// The frame of one cell of the file browser's grid: a raised card with corner radius 16 whose
// whole area answers a tap, Space or Enter with clicked(). Name it (`accessibleName`) after the
// file; what it holds (a FileGridTile) fills it.
Card {
    radius: 16
    padding: 0
    clickable: true
}
