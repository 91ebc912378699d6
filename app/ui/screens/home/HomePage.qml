import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The main screen: the five tab pages over the page background, switched by a bottom bar, an
// app bar and a drawer on a narrow window or by a side panel on a wide one, and the current
// tab's floating button. A page is made the first time its tab shows and then kept.
FocusScope {
    id: page

    required property HomeViewModel model

    readonly property bool narrow: model.narrow
    readonly property int appBarHeight: 56
    readonly property int bottomBarHeight: 80

    onWidthChanged: model.setWindowWidth(width)
    Component.onCompleted: model.setWindowWidth(width)

    GradientFill {
        anchors.fill: parent
    }

    SidePanel {
        id: side
        visible: !page.narrow
        width: visible ? page.model.sidePanelWidth : 0
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        pageSize: Qt.size(page.width, page.height)

        HomeNavigationList {
            anchors.fill: parent
            model: page.model
            embedded: true
            onChosen: index => page.model.selectNavigation(index, true)
        }
    }

    // The tab pages; on a narrow window they run behind the app bar and the bottom bar.
    Item {
        id: pages
        anchors.left: side.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: page.narrow ? page.appBarHeight : 0
        anchors.bottomMargin: page.narrow ? page.bottomBarHeight : 0

        Repeater {
            model: page.model.tabs

            delegate: Loader {
                id: tabPage

                required property var modelData
                required property int index
                readonly property bool current: index === page.model.currentIndex
                property bool visited: current

                anchors.fill: parent
                visible: current
                focus: current
                onCurrentChanged: if (current) visited = true
                Component.onCompleted: if (visited) load()
                onVisitedChanged: if (visited && status === Loader.Null) load()

                function load() {
                    setSource(modelData.view, { model: modelData.model });
                }
            }
        }
    }

    // Narrow: the app bar with the menu button, the tab's title and settings or restart.
    Rectangle {
        id: appBar
        visible: page.narrow
        width: parent.width
        height: page.appBarHeight
        color: Theme.withOpacity(Theme.colors.surface, 0.92)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4

            IconButton {
                iconName: "menu"
                tooltip: page.model.menuTooltip
                iconColor: Theme.colors.onSurface
                onClicked: drawer.open()
            }
            StyledText {
                Layout.fillWidth: true
                text: page.model.currentTab.title
                textStyle: TextStyle.TitleLarge
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            IconButton {
                visible: page.model.serverDown
                iconName: "restartServer"
                iconColor: Theme.colors.error
                tooltip: page.model.restartLabel
                onClicked: page.model.restartServer()
            }
            IconButton {
                visible: !page.model.serverDown
                iconName: "settings"
                tooltip: page.model.settingsTooltip
                onClicked: page.model.openSettings()
            }
        }
    }

    // Narrow: media, history and devices at the bottom.
    Rectangle {
        visible: page.narrow
        anchors.bottom: parent.bottom
        width: parent.width
        height: page.bottomBarHeight
        color: Theme.withOpacity(Theme.colors.surfaceContainer, 0.92)

        BottomNavigation {
            anchors.fill: parent
            accessibleName: page.model.navigationLabel
            destinations: page.model.tabs.slice(0, page.model.bottomTabCount)
            currentIndex: page.model.bottomIndex
            onSelected: index => page.model.selectTab(index)
        }
    }

    ExtendedFab {
        id: fab
        visible: page.model.currentTab.hasFloatingAction
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16 + (page.narrow ? page.bottomBarHeight : 0)
        text: page.model.currentTab.floatingLabel
        iconName: page.model.currentTab.floatingIcon
        onClicked: page.model.runFloatingAction()
    }
    // Toasts at the bottom float above the button while it is in front.
    Binding {
        target: Snackbars
        property: "floatingClearance"
        value: page.height - fab.y
        when: fab.visible && page.enabled
        restoreMode: Binding.RestoreValue
    }

    // Narrow: the drawer over a scrim, from the leading edge.
    Item {
        id: drawer

        property bool opened: false

        function open() {
            opened = true;
            drawerList.forceActiveFocus();
        }
        function close() {
            opened = false;
            page.forceActiveFocus();
        }

        anchors.fill: parent
        visible: page.narrow && (opened || slide.running)
        z: 2

        Keys.onEscapePressed: event => {
            drawer.close();
            event.accepted = true;
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.colors.scrim
            opacity: drawer.opened ? 0.32 : 0
            Behavior on opacity {
                NumberAnimation { duration: Theme.motion.medium2 }
            }
            MouseArea {
                anchors.fill: parent
                enabled: drawer.opened
                onClicked: drawer.close()
            }
        }
        Rectangle {
            id: drawerPanel
            width: Math.min(360, drawer.width - 56)
            height: parent.height
            // From the leading edge: the right one in right-to-left layouts.
            x: Theme.isRightToLeft ? (drawer.opened ? drawer.width - width : drawer.width)
                                   : (drawer.opened ? 0 : -width)
            color: Theme.colors.surfaceContainerLow
            radius: 16
            Behavior on x {
                NumberAnimation { id: slide; duration: Theme.motion.medium2; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.emphasizedDecelerate }
            }
            // Square corners at the window's edge.
            Rectangle {
                anchors.left: parent.left
                width: 16
                height: parent.height
                color: parent.color
            }
            MouseArea {
                anchors.fill: parent
            }
            HomeNavigationList {
                id: drawerList
                anchors.fill: parent
                anchors.topMargin: 12
                model: page.model
                embedded: false
                onChosen: index => {
                    drawer.close();
                    page.model.selectNavigation(index, false);
                }
            }
        }
    }
}
