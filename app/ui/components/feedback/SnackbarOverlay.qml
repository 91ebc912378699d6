import QtQuick
import Plovaxen.Components

// The toasts over the whole window: the current one of Snackbars, placed at the top or the
// bottom. Lay it over everything; it takes no input outside the toast.
Item {
    id: overlay

    // The window's padding at its top and bottom edges (bars of the system).
    property real topPadding: 0
    property real bottomPadding: 0

    readonly property snackbarPlacement placement: Snackbars.placement(Snackbars.atTop, width, topPadding, bottomPadding,
                                                                       Snackbars.floatingClearance)

    SnackbarView {
        id: toast
        visible: Snackbars.shown
        entryId: Snackbars.entryId
        text: Snackbars.text
        isError: Snackbars.isError
        iconName: Snackbars.iconName
        atTop: overlay.placement.atTop
        x: overlay.placement.x
        width: overlay.placement.width
        y: atTop ? overlay.placement.edgeMargin : overlay.height - overlay.placement.edgeMargin - height
        onDismissed: id => Snackbars.dismiss(id)
    }
}
