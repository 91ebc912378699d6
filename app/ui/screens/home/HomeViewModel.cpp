/*
 * Drives the home page: it keeps the current tab, the narrow or wide layout and whether the
 * start-up has ended, and signals the view when they change. Drawer and side panel entries pass
 * through selectNavigation(), which restarts the server, pushes a page of its own or hands over to
 * selectTab(). Restarts and floating actions are coroutines started through intents_, and they
 * guard against the page or slot going away while they wait.
 */
#include "ui/screens/home/HomeViewModel.h"

#include "i18n/Translations.h"
#include "ui/layout/WindowLayout.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

#include <stdexcept>

namespace plovaxen {

HomeViewModel::HomeViewModel(Services services, std::vector<HomeTabSlot*> tabs, QObject* parent)
    : QObject(parent), services_(std::move(services)), tabs_(std::move(tabs)),
      intents_(QStringLiteral("HomePage"), &services_.snackbars) {
    // slot() indexes tabs_ by the enum value without a check, so the count and the order are
    // settled here once.
    if (tabs_.size() != kHomeTabs.size()) throw std::invalid_argument("The home page needs one slot per tab");
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (!tabs_[i] || tabs_[i]->tab() != kHomeTabs[i])
            throw std::invalid_argument("The home page's slots must follow the order of the tabs");
        // Slots that were made with an owner keep it.
        if (!tabs_[i]->parent()) tabs_[i]->setParent(this);
    }
    bindings_.onLanguageChange(this, &HomeViewModel::textsChanged);
    bindings_.onChange(services_.server, [](const std::optional<ServerState>& state) { return state.has_value(); },
                       this, &HomeViewModel::serverDownChanged);
}

HomeViewModel::~HomeViewModel() = default;

QList<QObject*> HomeViewModel::tabs() const {
    QList<QObject*> list;
    for (HomeTabSlot* tab : tabs_) list.append(tab);
    return list;
}

HomeTabSlot* HomeViewModel::slot(HomeTab tab) const { return tabs_[std::size_t(homeTabIndex(tab))]; }

QObject* HomeViewModel::currentTabSlot() const { return slot(currentTab_); }

int HomeViewModel::bottomIndex() const {
    // The bar has three destinations, so settings (3) and about (4) fall back to media (0).
    return currentIndex() < bottomTabCount() ? currentIndex() : homeTabIndex(HomeTab::media);
}

// Until the start-up ends, a missing server only means that it has not come up yet.
bool HomeViewModel::serverDown() const { return startupFinished_ && !services_.server.state().has_value(); }

QString HomeViewModel::productName() const { return currentTranslations().productName(); }
QString HomeViewModel::menuTooltip() const { return currentTranslations().common().menu(); }
QString HomeViewModel::settingsTooltip() const { return currentTranslations().navigation().settings(); }
QString HomeViewModel::restartLabel() const { return currentTranslations().server().restart(); }
QString HomeViewModel::navigationLabel() const { return currentTranslations().navigation().navigationBar(); }

void HomeViewModel::setWindowWidth(qreal width) {
    const bool narrow = isNarrowWindow(width);
    if (narrow != narrow_) {
        narrow_ = narrow;
        Q_EMIT narrowChanged();
    }
    // Stands outside the change test, so each report of a narrow width moves settings or about
    // back to media, even if the layout was narrow already.
    if (narrow_ && currentIndex() >= bottomTabCount()) selectTab(homeTabIndex(HomeTab::media));
}

void HomeViewModel::selectTab(int index) {
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab) return;
    // The shared state is set before the early return and before the signal, so it gets the tab
    // even if this page already shows it, and handlers of currentTabChanged find both in step.
    services_.homeTab.setTab(*tab);
    if (currentTab_ == *tab) return;
    currentTab_ = *tab;
    Q_EMIT currentTabChanged();
}

void HomeViewModel::selectNavigation(int index, bool embedded) {
    // Restart comes right after the last tab (4), and higher values restart too; negative ones go
    // on to homeTabAt(), which finds no tab.
    if (index >= kRestartEntry) {
        restartServer();
        return;
    }
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab) return;
    // On a narrow window settings and about open as pages over the home page.
    if (!embedded && slot(*tab)->canPushStandalone()) {
        slot(*tab)->pushStandalone(services_.navigator);
        return;
    }
    selectTab(index);
}

// Passing false for embedded opens the page on its own at any window width, as long as the slot
// can push one.
void HomeViewModel::openSettings() { selectNavigation(homeTabIndex(HomeTab::settings), false); }

void HomeViewModel::restartServer() {
    intents_.run(QStringLiteral("Restarting the server"), [this] { return restartServerWithConfirmation(); });
}

QCoro::Task<> HomeViewModel::restartServerWithConfirmation() {
    // Turns null if the view-model is destroyed while the sheet is open, so it is tested before
    // the first use of a member after the wait.
    const QPointer self(this);
    const auto& texts = currentTranslations().server();
    ConfirmSheetRequest request{
        .title = texts.restart(),
        .message = texts.failureHint(),
        .confirmLabel = texts.restart(),
        .destructive = true,
    };
    const bool confirmed = co_await confirmInSheet(services_.navigator, std::move(request), this);
    if (!self || !confirmed) co_return;
    // Copies: the services outlive the page, and the flow goes on if the page goes first.
    SnackbarNotifier& snackbars = services_.snackbars;
    const auto quickScan = services_.quickScan;
    // An exception here leaves the flow, so neither the message nor the scan follows a failed
    // restart.
    co_await services_.restartServer();
    // The translations are fetched again, since the language may have changed during the waits.
    snackbars.showSnackbar(currentTranslations().server().restarted());
    if (quickScan) co_await quickScan();
}

void HomeViewModel::runFloatingAction() {
    HomeTabSlot* tab = slot(currentTab_);
    // Also false while the button is hidden, so a late press during history selection does
    // nothing.
    if (!tab->hasFloatingAction()) return;
    // The action holds the slot weakly and does nothing if it has gone by the time it runs.
    intents_.run(tab->floatingLabel(), [tab = QPointer(tab)]() -> QCoro::Task<> {
        if (tab) co_await tab->runFloatingAction();
    });
}

void HomeViewModel::setHistorySelectionMode(bool selecting) {
    if (historySelectionMode_ == selecting) return;
    historySelectionMode_ = selecting;
    // Always the history slot, whichever tab is current.
    slot(HomeTab::history)->setFloatingActionShown(!selecting);
}

void HomeViewModel::markStartupFinished() {
    // The exchange sets the flag and returns its old value, so only the first call emits; the
    // signal covers startupFinished as well as serverDown.
    if (std::exchange(startupFinished_, true)) return;
    Q_EMIT serverDownChanged();
}

}  // namespace plovaxen
