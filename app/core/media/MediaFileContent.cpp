#include "core/media/MediaFileContent.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QtEndian>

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

bool isProgramType(const QMimeType& type)
{
    return std::any_of(std::begin(kProgramTypes), std::end(kProgramTypes),
                       [&type](QLatin1StringView program) { return type.inherits(program); });
}

bool anyIsProgramType(const QList<QMimeType>& types)
{
    return std::any_of(types.cbegin(), types.cend(), isProgramType);
}

// Pictures, or sound and moving pictures (a container such as MP4 holds either): what a media
// type is, by its top-level name; none for every other type, and for text a shell could run.
enum class MediaKind { none, picture, audioVideo };

MediaKind mediaKindOf(const QMimeType& type)
{
    if (type.inherits(QStringLiteral("text/plain")))
        return MediaKind::none;
    const QString name = type.name();
    if (name.startsWith(u"image/"))
        return MediaKind::picture;
    if (name.startsWith(u"video/") || name.startsWith(u"audio/"))
        return MediaKind::audioVideo;
    return MediaKind::none;
}

// No file type box names more brands than fit in this; a larger size is no such box.
constexpr quint32 kMaxFileTypeBoxSize = 4096;

// An ISO base media file (MP4, QuickTime, 3GP, and the brands cameras make up): it starts with
// an "ftyp" box, big enough for its major brand and minor version, whose major brand is four
// printable characters. Its size's high byte is then 0, which no shell runs as a command.
bool isIsoBaseMedia(QByteArrayView head)
{
    if (head.size() < 12 || head.sliced(4, 4) != "ftyp")
        return false;
    const quint32 boxSize = qFromBigEndian<quint32>(head.data());
    if (boxSize < 16 || boxSize > kMaxFileTypeBoxSize)
        return false;
    const QByteArrayView brand = head.sliced(8, 4);
    return std::all_of(brand.begin(), brand.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Whether the content is media and the name says the same kind of media; or the content is a
// generic container (Matroska, ASF, Ogg: the types the name's types derive from; ISO base
// media by its box) and the name says which kind it holds. Some formats are told by a byte or
// two (TGA pictures, say), which any file may hold by chance, so the name must agree.
bool nameAgreesWithMedia(const QList<QMimeType>& byName, const QMimeType& content, QByteArrayView head)
{
    const MediaKind kind = mediaKindOf(content);
    const bool isoMedia = isIsoBaseMedia(head);
    return std::any_of(byName.cbegin(), byName.cend(), [&](const QMimeType& type) {
        const MediaKind named = mediaKindOf(type);
        if (named == MediaKind::none)
            return false;
        if (isoMedia && named == MediaKind::audioVideo)
            return true;
        return !content.isDefault() && (named == kind || type.inherits(content.name()));
    });
}

}  // namespace

bool hasProgramName(const QString& fileName)
{
    return anyIsProgramType(QMimeDatabase().mimeTypesForFileName(fileName));
}

QString mediaContentRefusal(const QString& fileName, QByteArrayView head, bool executable)
{
    if (head.startsWith("#!"))
        return QStringLiteral("it is a script");
    const QMimeDatabase database;
    const QMimeType content = database.mimeTypeForData(head.toByteArray());
    if (isProgramType(content))
        return QStringLiteral("it is a program (%1)").arg(content.name());
    const QList<QMimeType> byName = database.mimeTypesForFileName(fileName);
    if (anyIsProgramType(byName))
        return QStringLiteral("its name is a program's");
    if (executable && !nameAgreesWithMedia(byName, content, head))
        return QStringLiteral("it has an execute bit and holds no media of the kind its name says");
    return {};
}

}  // namespace plovaxen
