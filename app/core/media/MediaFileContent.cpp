#include "core/media/MediaFileContent.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace plovaxen {
namespace {

// Types whose files start a program when the desktop opens them. Every script type the
// database knows (shell, Python, Perl ...) derives from application/x-executable.
constexpr QLatin1StringView kProgramTypes[] = {
    QLatin1StringView("application/x-executable"),
    QLatin1StringView("application/x-sharedlib"),
    QLatin1StringView("application/x-desktop"),
    QLatin1StringView("application/x-ms-dos-executable"),
    QLatin1StringView("application/x-msi"),
    QLatin1StringView("application/x-java-archive"),
};

bool isProgramType(const QMimeType& type) {
    return std::any_of(std::begin(kProgramTypes), std::end(kProgramTypes),
                       [&type](QLatin1StringView program) { return type.inherits(program); });
}

// Pictures, or sound and moving pictures (a container such as MP4 holds either): what a media
// type is, by its top-level name; none for every other type, and for text a shell could run.
enum class MediaKind { none, picture, audioVideo };

MediaKind mediaKindOf(const QMimeType& type) {
    if (type.inherits(QStringLiteral("text/plain"))) return MediaKind::none;
    const QString name = type.name();
    if (name.startsWith(u"image/")) return MediaKind::picture;
    if (name.startsWith(u"video/") || name.startsWith(u"audio/")) return MediaKind::audioVideo;
    return MediaKind::none;
}

}  // namespace

bool isOpenableMediaContent(const QString& fileName, QByteArrayView head, bool executable) {
    if (head.startsWith("#!")) return false;
    const QMimeDatabase database;
    const QMimeType content = database.mimeTypeForData(head.toByteArray());
    if (isProgramType(content)) return false;
    const QList<QMimeType> byName = database.mimeTypesForFileName(fileName);
    if (std::any_of(byName.cbegin(), byName.cend(), isProgramType)) return false;
    if (!executable) return true;
    // Some formats are told by a byte or two (TGA pictures, say), which any file may hold by
    // chance: the name must say the same kind of media as the content, or name a kind of the
    // generic container the content is (Matroska, ASF, Ogg).
    const MediaKind kind = mediaKindOf(content);
    return !content.isDefault() &&
           std::any_of(byName.cbegin(), byName.cend(), [&content, kind](const QMimeType& type) {
               const MediaKind named = mediaKindOf(type);
               return named != MediaKind::none && (named == kind || type.inherits(content.name()));
           });
}

}  // namespace plovaxen
