#pragma once

namespace plovaxen {

class AutostartEntry;
class SettingsNotifier;

// The start-up's step, 2 s after the first scan: the entry follows the autostart setting. An
// entry the user turned off in the desktop's own settings is their choice, which the program
// does not undo: the entry stays as the desktop left it, and autostart is stored off (and
// logged), so that the settings screen shows what the desktop will do. Turning the setting on
// there writes the entry anew.
void syncAutostartAtStartUp(const AutostartEntry& entry, SettingsNotifier& settings);

}  // namespace plovaxen
