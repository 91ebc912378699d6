#include "ui/dialogs/addDevice/AddDeviceFlow.h"

#include "ui/dialogs/addDevice/AddDeviceViewModel.h"
#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"

namespace plovaxen {

QCoro::Task<> openAddDevice(DeviceScreenServices services) {
    auto* model = new AddDeviceViewModel(services);
    ModelRoute route = openModelRoute(services.navigator, Route::Kind::Dialog,
                                      screenView(QStringLiteral("AddDeviceDialog")), model);
    QObject::connect(model, &AddDeviceViewModel::closeRequested, model, [handle = route.handle] { handle.close(); });
    const std::optional<QVariant> closedWith = co_await route.result;  // named: see Navigator.h
    Q_UNUSED(closedWith)
}

}  // namespace plovaxen
