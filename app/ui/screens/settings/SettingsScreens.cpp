/*
 * Wires the settings page to the rest of the application. pageParts reads the notifiers out of the
 * container and packs them with callbacks for the folder, dialog and page actions; makePage builds
 * a view-model from that bundle, and pushStandalone puts such a page on the navigator. The
 * view-model calls the callbacks on the user's actions, and two of them come back here to push the
 * network log and the welcome pages. The container, navigator and snackbars are held by reference
 * and must outlive this object and the pages it makes.
 */
#include "ui/screens/settings/SettingsScreens.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/logging/Log.h"
#include "core/media/MediaController.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/platform/SystemName.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/PeerServer.h"
#include "ui/devices/AppServerRestartSteps.h"
#include "ui/dialogs/colors/ColorsViewModel.h"
#include "ui/dialogs/language/LanguageViewModel.h"
#include "ui/dialogs/network/NetworkSettingsViewModel.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/screens/history/ClearHistory.h"
#include "ui/screens/networklog/NetworkLogViewModel.h"
#include "ui/screens/networklog/SystemDescription.h"
#include "ui/screens/settings/SystemFilePickers.h"
#include "ui/screens/welcome/WelcomeViewModel.h"
#include "ui/text/LocalDateTime.h"
#include "ui/session/AutostartEntry.h"

#include <QCoreApplication>
#include <QLocale>

