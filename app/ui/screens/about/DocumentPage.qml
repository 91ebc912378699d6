import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// A short document that comes with the program (privacy policy, terms of use).
FocusScope {
    id: page

    required property DocumentViewModel model
    property Route route

    BackgroundLayer {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageTopBar {
            route: page.route
            title: page.model.title
            backButton.focus: true
        }
        InfoCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            accessibleName: page.model.title

            // The program's own text, never a peer's, in English and so left to right; headings
            // keep their own line heights.
            Text {
                Layout.fillWidth: true
                textFormat: Text.MarkdownText
                text: page.model.markdown
                wrapMode: Text.Wrap
                font: Theme.fonts[TextStyle.BodyMedium]
                color: Theme.colors.onSurface
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: page.model.title
            }
        }
    }
}
