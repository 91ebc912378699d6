#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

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

// A regular file without any execute bit: the only kind of file that is listed or opened.
bool isPlainFileMode(mode_t mode);

}  // namespace plovaxen
