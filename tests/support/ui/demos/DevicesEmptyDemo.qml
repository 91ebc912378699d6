import QtQuick
import Plovaxen.Components

// The devices tab without a paired device: its header, and the note centred below.
DevicesEmptyView {
    padding: WindowLayout.centeredContent(width).insets(0, 16, 16, 16)
    header: DevicesPageHeader {
        deviceAlias: "Büro-Rechner von Maximilian Müller-Lüdenscheidt"
        flush: true
    }
}
