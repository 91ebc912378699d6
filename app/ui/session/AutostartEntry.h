#pragma once

#include <QString>

namespace plovaxen {

// Starting the application hidden at login, through the user's XDG autostart folder:
// $XDG_CONFIG_HOME/autostart/plovaxen.desktop runs the current program with "/startup".
class AutostartEntry {
public:
    static constexpr auto kStartHiddenArgument = "/startup";

    // The user's autostart folder and the running program.
    AutostartEntry();
    AutostartEntry(QString directory, QString program);

    QString filePath() const;
    // The entry this program wants; throws DesktopExecError for a program path no entry can name.
    QByteArray content() const;

    // Brings the entry in line with `enable`: written (atomically) when missing or different
    // from this program's, removed when autostart is off. False, with a logged warning, when
    // that failed.
    bool applyAutostart(bool enable) const;

    // Whether the entry is there and the user turned it off in the desktop's own settings:
    // Hidden=true, or X-GNOME-Autostart-enabled=false, in its [Desktop Entry] group (booleans
    // as GLib reads them: "true" or "1", "false" or "0").
    bool isTurnedOffOnDesktop() const;

private:
    QString directory_;
    QString program_;
};

}  // namespace plovaxen
