#pragma once

#include "ui/screens/settings/SettingsViewModel.h"

#include <QObject>

namespace plovaxen {

class AppContainer;
class Navigator;
class SnackbarNotifier;

// Makes the settings page, its dialogs and the network log page from the wired container, for the
// home page's settings tab and the settings page pushed on its own. Lives as long as the home
// page; its server restarts go through the container's one restarter.
class SettingsScreens : public QObject {
public:
    SettingsScreens(AppContainer& container, Navigator& navigator, SnackbarNotifier& snackbars,
                    QObject* parent = nullptr);

    SettingsViewModel* makePage(bool standalone, QObject* parent);
    void pushStandalone();

private:
    SettingsPageParts pageParts();
    void openNetworkLog();
    void showWelcome();

    AppContainer& container_;
    Navigator& navigator_;
    SnackbarNotifier& snackbars_;
};

}  // namespace plovaxen
