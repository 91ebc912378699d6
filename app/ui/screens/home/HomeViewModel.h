#pragma once

#include "core/state/Notifier.h"
#include "net/server/ServerState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/home/HomeTab.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace plovaxen {

class HomeTabSlot;
class Navigator;
class SnackbarNotifier;

// The home page: five tabs, shown through a bottom bar, an app bar and a drawer on a narrow
// window and through a side panel on a wide one; the current tab's floating button; and, once
// the start-up has ended without a running server, the red restart action behind a
// confirmation sheet.
class HomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application shell")

    // The five tabs in page order (HomeTabSlot each).
    Q_PROPERTY(QList<QObject*> tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentTabChanged)
    Q_PROPERTY(QObject* currentTab READ currentTabSlot NOTIFY currentTabChanged)
    // The bottom bar's destination: media while settings or about show.
    Q_PROPERTY(int bottomIndex READ bottomIndex NOTIFY currentTabChanged)
    Q_PROPERTY(int bottomTabCount READ bottomTabCount CONSTANT)
    Q_PROPERTY(bool narrow READ narrow NOTIFY narrowChanged)
    Q_PROPERTY(qreal sidePanelWidth READ sidePanelWidth CONSTANT)
    Q_PROPERTY(bool serverDown READ serverDown NOTIFY serverDownChanged)
    Q_PROPERTY(bool startupFinished READ startupFinished NOTIFY serverDownChanged)
    Q_PROPERTY(QString productName READ productName NOTIFY textsChanged)
    Q_PROPERTY(QString menuTooltip READ menuTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString settingsTooltip READ settingsTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString restartLabel READ restartLabel NOTIFY textsChanged)
    Q_PROPERTY(QString navigationLabel READ navigationLabel NOTIFY textsChanged)

public:
    static constexpr qreal kSidePanelWidth = 220;
    // The navigation index of the restart entry in the side panel and the drawer.
    static constexpr int kRestartEntry = 5;

    struct Services {
        Navigator& navigator;
        SnackbarNotifier& snackbars;
        HomeTabNotifier& homeTab;
        Notifier<std::optional<ServerState>>& server;
        // Stops the server and starts it again under the stored name and port, in turn with every
        // other restart (ServerRestarter).
        std::function<QCoro::Task<>()> restartServer;
        std::function<QCoro::Task<>()> quickScan;
    };

    // `tabs`: one slot per HomeTab, in order; the view-model takes them over.
    HomeViewModel(Services services, std::vector<HomeTabSlot*> tabs, QObject* parent = nullptr);
    ~HomeViewModel() override;

    QList<QObject*> tabs() const;
    HomeTabSlot* slot(HomeTab tab) const;
    HomeTab currentTab() const { return currentTab_; }
    int currentIndex() const { return homeTabIndex(currentTab_); }
    QObject* currentTabSlot() const;
    int bottomIndex() const;
    static int bottomTabCount() { return 3; }
    bool narrow() const { return narrow_; }
    static qreal sidePanelWidth() { return kSidePanelWidth; }
    bool serverDown() const;
    bool startupFinished() const { return startupFinished_; }
    QString productName() const;
    QString menuTooltip() const;
    QString settingsTooltip() const;
    QString restartLabel() const;
    QString navigationLabel() const;

    // The window's width decides the layout; a narrow window shows settings and about as pages
    // of their own, so it leaves them for media.
    Q_INVOKABLE void setWindowWidth(qreal width);
    // Tab 0..4 becomes current (and the home-tab state follows).
    Q_INVOKABLE void selectTab(int index);
    // An entry of the drawer (`embedded` false) or the side panel (true): 0..4 a tab, 5 restart.
    Q_INVOKABLE void selectNavigation(int index, bool embedded);
    // The app bar's settings button: the settings page on its own.
    Q_INVOKABLE void openSettings();
    // Asks in a sheet, then restarts the server, says so and scans; an error becomes a toast.
    Q_INVOKABLE void restartServer();
    Q_INVOKABLE void runFloatingAction();

    // The history page in selection mode hides its floating button.
    void setHistorySelectionMode(bool selecting);
    // The start-up after the first frame has ended: a missing server now means it is down.
    void markStartupFinished();

    // The restart flow itself, for callers that wait for it.
    QCoro::Task<> restartServerWithConfirmation();

Q_SIGNALS:
    void currentTabChanged();
    void narrowChanged();
    void serverDownChanged();
    void textsChanged();

private:
    Services services_;
    std::vector<HomeTabSlot*> tabs_;
    HomeTab currentTab_ = HomeTab::media;
    bool narrow_ = false;
    bool startupFinished_ = false;
    bool historySelectionMode_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
