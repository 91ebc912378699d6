/*
 * Brings the interface up in the host's window, and takes it down in an order that its callbacks
 * depend on. startInterface loads the desktop appearance first, then sets up the window's
 * services, then loads the views, and after these installs the pairing prompts and the watchers.
 * RunningInterface owns the results, while many callbacks hold plain references or pointers to
 * them, so nothing may be reset before the callbacks that use it are cut. addInterfaceSteps gives
 * the network start-up its way back to the page, the window and the toasts.
 */
#include "shell/interface/InterfaceStartUp.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/logging/Log.h"
#include "core/notices/CommandNoticeProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "net/client/ClientProviders.h"
#include "net/client/RemoteCommandNotifier.h"
#include "net/server/PeerServer.h"
#include "shell/ExitCleanup.h"
#include "shell/interface/FrameModels.h"
#include "ui/Interface.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/pairing/PairingPrompt.h"
#include "ui/screens/pairing/PairingRequestSheet.h"
#include "ui/screens/home/HomeViewModel.h"
#include "ui/theme/DesktopAppearance.h"
#include "ui/theme/icons/ApplicationImages.h"
#include "ui/toasts/SnackbarNotifier.h"
#include "ui/toasts/SnackbarToastSink.h"
#include "ui/window/AppExit.h"
#include "ui/window/AppTray.h"
#include "ui/window/WindowServices.h"
#include "ui/window/WindowSetUp.h"
#include "ui/window/WindowWatcher.h"

#include <QDBusConnection>
#include <QQuickWindow>

#include <stdexcept>

