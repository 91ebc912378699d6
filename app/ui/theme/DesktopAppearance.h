#pragma once

#include "core/platform/PortalSettings.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace plovaxen {

// What the desktop wants the application to look like, from its settings portal: light or dark
// (the appearance's color-scheme, else the lightness of the platform palette) and its accent
// colour. Both are followed as they change.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    // `startAccent` is the accent colour read at start-up, until the portal reports another.
    DesktopAppearance(QDBusConnection bus, std::optional<QColor> startAccent, QObject* parent = nullptr);

    // Reads the color-scheme (waiting at most 1 s for the portal) and follows the portal's
    // changes from then on. Without a portal, the palette decides; nothing here fails.
    QCoro::Task<> load();

    portal::ColorSchemePreference colorScheme() const { return scheme_; }
    // Dark when the desktop prefers dark, light when it prefers light, else as dark as the
    // palette's window colour.
    bool prefersDark() const;
    std::optional<QColor> accentColor() const { return accent_; }

Q_SIGNALS:
    // Either of the two changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus_;
    portal::ColorSchemePreference scheme_ = portal::ColorSchemePreference::noPreference;
    std::optional<QColor> accent_;
};

}  // namespace plovaxen
