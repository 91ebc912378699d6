import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The file browser's pieces: the badges of its rows and the cells of its grid.
DemoPage {
    title: "Files"

    Row {
        spacing: 12
        Repeater {
            model: ["mp4", "mkv", "webm", "flac", "m4a", "mpeg2", "x"]
            delegate: FileTypeBadge {
                required property string modelData
                extension: modelData
            }
        }
    }
    Flow {
        spacing: 12
        Layout.fillWidth: true

        Repeater {
            model: [
                { size: "1.4 GB", ext: "mkv", name: "The.Grand.Budapest.Hotel.2014.1080p.BluRay.x264.mkv" },
                { size: "4.2 MB", ext: "mp3", name: "01 - Intro.mp3" },
                { size: "820 MB", ext: "mp4", name: "رحلة إلى الصحراء الكبرى.mp4" },
                { size: "12 KB", ext: "matroska", name: "夏の思い出 - 家族旅行 2023.matroska" }
            ]
            delegate: FileCard {
                required property var modelData
                width: 132
                height: 132
                accessibleName: modelData.name
                FileGridTile {
                    anchors.fill: parent
                    topText: modelData.size
                    extension: modelData.ext
                    bottomText: modelData.name
                }
            }
        }
    }
}
