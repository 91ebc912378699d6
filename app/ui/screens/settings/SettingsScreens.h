#pragma once

#include "ui/screens/settings/ServerRestarts.h"
#include "ui/screens/settings/SettingsViewModel.h"

#include <QObject>

#include <memory>

namespace plovaxen {

class AppContainer;
class Navigator;
class SnackbarNotifier;

// Makes the settings page, its dialogs and the network log page from the wired container, for the
// home page's settings tab and the settings page pushed on its own. Lives as long as the home
// page; the server restarts it runs are serialised across all of them.
class SettingsScreens : public QObject {
public:
    SettingsScreens(AppContainer& container, Navigator& navigator, SnackbarNotifier& snackbars,
                    QObject* parent = nullptr);
    ~SettingsScreens() override;

    SettingsViewModel* makePage(bool standalone, QObject* parent);
    void pushStandalone();

private:
    SettingsPageParts pageParts();
    void openNetworkLog();
    void showWelcome();

    AppContainer& container_;
    Navigator& navigator_;
    SnackbarNotifier& snackbars_;
    std::unique_ptr<ServerRestarts> restarts_;
};

}  // namespace plovaxen
