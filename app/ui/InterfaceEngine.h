#pragma once

class QQmlEngine;

namespace plovaxen {

// Makes `engine` ready for the interface's views: the modules Plovaxen.Components and
// Plovaxen.Screens (under qrc:/qt/qml), the image providers "icon" and "shadow", and the
// controls' Basic style underneath our own components. Attach the InterfaceServices before
// loading a view. The application, the screen gallery and the tests all start here.
void setUpInterfaceEngine(QQmlEngine& engine);

}  // namespace plovaxen