namespace plovaxen {

RunningInterface::RunningInterface() = default;

RunningInterface::~RunningInterface() {
    // The watchers and the interface use the window's services and the appearance: they go first.
    themeModes = {};
    // The watcher is the context object of the connections to the appearance and to the
    // translation registry, so destroying it cuts both while the services they use still exist.
    watcher.reset();
    trayListener.reset();
    interface.reset();
    // The appearance is not reset here: as the first member declared it is destroyed last, after
    // this body has run.
    window.reset();
}

// False means there are no window services to ask; true says only that the exit was requested.
bool RunningInterface::exitApp() {
    if (!window) return false;
    window->exitApp();
    return true;
}

void RunningInterface::addInterfaceSteps(ShellStartUpSteps& steps, AppContainer& container) {
    // A weak copy taken now. Were home still null here, the steps would stay without a page for
    // good, so call this after the home model was made.
    const QPointer<HomeViewModel> page = home;
    steps.selectMediaTab = [page] {
        if (page) page->selectTab(homeTabIndex(HomeTab::media));
    };
    // Left empty, this step would mean that the home page stays; set, it turns false as soon as
    // the home model is destroyed.
    steps.homePageShown = [page] { return !page.isNull(); };
    steps.markStartupFinished = [page] {
        if (page) page->markStartupFinished();
    };
    // Captures this as a plain pointer, so the step must not run once this object is gone. The
    // check inside covers only members that are not set.
    steps.applyThemeBrightness = [this, &container] {
        if (!window || !appearance) return;
        window->applyThemeBrightness(
            themeIsDark(container.read<SettingsProvider>().state().themeMode, appearance->prefersDark()));
    };
    SnackbarNotifier& snackbars = container.read<SnackbarProvider>();
    steps.showToast = [&snackbars](const QString& text, ToastType type) {
        snackbars.showSnackbar(text, SnackbarPosition::bottom,
                               type == ToastType::error ? SnackbarType::error : SnackbarType::info);
    };
}

namespace {

// Started at login ("/startup" or "-startup"), the window waits hidden until the user asks for it.
bool startsHidden(const QStringList& arguments) {
    // Whole arguments are compared, with case: "/startup" hides the window, while "/Startup" or
    // "--startup" does not.
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}

}  // namespace

// The container and the window are used after each suspension, so both must outlive the task. If a
// step throws, the destructor of RunningInterface takes down what was built up to then.
QCoro::Task<std::unique_ptr<RunningInterface>> startInterface(AppContainer& container, QQuickWindow& window) {
    auto running = std::make_unique<RunningInterface>();
    const std::optional<DynamicColors>& dynamicColors = container.read<DynamicColorProvider>();
    running->appearance = std::make_unique<DesktopAppearance>(
        QDBusConnection::sessionBus(), dynamicColors ? std::optional<QColor>(dynamicColors->accentColor) : std::nullopt);
    // Awaited before prefersDark is first read below, so that the window's brightness is worked
    // out from the loaded preference.
    auto loadAppearance = running->appearance->load();
    co_await std::move(loadAppearance);

    SettingsNotifier& settings = container.read<SettingsProvider>();
    running->window = std::make_unique<WindowServices>(WindowServices::Parts{
        .window = window,
        .hostMessenger = container.read<HostMessengerProvider>(),
        .persistence = container.share<PersistenceProvider>(),
        .trayIcon = trayIcon(),
        .windowIcon = windowIcon(),
    });
    WindowServices& services = *running->window;
    services.tray().setUpTray();
    try {
        // A failure here costs no more than the frame's brightness, so it is logged and the start
        // goes on. An exception from setUpWindow below is not caught and ends it.
        services.applyThemeBrightness(themeIsDark(settings.state().themeMode, running->appearance->prefersDark()));
    } catch (const std::exception& error) {
        Logger(QStringLiteral("Init")).warning(QStringLiteral("Setting the window's brightness failed"),
                                               QString::fromUtf8(error.what()));
    }
    auto placing = services.setUpWindow();
    co_await std::move(placing);
    // Handed over after the window is set up, so that the server cannot present one that has no
    // size and place yet.
    container.read<ServerProvider>().setWindowPresenter(services.presenter());
    // The clean-up works on the container at the time of the exit, so the container must still
    // exist then.
    services.exit().setCleanup([&container] { return runExitCleanup(container); });

    SnackbarNotifier& snackbars = container.read<SnackbarProvider>();
    container.read<RemoteCommandProvider>().setToastSink(std::make_shared<SnackbarToastSink>(snackbars));

    // A plain pointer for the callback below: co_return moves the unique_ptr out of this function,
    // but the object it points to stays where it is.
    RunningInterface* state = running.get();
    InterfaceParts parts{
        .settings = settings,
        .snackbars = snackbars,
        .commandNotices = container.read<CommandNoticeProvider>(),
        .clock = container.read<ClockProvider>(),
        .appearance = *running->appearance,
        .texts = translationRegistry(),
        .homeView = screenView(QStringLiteral("AppShell")),
        .makeHomeModel =
            [&container, &services, state](Navigator& navigator) -> QObject* {
                const FrameModels models =
                    makeFrameModels(container, navigator, [&services] { services.tray().setUpTray(); });
                // The interface receives just the shell model; the home model is remembered here,
                // weakly, for addInterfaceSteps.
                state->home = models.home;
                return models.shell;
            },
    };
    running->interface = std::make_unique<Interface>(window, std::move(parts));
    if (!running->interface->load()) throw std::runtime_error("The interface's views did not load; see the log above");
    // From now on the user answers pairing requests on the pairing page, and confirms in a sheet
    // before this device sends one.
    container.read<ServerProvider>().setPairingApprover(
        std::make_shared<PairingPrompt>(running->interface->navigator(), &snackbars));
    container.read<RemoteCommandProvider>().setPairingConfirmation(
        std::make_shared<PairingRequestSheet>(running->interface->navigator()));

    running->trayListener = services.listenToTray();
    // The watcher gets a function instead of a value, so each call returns the settings as they
    // are at that moment.
    running->watcher = services.watchWindow([&settings] { return settings.state(); });
    // With the watcher as context object, Qt drops this connection when the watcher is destroyed,
    // so the captured pointer is not used afterwards. The appearance is the sender itself and
    // exists during the call.
    QObject::connect(running->appearance.get(), &DesktopAppearance::changed, running->watcher.get(),
                     [watcher = running->watcher.get(), appearance = running->appearance.get()] {
                         watcher->followPlatformBrightness(appearance->prefersDark());
                     });
    // The subscription has to be cleared before the window's services go, as the handler holds
    // references to them; the destructor does so first.
    running->themeModes = settings.select([](const SettingsState& state) { return state.themeMode; },
                                          [&services, appearance = running->appearance.get()](ThemeMode, ThemeMode mode) {
                                              try {
                                                  // Caught within the handler, as the exception would
                                                  // otherwise leave through the settings' notification
                                                  // and reach whoever changed the theme mode.
                                                  services.applyThemeBrightness(themeIsDark(mode, appearance->prefersDark()));
                                              } catch (const std::exception& error) {
                                                  Logger(QStringLiteral("WindowWatcher"))
                                                      .warning(QStringLiteral("Failed to update window brightness"),
                                                               QString::fromUtf8(error.what()));
                                              }
                                          });
    // The tray's menu follows the language; a second rebuild costs nothing when the welcome page
    // already asked for one.
    QObject::connect(&translationRegistry(), &TranslationRegistry::localeChanged, running->watcher.get(),
                     [&services] { services.tray().setUpTray(); });

    // Comes last, when the views, the prompts and the watchers are in place. A hidden start
    // returns the same running interface and differs in nothing but this call.
    if (!startsHidden(container.read<CommandLineArgsProvider>())) services.showAndFocusWindow();
    co_return running;
}

}  // namespace plovaxen
