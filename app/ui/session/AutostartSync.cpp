/*
 * Reconciles the stored autostart setting with the desktop entry, in one direction or the other
 * depending on whether the desktop has switched the entry off.
 */
#include "ui/session/AutostartSync.h"

#include "core/logging/Log.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tasks/DetachedTask.h"
#include "ui/session/AutostartEntry.h"
#include "ui/session/WindowLogs.h"

namespace plovaxen {

void syncAutostartAtStartUp(const AutostartEntry& entry, SettingsNotifier& settings) {
    // Asked before anything is applied, because applying "on" would overwrite the very marks this
    // looks for.
    if (!entry.isTurnedOffOnDesktop()) {
        entry.applyAutostart(settings.state().autostart);
        return;
    }
    if (!settings.state().autostart) return;
    autostartLog().info(QStringLiteral("%1 was turned off in the desktop's settings: autostart stays off")
                            .arg(entry.filePath()));
    runDetached(settings.setAutostart(false), autostartLog(), QStringLiteral("Cannot store that autostart stays off"));
}

}  // namespace plovaxen