namespace plovaxen {
namespace {

const Logger& settingsLog() {
    static const Logger log(QStringLiteral("Settings"));
    return log;
}

// The host's file manager shows the folder; nothing is shown when it cannot.
QCoro::Task<> openFolderOnHost(BinaryMessenger& messenger, Clock& clock, QString path) {
    // The caller drops the returned task, so an exception leaving this coroutine would reach
    // nobody; a failure ends in the log instead. The path is taken by value because the coroutine
    // can resume after the caller's string is gone.
    try {
        auto opening = openFileOnHost(messenger, clock, path);
        if (!co_await std::move(opening)) settingsLog().info(QStringLiteral("The host did not open %1").arg(path));
    } catch (const std::exception& error) {
        settingsLog().warning(QStringLiteral("Opening %1 failed").arg(path), QString::fromUtf8(error.what()));
    }
}

// Empty when the container holds no dynamic colours. The colour is copied out, so the result has
// to be asked for again to follow a later change.
std::optional<QColor> desktopAccent(AppContainer& container) {
    const std::optional<DynamicColors>& colors = container.read<DynamicColorProvider>();
    return colors ? std::optional(colors->accentColor) : std::nullopt;
}

}  // namespace

SettingsScreens::SettingsScreens(AppContainer& container, Navigator& navigator, SnackbarNotifier& snackbars,
                                 QObject* parent)
    : QObject(parent), container_(container), navigator_(navigator), snackbars_(snackbars) {}

SettingsPageParts SettingsScreens::pageParts() {
    // The callbacks capture the objects behind these local references, not the locals, so they
    // stay valid after the return. openNetworkLog and showWelcome capture this instead, so a page
    // must not call them once this object is gone.
    AppContainer& container = container_;
    Navigator& navigator = navigator_;
    SnackbarNotifier& snackbars = snackbars_;
    SettingsNotifier& settings = container.read<SettingsProvider>();
    HistoryNotifier& history = container.read<HistoryProvider>();
    // Designated initializers have to follow the order in which SettingsPageParts declares its
    // members; a field moved there must move here too.
    return SettingsPageParts{
        .settings = settings,
        .server = container.read<ServerProvider>(),
        .history = history,
        .navigator = navigator,
        .snackbars = snackbars,
        .restartSteps = appServerRestartSteps(container),
        .desktopAccent = desktopAccent(container),
        .isDesktop = true,
        .openFolder =
            [&container](const QString& path) {
                // Not awaited: the caller gets control back without learning how the host
                // answered.
                openFolderOnHost(container.read<HostMessengerProvider>(), container.read<ClockProvider>(), path);
            },
        .pickFolder = [](QWindow* parent, QString title) { return pickFolder(parent, std::move(title)); },
        .applyAutostart = [](bool on) { return AutostartEntry().applyAutostart(on); },
        .clearHistory = [&navigator, &history, &snackbars] {
            return clearHistoryWithConfirmation(navigator, history, snackbars, ClearHistoryRequest{});
        },
        .openNetworkLog = [this] { openNetworkLog(); },
        .showWelcome = [this] { showWelcome(); },
        .editNetworkSettings = [&navigator, &settings, &snackbars](QObject* owner) {
            return editNetworkSettings(navigator, settings, snackbars, owner);
        },
        .editColors = [&navigator, &settings, &snackbars, &container](QObject* owner) {
            // The accent is read again when the dialog opens, whereas the page's own desktopAccent
            // is the copy made with these parts.
            editColors(navigator, settings, snackbars, desktopAccent(container), owner);
        },
        .editLanguage = [&navigator, &settings, &snackbars](QObject* owner) {
            editLanguage(navigator,
                         {.settings = settings,
                          .snackbars = snackbars,
                          .registry = translationRegistry(),
                          .pickSaveFile =
                              [](QWindow* parent, QString title, QString name) {
                                  return pickSaveFile(parent, std::move(title), std::move(name));
                              },
                          .isDesktop = true},
                         owner);
        },
    };
}

SettingsViewModel* SettingsScreens::makePage(bool standalone, QObject* parent) {
    return new SettingsViewModel(pageParts(), standalone, parent);
}

void SettingsScreens::pushStandalone() {
    openWithModel(navigator_, Route::Kind::Page, screenView(QStringLiteral("SettingsPage")), makePage(true, nullptr));
}

void SettingsScreens::openNetworkLog() {
    // The executable path, arguments and operating system text are evaluated now, as the page
    // opens; the system and display texts are produced when the model calls their functions.
    auto* model = new NetworkLogViewModel(NetworkLogParts{
        .log = container_.read<NetworkLogProvider>(),
        .settings = container_.read<SettingsProvider>(),
        .network = container_.read<NetworkStateProvider>(),
        .persistence = container_.read<PersistenceProvider>(),
        .navigator = navigator_,
        .snackbars = snackbars_,
        .executablePath = QCoreApplication::applicationFilePath(),
        .arguments = container_.read<CommandLineArgsProvider>(),
        .operatingSystem = operatingSystemText(runningSystemName(), QLocale::system().name()),
        .formatTime = [](const QDateTime& time) { return LocalDateTime::current().format(time, u"Hms"); },
        .readSystemInfo = []() -> QCoro::Task<QString> { co_return systemInfoText(); },
        .readDisplays = []() -> QCoro::Task<QString> { co_return displaysText(); },
    });
    openWithModel(navigator_, Route::Kind::Page, screenView(QStringLiteral("NetworkLogPage")), model);
}

// The welcome pages once more; finishing them only closes them, the stored flag stays.
void SettingsScreens::showWelcome() {
    SettingsNotifier& settings = container_.read<SettingsProvider>();
    Navigator& navigator = navigator_;
    // onFinished needs the route's id, which is known only after openWithModel has been given the
    // model that holds onFinished. The shared int breaks that circle: it is -1 until the id is
    // written below, and the callback reads it when it runs.
    auto routeId = std::make_shared<int>(-1);
    auto* welcome = new WelcomeViewModel(WelcomeViewModel::Services{
        .snackbars = snackbars_,
        .settings = settings,
        .setLocale = [&settings](std::optional<AppLocale> locale) { return settings.setLocale(locale); },
        .setUpTray = {},
        .onFinished = [&navigator, routeId]() -> QCoro::Task<> {
            navigator.closeDialog(*routeId);
            co_return;
        },
    });
    *routeId = openWithModel(navigator, Route::Kind::Page, screenView(QStringLiteral("WelcomePage")), welcome).routeId();
}

}  // namespace plovaxen
