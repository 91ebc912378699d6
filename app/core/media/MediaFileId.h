#pragma once

#include <QString>

namespace plovaxen {

// The id a listing hands out for a media file: the SHA-1 digest of the UTF-8 bytes of its path
// as 40 upper-case hexadecimal digits. It stays the same while the path does.
QString mediaFileIdOf(const QString& path);

}  // namespace plovaxen
