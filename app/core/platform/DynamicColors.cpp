/*
 * Reads the desktop's accent colour with one blocking D-Bus call and logs whether it was found. A
 * missing bus, an error reply and an unusable value all end in the same empty result.
 */
#include "core/platform/DynamicColors.h"

#include "core/logging/Log.h"
#include "core/platform/PortalSettings.h"

#include <QDBusConnection>

namespace plovaxen {
namespace {

std::optional<QColor> portalAccentColor() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    // Blocks the calling thread for up to 500 ms. The false selects the portal's Read method,
    // whose nested variants settingValue() unwraps below.
    const QDBusMessage reply = bus.call(portal::readSettingCall(QString::fromLatin1(portal::kAppearance),
                                                                QStringLiteral("accent-color"), false),
                                        QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return portal::accentColorOf(portal::settingValue(reply.arguments().constFirst()));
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
