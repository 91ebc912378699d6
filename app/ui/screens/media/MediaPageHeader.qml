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
    ScanButton {
        scanning: header.model.scanning
        tooltip: header.model.refreshTooltip
        onClicked: header.model.scan()
    }
    DeviceTypeFilterMenu {
        model: header.model
        Layout.rightMargin: 12
    }
}
