import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// The media tab's type filter: an icon button whose menu lists Mac, Windows and This Device,
// each with an eye that is open while the type is shown. Choosing a row toggles the type and
// keeps the menu open.
IconButton {
    id: button

    required property MediaViewModel model

    iconName: "filterDevices"
    tooltip: model.filterTooltip
    onClicked: menu.open()

    PopupMenu {
        id: menu
        y: button.height
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

        Repeater {
            model: button.model.filterRows
            // Rows are updated in place: the row that has the keyboard's focus keeps it while
            // devices come and go and while types are toggled.
            delegate: Loader {
                id: filterRow
                required property int type
                required property string label
                required property string icon
                required property bool divider
                width: menu.availableWidth
                sourceComponent: divider ? dividerRow : typeRow

                Component {
                    id: dividerRow
                    Item {
                        implicitHeight: 16
                        Divider {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                        }
                    }
                }
                Component {
                    id: typeRow
                    MenuRow {
                        text: filterRow.label
                        iconName: filterRow.icon
                        focusPolicy: Qt.StrongFocus
                        // Not one of the menu's own items: toggling keeps the menu open, so the
                        // user can set several types.
                        onTriggered: button.model.toggleDeviceType(filterRow.type)
                    }
                }
            }
        }
    }
}
