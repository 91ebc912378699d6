#include "platform/linux/DesktopFileOpener.h"

#include "core/logging/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <algorithm>

namespace plovaxen {
namespace {

// Enough for the magic of every program and script format the shared MIME database knows.
constexpr qint64 kHeadSize = 1024;

// Types whose files start a program when the desktop opens them; every script type derives
// from application/x-executable.
constexpr QLatin1StringView kRunnableTypes[] = {
    QLatin1StringView("application/x-executable"),     QLatin1StringView("application/x-sharedlib"),
    QLatin1StringView("application/x-desktop"),        QLatin1StringView("application/x-ms-dos-executable"),
    QLatin1StringView("application/x-msi"),            QLatin1StringView("application/x-java-archive"),
};

bool isRunnableType(const QMimeType& type) {
    return std::any_of(std::begin(kRunnableTypes), std::end(kRunnableTypes),
                       [&type](QLatin1StringView runnable) { return type.inherits(runnable); });
}

bool hasRunnableName(const QString& fileName) {
    const QList<QMimeType> byName = QMimeDatabase().mimeTypesForFileName(fileName);
    return std::any_of(byName.cbegin(), byName.cend(), isRunnableType);
}

// Why opening this file (no link) would run code, or empty text when it would not: judged by
// its content as well as its name, since a program may be named like a film. Execute bits alone
// say nothing (exFAT, NTFS, FAT and SMB mounts set them on every file), but a text file that
// has one runs as a shell script.
QString runsCode(const QFileInfo& file) {
    if (hasRunnableName(file.fileName())) return QStringLiteral("its name is a program's");
    if (!file.isFile()) return {};
    QFile content(file.filePath());
    if (!content.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read");
    const QByteArray head = content.read(kHeadSize);
    if (head.startsWith("#!")) return QStringLiteral("it is a script");
    const QMimeType type = QMimeDatabase().mimeTypeForData(head);
    if (isRunnableType(type)) return QStringLiteral("it is a program (%1)").arg(type.name());
    constexpr QFile::Permissions kExecutable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if ((file.permissions() & kExecutable) && type.inherits(QStringLiteral("text/plain")))
        return QStringLiteral("it is an executable text file");
    return {};
}

// Why the file must not be opened, or empty text when it may be.
QString refusal(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return QStringLiteral("it does not exist");
    // A link is judged by its own name too, and by what it points to.
    if (hasRunnableName(file.fileName())) return QStringLiteral("its name is a program's");
    return runsCode(QFileInfo(file.canonicalFilePath()));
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
