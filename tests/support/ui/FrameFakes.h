/*
 * Stands in for what lies behind the shell, welcome and home view-models: notifiers a test sets by
 * hand, and callbacks that count their calls. The real view-models are built over them, the shell
 * taking its home from makeHome() and its welcome services from welcomeServices(). The callbacks
 * capture this object, so a test sets state or an error here, runs a flow, and reads the counters
 * afterwards. The fakes have to outlive whatever may still call them.
 */
#pragma once

#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "net/server/ServerState.h"
#include "ui/screens/home/HomeTab.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/HomeViewModel.h"
#include "ui/screens/home/tabs/HomeTabs.h"
#include "ui/screens/shell/AppShellViewModel.h"
#include "ui/screens/welcome/WelcomeViewModel.h"

#include <QObject>

#include <optional>
#include <stdexcept>
#include <string>

namespace plovaxen::testing {

// The state and services behind the interface's frame (shell, welcome, home), faked: the home
// tab, the server, the settings, and counters of what the flows asked for. A child of the scene
// or test that uses it.
class FrameFakes : public QObject {
public:
    using QObject::QObject;

    HomeTabNotifier homeTab;
    ValueNotifier<std::optional<ServerState>> server;
    ValueNotifier<SettingsState> settings;

    // What restartServer, setLocale and storing the welcome do: count, then throw when set.
    int restarts = 0;
    // Has no error to go with it: a quick scan is counted and finishes.
    int quickScans = 0;
    std::optional<std::string> restartError;
    // In the order asked, refused ones included, since the entry is added before localeError is
    // looked at.
    std::vector<std::optional<AppLocale>> localeRequests;
    std::optional<std::string> localeError;
    int trayRebuilds = 0;
    int welcomeStores = 0;
    std::optional<std::string> storeError;

    // A server that runs, as far as the home page can tell.
    static ServerState runningServer() { return ServerState{.alias = QStringLiteral("Office"), .port = 41286}; }

    HomeViewModel* makeHome(Navigator& navigator, SnackbarNotifier& snackbars) {
        std::vector<HomeTabSlot*> tabs;
        // One slot for each entry of kHomeTabs, in that order; settings and about alone get true
        // as the last argument.
        for (const HomeTab tab : kHomeTabs)
            tabs.push_back(makeComingTab(tab, nullptr, tab == HomeTab::settings || tab == HomeTab::about));
        return new HomeViewModel(
            HomeViewModel::Services{
                .navigator = navigator,
                .snackbars = snackbars,
                .homeTab = homeTab,
                .server = server,
                .restartServer = [this]() -> QCoro::Task<> {
                    ++restarts;
                    // Counted before it throws, so a refused restart still leaves restarts at 1.
                    // The co_return below makes the lambda a coroutine: the exception is kept in
                    // the task and comes out where that is awaited, not at the call.
                    if (restartError) throw std::runtime_error(*restartError);
                    co_return;
                },
                .quickScan = [this]() -> QCoro::Task<> {
                    ++quickScans;
                    co_return;
                },
            },
            std::move(tabs), this);
    }

    WelcomeViewModel::Services welcomeServices(SnackbarNotifier& snackbars) {
        return WelcomeViewModel::Services{
            .snackbars = snackbars,
            .settings = settings,
            .setLocale = [this](std::optional<AppLocale> locale) -> QCoro::Task<> {
                localeRequests.push_back(locale);
                if (localeError) throw std::runtime_error(*localeError);
                // Copies the whole state and changes one field, so the other settings keep their
                // values. A refusal has thrown by now and leaves the settings as they were.
                SettingsState next = settings.state();
                next.locale = locale;
                settings.set(next);
                co_return;
            },
            .setUpTray = [this] { ++trayRebuilds; },
        };
    }

    // Makes a new home with each call. The welcome services are built later, when the shell asks
    // for them, so the snackbars captured by reference must live as long as the shell.
    AppShellViewModel* makeShell(Navigator& navigator, SnackbarNotifier& snackbars, bool welcomeCompleted) {
        return new AppShellViewModel(
            AppShellViewModel::Parts{
                .welcomeCompleted = welcomeCompleted,
                .storeWelcomeCompleted =
                    [this]() -> QCoro::Task<> {
                        ++welcomeStores;
                        if (storeError) throw std::runtime_error(*storeError);
                        co_return;
                    },
                .home = makeHome(navigator, snackbars),
                .welcomeServices = [this, &snackbars] { return welcomeServices(snackbars); },
            },
            this);
    }
};

}  // namespace plovaxen::testing
