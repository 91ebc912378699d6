#pragma once

#include <QProcessEnvironment>

namespace plovaxen::testing {

// The environment a test runs the real program in: nothing of the user's desktop (no session
// bus, sound server or display, so it runs headless) and no system bus, whose avahi-daemon would
// advertise the program on the real network and whose logind would follow the user's session.
inline QProcessEnvironment headlessProgramEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/plovaxen-test-no-system-bus");
    return environment;
}

}  // namespace plovaxen::testing
