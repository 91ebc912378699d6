#pragma once

#include <QColor>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <optional>

namespace plovaxen {

// The desktop's settings portal (org.freedesktop.portal.Settings on the session bus): where a
// desktop publishes its appearance for applications in any toolkit.
namespace portal {

inline constexpr auto kService = "org.freedesktop.portal.Desktop";
inline constexpr auto kPath = "/org/freedesktop/portal/desktop";
inline constexpr auto kSettingsInterface = "org.freedesktop.portal.Settings";
inline constexpr auto kAppearance = "org.freedesktop.appearance";

// A call reading one setting: ReadOne of current portals, or Read of the first version.
QDBusMessage readSettingCall(const QString& nameSpace, const QString& key, bool readOne = true);

// The value of a Read/ReadOne reply or a SettingChanged argument, out of the one or two variants
// the portal wraps it in.
QVariant settingValue(const QVariant& argument);

// The appearance's accent-color, an (r, g, b) structure of doubles in 0..1; none for its "no
// preference" (out of range) or anything unreadable.
std::optional<QColor> accentColorOf(const QVariant& value);

// The appearance's color-scheme: 1 prefers dark, 2 prefers light, 0 (or anything else) states
// no preference.
enum class ColorSchemePreference { noPreference, dark, light };
ColorSchemePreference colorSchemeOf(const QVariant& value);

}  // namespace portal
}  // namespace plovaxen
