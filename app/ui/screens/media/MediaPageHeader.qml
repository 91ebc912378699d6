import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The media tab's header: the section title, then the scan button (a spinner while a scan
// runs; it can be pressed again) and the device-type filter.
RowLayout {
    id: header

    required property MediaViewModel model

    spacing: 0

    StyledText {
        text: header.model.sectionTitle
        textStyle: TextStyle.TitleMedium
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Layout.fillWidth: true
        Layout.leftMargin: 24
    }
    IconButton {
        iconName: header.model.scanning ? "" : "refresh"
        tooltip: header.model.refreshTooltip
        onClicked: header.model.scan()

        CircularProgress {
            anchors.centerIn: parent
            visible: header.model.scanning
            size: 24
            strokeWidth: 3
            color: Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
    }
    DeviceTypeFilterMenu {
        model: header.model
        Layout.rightMargin: 12
    }
}
