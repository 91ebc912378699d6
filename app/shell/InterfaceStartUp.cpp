/*
 * Builds the interface in the given window and returns it once its views are loaded. The desktop
 * appearance is loaded first, because the interface follows it; then the remote commands get a
 * toast sink, and last the interface receives its services as one set of parts. RunningInterface
 * owns both appearance and interface, so the caller holds them as one object.
 */
#include "shell/InterfaceStartUp.h"

#include "core/logging/Log.h"
#include "core/notices/CommandNoticeProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "net/client/ClientProviders.h"
#include "net/client/RemoteCommandNotifier.h"
#include "ui/Interface.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/home/PlaceholderHomeViewModel.h"
#include "ui/theme/DesktopAppearance.h"
#include "ui/toasts/SnackbarNotifier.h"
#include "ui/toasts/SnackbarToastSink.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <stdexcept>

namespace plovaxen {

// Defined here and not in the header, where the member types are only declared: unique_ptr needs
// the complete types to destroy them.
RunningInterface::RunningInterface() = default;

RunningInterface::~RunningInterface() {
    // The interface follows the appearance: it goes first.
    interface.reset();
}

namespace {

// Started at login ("/startup" or "-startup"), the window waits hidden until the user asks for it.
bool startsHidden(const QStringList& arguments) {
    // The whole argument must match, case included: "/Startup" or "/startup=1" does not hide the
    // window.
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}

}  // namespace

// Both references are used again after the wait below, so the container and the window must live
// until the task ends.
QCoro::Task<std::unique_ptr<RunningInterface>> startInterface(AppContainer& container, QQuickWindow& window) {
    // On Qt's offscreen platform the interface is still built and loaded; only showing the window
    // is left out.
    const bool headless = QGuiApplication::platformName() == u"offscreen";
    if (headless) Logger(QStringLiteral("Init")).info(QStringLiteral("No display: running without a window"));

    auto running = std::make_unique<RunningInterface>();
    const std::optional<DynamicColors>& dynamicColors = container.read<DynamicColorProvider>();
    running->appearance = std::make_unique<DesktopAppearance>(
        QDBusConnection::sessionBus(), dynamicColors ? std::optional<QColor>(dynamicColors->accentColor) : std::nullopt);
    auto loadAppearance = running->appearance->load();
    co_await std::move(loadAppearance);

    // One notifier for both: the remote commands' toasts go to the same SnackbarNotifier that the
    // interface gets among its parts.
    SnackbarNotifier& snackbars = container.read<SnackbarProvider>();
    container.read<RemoteCommandProvider>().setToastSink(std::make_shared<SnackbarToastSink>(snackbars));

    InterfaceParts parts{
        .settings = container.read<SettingsProvider>(),
        .snackbars = snackbars,
        .commandNotices = container.read<CommandNoticeProvider>(),
        .clock = container.read<ClockProvider>(),
        .appearance = *running->appearance,
        .texts = translationRegistry(),
        .homeView = screenView(QStringLiteral("PlaceholderHome")),
        .homeModel = new PlaceholderHomeViewModel,
        .windowServices = nullptr,
    };
    running->interface = std::make_unique<Interface>(window, std::move(parts));
    // load() reports failure by its result; the throw passes it to whoever awaits the task, and
    // releases the appearance and interface made so far.
    if (!running->interface->load()) throw std::runtime_error("The interface's views did not load; see the log above");
    // The window's own set-up (bounds, close to tray) takes this step over once it joins the
    // start-up; until then the window simply shows.
    if (!headless && !startsHidden(container.read<CommandLineArgsProvider>())) window.show();
    co_return running;
}

}  // namespace plovaxen
