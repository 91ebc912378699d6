/*
 * Writes, removes and inspects the desktop entry that starts the program at login. The wanted text
 * is built afresh from the program path and the current product name, then compared byte for byte
 * with the file, so an unchanged entry is not rewritten. Helpers report failures by throwing, and
 * applyAutostart turns them into a warning and false. Applying "on" also replaces an entry
 * switched off on the desktop, so a caller that respects that choice asks isTurnedOffOnDesktop
 * first.
 */
#include "ui/session/AutostartEntry.h"

#include "core/logging/Log.h"
#include "i18n/Translations.h"
#include "ui/session/DesktopExec.h"
#include "ui/session/WindowLogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <stdexcept>

namespace plovaxen {
namespace {

[[noreturn]] void failAutostart(const QString& what, const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString());
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short write
// leaves the earlier entry as it was.
void writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) failAutostart(QStringLiteral("Cannot write"), path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        failAutostart(QStringLiteral("Cannot write"), path, file.errorString());
}

// The value of `key` in the [Desktop Entry] group, blanks around the "=" ignored; empty text
// when it is not there.
QByteArray desktopEntryValue(const QByteArray& entry, QByteArrayView key) {
    bool inMainGroup = false;
    for (const QByteArray& rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Each group header switches the flag, so a key of the same name in another group is
            // passed over.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // The first match wins. "Hidden = true" gives "true"; a line starting with "=" has no key,
        // and "#Hidden=true" has the key "#Hidden", which does not match.
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == key) return line.mid(equals + 1).trimmed();
    }
    return {};
}

}  // namespace

AutostartEntry::AutostartEntry()
    : AutostartEntry(
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"),
          QCoreApplication::applicationFilePath()) {}

AutostartEntry::AutostartEntry(QString directory, QString program)
    : directory_(std::move(directory)), program_(std::move(program)) {}

QString AutostartEntry::filePath() const { return directory_ + QStringLiteral("/plovaxen.desktop"); }

QByteArray AutostartEntry::content() const {
    const QString exec = quotedDesktopExecArgument(program_) + u' ' + QLatin1String(kStartHiddenArgument);
    // Both values are filled in by a single arg call, so a "%2" inside the product name is not
    // taken for a placeholder. A program at /opt/app gives Exec="/opt/app" /startup.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=%1\n"
               "Exec=%2\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(currentTranslations().productName(), exec)
        .toUtf8();
}

bool AutostartEntry::applyAutostart(bool enable) const {
    const QString path = filePath();
    try {
        QFile existing(path);
        if (!enable) {
            // An entry that is already missing counts as success.
            if (existing.exists() && !existing.remove())
                failAutostart(QStringLiteral("Cannot remove"), path, existing.errorString());
            return true;
        }
        // Throws for a path with control characters; DesktopExecError derives from std::exception,
        // so the handler below turns it into false before anything is written.
        const QByteArray wanted = content();
        // An entry of an older installation, or one edited by hand, is brought in line.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted) return true;
        if (!QDir().mkpath(directory_))
            failAutostart(QStringLiteral("Cannot create"), directory_, qt_error_string(errno));
        writeAtomically(path, wanted);
        return true;
    } catch (const std::exception& error) {
        autostartLog().warning(QStringLiteral("Failed to save auto start entry"), QString::fromUtf8(error.what()));
        return false;
    }
}

bool AutostartEntry::isTurnedOffOnDesktop() const {
    QFile file(filePath());
    // A missing or unreadable entry does not count as turned off.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray entry = file.readAll();
    const QByteArray hidden = desktopEntryValue(entry, "Hidden");
    const QByteArray enabled = desktopEntryValue(entry, "X-GNOME-Autostart-enabled");
    return hidden == "true" || hidden == "1" || enabled == "false" || enabled == "0";
}

}  // namespace plovaxen
