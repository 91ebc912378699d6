#include "core/media/MediaPaths.h"

#include "core/media/FileSystemError.h"
#include "core/media/MediaFileContent.h"

#include <QByteArrayView>
#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace plovaxen {
namespace {

// Closes the descriptor it holds when it goes.
struct OpenedFile {
    explicit OpenedFile(int opened) : descriptor(opened) {}
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile() { ::close(descriptor); }
    const int descriptor;
};

}  // namespace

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

bool hasExecuteBit(const struct stat& status)
{
    return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::optional<RegularFileHead> readRegularFileHead(int directory, const QByteArray& name)
{
    const int descriptor = ::openat(directory, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    const OpenedFile opened(descriptor);
    RegularFileHead file{};
    if (::fstat(descriptor, &file.status) != 0 || !S_ISREG(file.status.st_mode))
        return std::nullopt;
    file.head.resize(kMediaContentHeadSize);
    qsizetype filled = 0;
    while (filled < file.head.size()) {
        const ssize_t count = ::read(descriptor, file.head.data() + filled, size_t(file.head.size() - filled));
        if (count == 0)
            break;
        if (count > 0)
            filled += count;
        else if (errno != EINTR)
            return std::nullopt;
    }
    file.head.truncate(filled);
    return file;
}

}  // namespace plovaxen
