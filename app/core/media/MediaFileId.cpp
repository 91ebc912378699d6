#include "core/media/MediaFileId.h"

#include <QCryptographicHash>

namespace plovaxen {

QString mediaFileIdOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

}  // namespace plovaxen
