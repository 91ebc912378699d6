#include "ui/dialogs/nearby/NearbyDevicesFlow.h"

#include "ui/dialogs/nearby/NearbyDevicesViewModel.h"
#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"

namespace plovaxen {

QCoro::Task<> openNearbyDevices(DeviceScreenServices services) {
    auto* model = new NearbyDevicesViewModel(services);
    ModelRoute route = openModelRoute(services.navigator, Route::Kind::Dialog,
                                      screenView(QStringLiteral("NearbyDevicesDialog")), model);
    QObject::connect(model, &NearbyDevicesViewModel::closeRequested, model, [handle = route.handle] { handle.close(); });
    const std::optional<QVariant> closedWith = co_await route.result;  // named: see Navigator.h
    Q_UNUSED(closedWith)
}

}  // namespace plovaxen
