#include "core/media/MediaFileExtension.h"

namespace plovaxen {

QString fileExtensionOf(QStringView path)
{
    const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    return name.mid(dot + 1).toString().toLower();
}

bool isMediaExtensionAllowed(const QString& extension, const QSet<QString>& allowedExtensions)
{
    return !extension.isEmpty() && extension != u"desktop" && allowedExtensions.contains(extension);
}

}  // namespace plovaxen
