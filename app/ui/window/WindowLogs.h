#pragma once

namespace plovaxen {

class Logger;

// The loggers of the window services, named as users find them in the log.
const Logger& trayLog();           // "TrayHelper": tray icon and exit
const Logger& windowWatcherLog();  // "WindowWatcher": window bounds, closing, brightness
const Logger& autostartLog();      // "AutoStartHelper"
const Logger& powerLog();          // "Power": sleep, wake and shutdown

}  // namespace plovaxen
