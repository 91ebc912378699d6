/*
 * Answers the questions QML asks about icons. A name found in the glyph table becomes a drawing:
 * family and text for a font glyph, or a picture name that tintedSource() turns into an image URL
 * in the wanted colour.
 */
#include "ui/theme/icons/IconTable.h"

#include "core/records/EnumNames.h"
#include "ui/theme/icons/ApplicationImages.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"

#include <QColor>

namespace plovaxen {

IconDrawing IconTable::drawing(const QString& name) const {
    // An empty name gives an invalid drawing without the warning that an unknown name logs.
    if (name.isEmpty()) return {};
    const auto& table = iconGlyphsByName();
    const auto found = table.constFind(name);
    if (found == table.cend()) {
        qWarning("No icon is named \"%s\" in the icon table (IconId)", qPrintable(name));
        return {};
    }
    const IconGlyph& glyph = *found;
    return IconDrawing{
        .valid = true,
        .isGlyph = glyph.isFontGlyph(),
        .fontFamily = glyph.fontFamily(),
        .text = glyph.text(),
        .pictureName = glyph.isFontGlyph() ? QString() : glyph.name,
        .mirroredInRtl = glyph.mirroredInRtl,
    };
}

QUrl IconTable::tintedSource(const QString& pictureName, const QColor& color) const {
    return QUrl(QStringLiteral("image://icon/%1/%2").arg(pictureName, color.name(QColor::HexArgb).mid(1)));
}

QString IconTable::deviceTypeIcon(const QString& deviceType) const {
    const auto type = enumFromName<DeviceType>(deviceType.toStdString());
    return iconName(plovaxen::deviceTypeIcon(type.value_or(DeviceType::unknown)));
}

QUrl IconTable::applicationIconSource(qreal devicePixelRatio) const {
    return QUrl(QStringLiteral("qrc") + applicationIconPathFor(devicePixelRatio));
}

}  // namespace plovaxen
