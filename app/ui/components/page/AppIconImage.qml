import QtQuick
import QtQuick.Window
import Plovaxen.Components

// The application icon, 256 × 256, in the picture that suits the screen's pixel ratio.
Item {
    implicitWidth: 256
    implicitHeight: 256
    Accessible.role: Accessible.Graphic
    Accessible.name: Texts.productName

    Image {
        anchors.fill: parent
        source: Icons.applicationIconSource(Screen.devicePixelRatio)
        sourceSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
