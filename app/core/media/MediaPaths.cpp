#include "core/media/MediaPaths.h"

#include "core/media/FileSystemError.h"

#include <QByteArrayView>
#include <QDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace plovaxen {

QString normaliseMediaFolder(const QString& folder)
{
    return QDir::cleanPath(folder);
}

QString mediaFolderLabelOf(const QString& normalisedFolder)
{
    const QString last = normalisedFolder.mid(normalisedFolder.lastIndexOf(u'/') + 1);
    return last.isEmpty() ? normalisedFolder : last;
}

QString childPathOf(const QString& directory, const QString& name)
{
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

std::optional<QByteArray> nativePathOf(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        return std::nullopt;
    return path.toUtf8();
}

bool directoryExistsAt(const QString& path)
{
    const auto native = nativePathOf(path);
    if (!native || native->isEmpty())
        return false;
    struct stat status {};
    if (::stat(native->constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    throw FileSystemError(QStringLiteral("Exists failed"), path, errno);
}

std::optional<QString> realPathOf(const QString& path)
{
    const auto native = nativePathOf(path);
    if (!native || native->isEmpty())
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(native->constData(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    const QByteArrayView bytes(real.get());
    if (!bytes.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool isSameOrInsideFolder(const QString& path, const QString& folder)
{
    if (folder == u"/")
        return path.startsWith(u'/');
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

bool isPlainFileMode(mode_t mode)
{
    return S_ISREG(mode) && (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace plovaxen
