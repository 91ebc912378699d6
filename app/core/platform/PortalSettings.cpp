/*
 * Builds the settings portal's read calls and turns its replies into Qt values. A reply argument
 * goes through settingValue() first, because the two decoders expect the bare value and treat a
 * variant still wrapped as no usable setting.
 */
#include "core/platform/PortalSettings.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace plovaxen::portal {

QDBusMessage readSettingCall(const QString& nameSpace, const QString& key, bool readOne) {
    auto call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                               QString::fromLatin1(kSettingsInterface),
                                               readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    call << nameSpace << key;
    return call;
}

QVariant settingValue(const QVariant& argument) {
    // Unwraps to any depth, so the same code serves replies with one variant or two; a value that
    // is not wrapped comes back unchanged.
    QVariant value = argument;
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QColor> accentColorOf(const QVariant& value) {
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // The signature is checked before extraction, which reads exactly three doubles from one
    // structure.
    if (argument.currentSignature() != u"(ddd)") return std::nullopt;
    double red = -1, green = -1, blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    // Written as a positive range test so that NaN, which fails both comparisons, is refused too.
    const auto inUnit = [](double c) { return c >= 0.0 && c <= 1.0; };
    if (!inUnit(red) || !inUnit(green) || !inUnit(blue)) return std::nullopt;
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

ColorSchemePreference colorSchemeOf(const QVariant& value) {
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // Without this check a failed conversion would be indistinguishable from a real 0.
    if (!ok) return ColorSchemePreference::noPreference;
    if (scheme == 1) return ColorSchemePreference::dark;
    if (scheme == 2) return ColorSchemePreference::light;
    return ColorSchemePreference::noPreference;
}

}  // namespace plovaxen::portal
