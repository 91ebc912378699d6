#include "core/platform/DynamicColors.h"

#include "core/logging/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace plovaxen {
namespace {

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QColor> portalAccentColor() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                               QStringLiteral("/org/freedesktop/portal/desktop"),
                                               QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    double red = -1, green = -1, blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto inUnit = [](double c) { return c >= 0.0 && c <= 1.0; };
    if (!inUnit(red) || !inUnit(green) || !inUnit(blue)) return std::nullopt;  // "no preference" is out of range
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

}  // namespace

std::optional<DynamicColors> readDynamicColors() {
    const Logger log(QStringLiteral("Portal"));
    if (const auto accent = portalAccentColor()) {
        log.info(QStringLiteral("Accent color detected."));
        return DynamicColors{*accent};
    }
    log.info(QStringLiteral("Failed to obtain accent color."));
    return std::nullopt;
}

}  // namespace plovaxen
