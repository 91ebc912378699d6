#include "platform/linux/DesktopFileOpener.h"

#include "core/logging/Log.h"
#include "core/media/MediaFileContent.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace plovaxen {
namespace {

// Why the file must not be opened, or empty text when it may: what the media-file index would
// refuse to list, judged again now, since the file may have changed since it was listed.
QString refusal(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return QStringLiteral("it does not exist");
    const QFileInfo target(file.canonicalFilePath());
    // A link is judged by its own name too, and by what it points to.
    if (hasProgramName(file.fileName()) || hasProgramName(target.fileName()))
        return QStringLiteral("its name is a program's");
    if (!target.isFile()) return {};
    QFile content(target.filePath());
    if (!content.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read");
    constexpr QFile::Permissions kExecutable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return mediaContentRefusal(target.fileName(), content.read(kMediaContentHeadSize),
                               (target.permissions() & kExecutable) != 0);
}

}  // namespace

bool DesktopFileOpener::open(const QString& path) {
    if (const QString why = refusal(path); !why.isEmpty()) {
        Logger(QStringLiteral("Host")).warning(QStringLiteral("Not opening %1: %2").arg(path, why));
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}

}  // namespace plovaxen
