import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Progress and type"

    RowLayout {
        spacing: 24
        CircularProgress { size: 96; strokeWidth: 8; value: 0.65; indeterminate: false }
        CircularProgress { size: 24; strokeWidth: 3; value: 0.3; indeterminate: false }
        ColumnLayout {
            Layout.fillWidth: true
            LinearProgress { Layout.fillWidth: true; value: 0.4; indeterminate: false }
        }
    }
    Repeater {
        model: [
            { style: TextStyle.DisplaySmall, name: "Display small" },
            { style: TextStyle.HeadlineMedium, name: "Headline medium" },
            { style: TextStyle.TitleLarge, name: "Title large" },
            { style: TextStyle.TitleMedium, name: "Title medium" },
            { style: TextStyle.BodyLarge, name: "Body large" },
            { style: TextStyle.BodyMedium, name: "Body medium" },
            { style: TextStyle.LabelLarge, name: "Label large" },
            { style: TextStyle.LabelSmall, name: "Label small" }
        ]
        delegate: StyledText {
            required property var modelData
            text: modelData.name + " · 日本語 · العربية"
            textStyle: modelData.style
        }
    }
}
