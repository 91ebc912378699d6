#pragma once

#include "ui/window/TrayBackend.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace plovaxen {

// The tray icon through QSystemTrayIcon: a StatusNotifierItem on current desktops, an XEmbed
// icon on older X11 trays. Needs a QApplication.
class QtTrayBackend final : public TrayBackend {
    Q_OBJECT

public:
    QtTrayBackend();
    ~QtTrayBackend() override;

    bool isAvailable() const override;
    void show(const QIcon& icon, const QString& tooltip, const QList<TrayMenuItem>& menu) override;
    void remove() override;

private:
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace plovaxen
