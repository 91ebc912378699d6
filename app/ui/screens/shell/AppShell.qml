import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// The window's first page: the home page, running from the start, and the welcome page over it
// until the welcome is done; it then fades out (500 ms, ease in and out).
FocusScope {
    id: shell

    required property AppShellViewModel model

    HomePage {
        id: home
        anchors.fill: parent
        model: shell.model.home
        enabled: !welcome.shown
        focus: !welcome.shown
    }

    Loader {
        id: welcome

        // Kept while the page fades out, after the shell has let go of it.
        property WelcomeViewModel welcomeModel: null
        readonly property bool shown: shell.model.showWelcome

        anchors.fill: parent
        active: welcomeModel !== null
        focus: shown
        opacity: shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: shell.model.switchDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }
        onOpacityChanged: if (opacity === 0 && !shown) welcomeModel = null

        Component.onCompleted: {
            welcomeModel = shell.model.welcome;
            if (welcomeModel)
                setSource("WelcomePage.qml", { model: welcomeModel });
        }
    }
}
