#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

namespace plovaxen {

// One entry of the tray icon's menu: the key it reports when chosen, and its label.
struct TrayMenuItem {
    QString key;
    QString label;

    bool operator==(const TrayMenuItem&) const = default;
};

// The notification area as the application uses it: one icon with a tooltip and a menu. The
// menu opens by itself on the secondary button; the primary button and chosen entries are
// reported as signals. Operations may throw; the tray's user logs the failure.
class TrayBackend : public QObject {
    Q_OBJECT

public:
    // Whether the desktop shows tray icons now. An icon set while it does not appears as soon
    // as a tray does.
    virtual bool isAvailable() const = 0;
    // Shows the icon, replacing the tooltip and the menu of one already shown.
    virtual void show(const QIcon& icon, const QString& tooltip, const QList<TrayMenuItem>& menu) = 0;
    virtual void remove() = 0;

Q_SIGNALS:
    void iconClicked();
    void menuItemChosen(const QString& key);
};

}  // namespace plovaxen
