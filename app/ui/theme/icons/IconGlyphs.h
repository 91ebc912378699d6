#pragma once

#include "ui/theme/icons/IconId.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace plovaxen {

// Where an icon's picture comes from: one of the two icon fonts the system installs, or a
// one-colour 24 × 24 picture drawn for this application and compiled in as a resource.
enum class IconSource { standardFont, communityFont, drawn };

struct IconGlyph {
    IconSource source = IconSource::drawn;
    // The glyph's name in its font (what its package's style sheets call it), or the drawn
    // picture's file name.
    QString name;
    char32_t codePoint = 0;  // 0 for a drawn picture
    // Pictures that point along the reading direction turn round in right-to-left layouts.
    bool mirroredInRtl = false;

    bool isFontGlyph() const { return source != IconSource::drawn; }
    // The font family to set on a text label that shows the glyph; empty for a drawn picture.
    QString fontFamily() const;
    // The glyph as text for such a label; empty for a drawn picture.
    QString text() const;
    // ":/icons/<file>" for a drawn picture, empty for a glyph; url() is the same as "qrc:".
    QString resourcePath() const;
    QUrl url() const;

    friend bool operator==(const IconGlyph&, const IconGlyph&) = default;
};

IconGlyph iconGlyph(IconId id);

// The id as QML names it ("tabMediaSelected").
QString iconName(IconId id);

// Every id, in declaration order.
QList<IconId> allIconIds();

// The whole table by id name, for views that ask for an icon by its name.
const QHash<QString, IconGlyph>& iconGlyphsByName();

// The family fontconfig knows an icon font by, and the Debian package that installs it; both
// empty for drawn pictures.
struct IconFont {
    QString family;
    QString package;
};
IconFont iconFont(IconSource source);

// One message per icon font the font database does not know, naming the package to install;
// empty when both are there.
QStringList missingIconFonts();

}  // namespace plovaxen
