import QtQuick
import Plovaxen.Components

// What RootApp is in the application, around one fixture's scene: the page background, the
// scene, the navigator's routes and the toasts, in the theme's direction.
AppShortcuts {
    id: gallery

    property url sceneView
    property var sceneProperties: ({})

    anchors.fill: parent
    LayoutMirroring.enabled: Theme.isRightToLeft
    LayoutMirroring.childrenInherit: true

    BackgroundLayer {
        anchors.fill: parent
    }

    Loader {
        id: scene
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource(gallery.sceneView, gallery.sceneProperties)
    }

    NavigatorView {
        anchors.fill: parent
        home: scene
    }

    SnackbarOverlay {
        anchors.fill: parent
    }
}
