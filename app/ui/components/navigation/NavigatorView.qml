import QtQuick
import Plovaxen.Components

// The navigator's routes over the home view: pages slide in from the reading end and fill the
// window; dialogs and sheets float over a scrim, which dismisses them when tapped. Only the top
// route takes input and the keyboard's focus; what lies below waits, disabled.
Item {
    id: view

    // The home view below every route: disabled while a route is open.
    property Item home

    readonly property int depth: Navigator.depth

    Binding {
        target: view.home
        when: view.home !== null
        property: "enabled"
        value: view.depth === 0
    }

    Repeater {
        model: Navigator.routes

        delegate: RouteFrame {
            required property Route route

            width: view.width
            height: view.height
            routeItem: route
            isTop: route.routeId === Navigator.topRouteId
        }
    }

    onDepthChanged: {
        if (depth === 0 && home)
            home.forceActiveFocus();
    }
}
