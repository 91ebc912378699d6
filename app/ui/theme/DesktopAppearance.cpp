/*
 * Tracks the desktop's light-or-dark preference and accent colour over D-Bus and emits changed()
 * when either takes a new value. load() subscribes to the portal's signal and then asks for the
 * current color scheme; later values arrive through onSettingChanged. Both paths write scheme_,
 * and while it is noPreference, prefersDark() goes by the platform palette and eventFilter reports
 * palette changes.
 */
#include "ui/theme/DesktopAppearance.h"

#include "core/logging/Log.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusError>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace plovaxen {

namespace {

constexpr int kPortalTimeoutMs = 1000;

bool paletteIsDark() {
    // Lightness runs 0..255, so 128 splits it in half: 127 is dark, 128 is light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

DesktopAppearance::DesktopAppearance(QDBusConnection bus, std::optional<QColor> startAccent, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), accent_(std::move(startAccent)) {
    if (qApp) qApp->installEventFilter(this);
}

QCoro::Task<> DesktopAppearance::load() {
    if (!bus_.isConnected()) co_return;
    // Subscribing before the read lets a change made while the reply is pending still arrive.
    bus_.connect(QString::fromLatin1(portal::kService), QString::fromLatin1(portal::kPath),
                 QString::fromLatin1(portal::kSettingsInterface), QStringLiteral("SettingChanged"), this,
                 SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    const QString nameSpace = QString::fromLatin1(portal::kAppearance);
    const QString key = QStringLiteral("color-scheme");
    // The object may be destroyed while the coroutine is suspended, so self is tested after each
    // co_await, before a member is touched again.
    QPointer<DesktopAppearance> self(this);
    const QDBusPendingCall readOne = bus_.asyncCall(portal::readSettingCall(nameSpace, key, true), kPortalTimeoutMs);
    QDBusMessage reply = co_await readOne;
    if (!self) co_return;
    // Portals of the first version know only Read.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod)) {
        const QDBusPendingCall read = bus_.asyncCall(portal::readSettingCall(nameSpace, key, false), kPortalTimeoutMs);
        reply = co_await read;
        if (!self) co_return;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        Logger(QStringLiteral("Portal")).fine(QStringLiteral("No color scheme from the desktop: %1").arg(reply.errorMessage()));
        co_return;
    }
    const auto scheme = portal::colorSchemeOf(portal::settingValue(reply.arguments().constFirst()));
    // std::exchange stores the new scheme and returns the old one, so an unchanged value emits
    // nothing.
    if (std::exchange(scheme_, scheme) != scheme) Q_EMIT changed();
}

bool DesktopAppearance::prefersDark() const {
    switch (scheme_) {
    case portal::ColorSchemePreference::dark: return true;
    case portal::ColorSchemePreference::light: return false;
    case portal::ColorSchemePreference::noPreference: break;
    }
    return paletteIsDark();
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    // An application-wide filter also sees events meant for other objects, hence the test on
    // watched. With a stated preference the palette does not affect prefersDark(), so its changes
    // go unreported.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange &&
        scheme_ == portal::ColorSchemePreference::noPreference)
        Q_EMIT changed();
    return QObject::eventFilter(watched, event);
}

void DesktopAppearance::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace != QLatin1StringView(portal::kAppearance)) return;
    const QVariant setting = portal::settingValue(value.variant());
    if (key == u"color-scheme") {
        const auto scheme = portal::colorSchemeOf(setting);
        if (std::exchange(scheme_, scheme) != scheme) Q_EMIT changed();
    } else if (key == u"accent-color") {
        const auto accent = portal::accentColorOf(setting);
        if (std::exchange(accent_, accent) != accent) Q_EMIT changed();
    }
}

}  // namespace plovaxen
