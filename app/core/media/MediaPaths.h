#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <optional>

// Path helpers and file-system access for the media-file index, on POSIX calls so that names
// are seen as the raw bytes they are and symbolic links are followed only where asked.
namespace plovaxen {

// The folder path with redundant separators, "." and ".." removed and no trailing separator.
QString normaliseMediaFolder(const QString& folder);

// The last component of a normalised folder path, or the path itself when that is empty ("/").
QString mediaFolderLabelOf(const QString& normalisedFolder);

QString childPathOf(const QString& directory, const QString& name);

// The bytes the system calls take; none for a path with a NUL character, which no file has.
std::optional<QByteArray> nativePathOf(const QString& path);

// Whether a directory exists at the path (following symbolic links). Throws FileSystemError
// "Exists failed" when the system cannot tell (anything but a missing entry, e.g. a link loop).
bool directoryExistsAt(const QString& path);

// The absolute path with every symbolic link, "." and ".." resolved; none when that fails or
// the result is not valid UTF-8.
std::optional<QString> realPathOf(const QString& path);

// Whether `path` is `folder` or lies below it, comparing whole components: /srv/media2 is not
// inside /srv/media. Both must be real paths.
bool isSameOrInsideFolder(const QString& path, const QString& folder);

// A regular file's status and first bytes (up to kMediaContentHeadSize), both read through one
// descriptor so that they belong to the same file.
struct RegularFileHead {
    struct stat status;
    QByteArray head;
};

// Whether any of the file's execute bits (owner, group, others) is set.
bool hasExecuteBit(const struct stat& status);

// The status and head of `name`, relative to the directory descriptor `directory` (AT_FDCWD for
// the working directory); none when it is no regular file, is a symbolic link, or cannot be
// opened or read. Never waits for a writer: a FIFO put in a file's place is refused.
std::optional<RegularFileHead> readRegularFileHead(int directory, const QByteArray& name);

}  // namespace plovaxen
