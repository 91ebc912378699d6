#include "platform/linux/DesktopFileOpener.h"

#include "core/logging/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace plovaxen {
namespace {

QString refusalOf(const QFileInfo& file) {
    if (file.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0) return QStringLiteral("it is a desktop launcher");
    constexpr QFile::Permissions kExecutable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (file.isFile() && (file.permissions() & kExecutable)) return QStringLiteral("it is executable");
    return {};
}

// Why the file must not be opened, or empty text when it may be.
QString refusal(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return QStringLiteral("it does not exist");
    // A link is judged by its own name and by what it points to.
    if (const QString own = refusalOf(file); !own.isEmpty()) return own;
    return refusalOf(QFileInfo(file.canonicalFilePath()));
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
