#include "platform/linux/FullScreenKeyTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace plovaxen {

FullScreenKey fullScreenKeyFor(const QString& programName) {
    static const QSet<QString> fPlayers{
        "mpv", "vlc", "celluloid", "gnome-mpv", "smplayer", "mplayer",
    };
    static const QSet<QString> browsers{
        "firefox",  "firefox-esr", "firefox-bin", "librewolf", "chromium", "chromium-browser", "chrome",
        "google-chrome", "brave", "brave-browser", "opera", "vivaldi", "vivaldi-bin", "msedge", "microsoft-edge",
        "epiphany",
    };
    if (fPlayers.contains(programName)) return FullScreenKey::F;
    if (browsers.contains(programName)) return FullScreenKey::FThenF11;
    // Everything else, the GNOME and Xfce players (totem, parole) among them.
    return FullScreenKey::F11;
}

QString programNameOfProcess(quint32 pid) {
    if (pid == 0) return {};
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // A program that was updated while running still shows its old file, marked as deleted.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) target.chop(deleted.size());
    return QFileInfo(target).fileName().toLower();
}

}  // namespace plovaxen
