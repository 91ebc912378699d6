// The media tab of the home page (see HomeTabs.h): the nearby devices to control, and the remote
// control each opens.
#include "ui/screens/home/tabs/HomeTabs.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/client/LocalDevice.h"
#include "ui/devices/AppDeviceNetworkProvider.h"
#include "ui/media/LocalActionRunnerProvider.h"
#include "ui/navigation/SharedDialogs.h"
#include "i18n/Translations.h"
#include "ui/dialogs/quickoptions/QuickOptionsViewModel.h"
#include "ui/screens/files/MediaFilesFlow.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/media/MediaViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace plovaxen {
namespace {

QCoro::Task<std::optional<ChosenMediaFile>> chooseInBrowser(Navigator& navigator, SettingsNotifier& settings,
                                                            SnackbarNotifier& snackbars, MediaFileBrowse browse) {
    auto choosing = chooseMediaFile(navigator, settings, &snackbars, std::move(browse.deviceName),
                                    std::move(browse.files), browse.truncated);
    const std::optional<MediaFileDto> file = co_await std::move(choosing);
    if (!file) co_return std::nullopt;
    co_return ChosenMediaFile{.id = file->id, .name = file->name};
}

}  // namespace

HomeTabSlot* makeMediaTab(const HomeTabWiring& wiring) {
    AppContainer& container = wiring.container;
    Navigator& navigator = wiring.navigator;
    SnackbarNotifier& snackbars = wiring.snackbars;
    SettingsNotifier& settings = container.read<SettingsProvider>();
    const auto remoteParts = [&container, &navigator, &snackbars, &settings] {
        return RemoteControlViewModel::Parts{
            .pairedDevices = container.read<PairedDevicesProvider>(),
            .nearbyDevices = container.read<NearbyDevicesProvider>(),
            .network = container.read<AppDeviceNetworkProvider>(),
            .local = container.read<LocalActionRunnerProvider>(),
            .navigator = navigator,
            .snackbars = snackbars,
            .clock = container.read<ClockProvider>(),
            .clipboardText = [] { return QGuiApplication::clipboard()->text(); },
            .chooseMediaFile =
                [&navigator, &settings, &snackbars](MediaFileBrowse browse) {
                    return chooseInBrowser(navigator, settings, snackbars, std::move(browse));
                },
        };
    };
    auto* model = new MediaViewModel(MediaViewModel::Parts{
        .pairedDevices = container.read<PairedDevicesProvider>(),
        .settings = settings,
        .localDevice = container.read<LocalDeviceProvider>(),
        .nearbyDevices = container.read<NearbyDevicesProvider>(),
        .network = container.read<AppDeviceNetworkProvider>(),
        .snackbars = snackbars,
        .toggleHiddenDeviceType = [&settings](DeviceType type) { return settings.toggleHiddenDeviceType(type); },
        .openRemoteControl =
            [remoteParts](RemoteControlViewModel::Target target) {
                RemoteControlViewModel::open(std::move(target), remoteParts());
            },
    });
    return new HomeTabSlot(
        HomeTabSlot::Parts{
            .tab = HomeTab::media,
            .view = screenView(QStringLiteral("MediaPage")),
            .model = model,
            .floatingAction =
                HomeTabSlot::FloatingAction{
                    .icon = QStringLiteral("quickOptions"),
                    .label = [] { return currentTranslations().settings().quickOptions(); },
                    .run =
                        [&navigator, &settings, &snackbars]() -> QCoro::Task<> {
                            showQuickOptions(navigator, settings, snackbars);
                            co_return;
                        },
                },
        },
        wiring.owner);
}

}  // namespace plovaxen
