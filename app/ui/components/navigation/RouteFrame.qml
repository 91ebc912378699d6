import QtQuick
import Plovaxen.Components

// One route of the NavigatorView: its scrim or page background, the view the route names (made
// with the route's properties and `route` itself), and its way in and out.
FocusScope {
    id: frame

    property Route routeItem
    property bool isTop: false

    readonly property bool isPage: routeItem.kind === Route.Page
    readonly property bool isSheet: routeItem.kind === Route.Sheet
    readonly property bool shown: !routeItem.closing && entered
    property bool entered: false
    // How far a page has been swiped back from its leading edge (towards the reading end).
    property real swipe: 0

    enabled: isTop
    focus: isTop
    onIsTopChanged: if (isTop) forceActiveFocus()

    Component.onCompleted: {
        const properties = Object.assign({}, routeItem.properties);
        properties.route = routeItem;
        content.setSource(routeItem.view, properties);
        entered = true;
        if (isTop)
            forceActiveFocus();
    }

    // Dialogs and sheets dim what lies below; a tap on the dim dismisses them.
    Rectangle {
        visible: !frame.isPage
        anchors.fill: parent
        color: Theme.colors.scrim
        opacity: frame.shown ? 0.32 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.motion.medium1 }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: frame.routeItem.dismiss()
        }
    }

    // Pages are opaque and block what lies below.
    Rectangle {
        visible: frame.isPage
        anchors.fill: parent
        color: Theme.colors.surface
        x: content.x

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }

    Loader {
        id: content
        width: frame.width
        height: frame.height
        focus: true

        // Pages enter from the reading end, sheets from the bottom, dialogs grow into place.
        x: (frame.isPage && !frame.shown ? (Theme.isRightToLeft ? -frame.width : frame.width) : 0)
           + (Theme.isRightToLeft ? -frame.swipe : frame.swipe)
        y: frame.isSheet && !frame.shown ? frame.height : 0
        opacity: frame.isPage || frame.isSheet || frame.shown ? 1 : 0
        scale: frame.isPage || frame.isSheet || frame.shown ? 1 : 0.92

        Behavior on x {
            enabled: !edgeSwipe.active
            NumberAnimation { duration: Navigator.exitDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.emphasizedDecelerate }
        }
        Behavior on y {
            NumberAnimation { duration: Navigator.exitDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.emphasizedDecelerate }
        }
        Behavior on opacity {
            NumberAnimation { duration: Theme.motion.short4 }
        }
        Behavior on scale {
            NumberAnimation { duration: Theme.motion.short4; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.emphasizedDecelerate }
        }
    }

    // A page goes back when swiped from its leading edge across a third of the window.
    Item {
        visible: frame.isPage
        width: 20
        height: parent.height
        anchors.left: parent.left

        DragHandler {
            id: edgeSwipe
            target: null
            yAxis.enabled: false
            onTranslationChanged: frame.swipe = Math.max(0, Theme.isRightToLeft ? -translation.x : translation.x)
            onActiveChanged: {
                if (active)
                    return;
                if (frame.swipe > frame.width / 3)
                    frame.routeItem.dismiss();
                frame.swipe = 0;
            }
        }
    }
}
