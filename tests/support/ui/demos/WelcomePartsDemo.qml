import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The welcome page's parts: the language picker (following the system, and with a choice), the
// badges, the three slides with their dots, and the footer over the bottom.
Item {
    id: scene

    property int page: 1
    property string language: "de"

    DemoPage {
        anchors.fill: parent
        title: "Welcome parts"

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            LanguagePicker {
                Layout.preferredWidth: 280
            }
            LanguagePicker {
                value: scene.language
                onChosen: tag => scene.language = tag
                Layout.fillWidth: true
            }
        }
        Row {
            spacing: 8
            Repeater {
                model: ["EN", "ZH", "中", "A", "PT BR"]
                delegate: LanguageBadge {
                    required property string modelData
                    label: modelData
                }
            }
        }
        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            Repeater {
                model: [
                    { icon: "welcomeRemoteControl", title: "Send media controls", body: "Control playback, adjust volume, and open a video file or YouTube URL on a paired computer from any device." },
                    { icon: "welcomePairing", title: "إقران الأجهزة الموثوقة", body: "وافق على الإقران مرة واحدة، ثم اختر الإجراءات التي يمكن لكل جهاز موثوق إرسالها." },
                    { icon: "welcomeHistory", title: "操作の記録", body: "最近のコマンド、結果、失敗の理由を確認し、便利な操作を繰り返したり、不要になった履歴を消去したりできます。" }
                ]
                delegate: WelcomeSlideCard {
                    required property var modelData
                    iconName: modelData.icon
                    title: modelData.title
                    body: modelData.body
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                }
            }
        }
        WelcomePageDots {
            count: 3
            currentIndex: scene.page
            Layout.alignment: Qt.AlignHCenter
        }
        Item {
            Layout.preferredHeight: 96
        }
    }

    WelcomeFooter {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentLayout: WindowLayout.centeredContent(width)
        text: scene.page === 2 ? "Get started" : "Next"
        onPressed: scene.page = (scene.page + 1) % 3
    }
}
