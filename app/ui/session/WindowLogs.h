#pragma once

namespace plovaxen {

class Logger;

// The loggers of the window and session services, named as users find them in the log. They
// live with the session services, which a process without a display runs as well.
const Logger& trayLog();           // "TrayHelper": tray icon and exit
const Logger& windowWatcherLog();  // "WindowWatcher": window bounds, closing, brightness
const Logger& autostartLog();      // "AutoStartHelper"
const Logger& powerLog();          // "Power": sleep, wake and shutdown

}  // namespace plovaxen
