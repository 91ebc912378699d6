import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// The window's content: the home view, the navigator's routes above it and the toasts above
// everything, laid out in the language's direction. The application's keys wrap it all.
AppShortcuts {
    id: app

    required property RootViewModel root

    anchors.fill: parent
    LayoutMirroring.enabled: Theme.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Loader {
        id: home
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource(app.root.homeView, { model: app.root.homeModel })
    }

    NavigatorView {
        anchors.fill: parent
        home: home
    }

    SnackbarOverlay {
        anchors.fill: parent
    }
}
