// The devices tab of the home page (see HomeTabs.h): the paired devices and this device's name;
// its floating button shows the nearby devices.
#include "ui/screens/home/tabs/HomeTabs.h"

#include "i18n/Translations.h"
#include "ui/dialogs/nearby/NearbyDevicesFlow.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/devices/AppDeviceScreens.h"
#include "ui/screens/devices/DevicesViewModel.h"
#include "ui/screens/home/HomeTabSlot.h"

namespace plovaxen {

HomeTabSlot* makeDevicesTab(const HomeTabWiring& wiring) {
    const DeviceScreenServices services = appDeviceScreenServices(wiring.container, wiring.navigator, wiring.snackbars);
    return new HomeTabSlot(
        HomeTabSlot::Parts{
            .tab = HomeTab::devices,
            .view = screenView(QStringLiteral("DevicesPage")),
            .model = new DevicesViewModel(services),
            .floatingAction =
                HomeTabSlot::FloatingAction{
                    .icon = QStringLiteral("nearbyDevices"),
                    .label = [] { return currentTranslations().nearby().title(); },
                    .run = [services] { return openNearbyDevices(services); },
                },
        },
        wiring.owner);
}

}  // namespace plovaxen
