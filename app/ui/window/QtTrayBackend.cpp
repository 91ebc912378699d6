/*
 * Shows the tray icon and its menu with Qt widgets and turns their signals into the backend's own.
 * A repeated show() keeps the icon object and swaps its contents.
 */
#include "ui/window/QtTrayBackend.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace plovaxen {

QtTrayBackend::QtTrayBackend() = default;
QtTrayBackend::~QtTrayBackend() = default;

bool QtTrayBackend::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayBackend::show(const QIcon& icon, const QString& tooltip, const QList<TrayMenuItem>& menu) {
    auto entries = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : menu) {
        QAction* action = entries->addAction(item.label);
        // The key is copied into the lambda, since the item belongs to the caller's list and the
        // action outlives this call.
        connect(action, &QAction::triggered, this, [this, key = item.key] { Q_EMIT menuItemChosen(key); });
    }
    // The icon is made and connected once; connecting on each show() would report one click
    // several times.
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) Q_EMIT iconClicked();
        });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tooltip);
    icon_->setContextMenu(entries.get());
    // The old menu goes only once the icon no longer refers to it.
    menu_ = std::move(entries);
    icon_->show();
}

void QtTrayBackend::remove() {
    // The icon goes before the menu it refers to.
    icon_.reset();
    menu_.reset();
}

}  // namespace plovaxen
