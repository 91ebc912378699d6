#include "ui/dialogs/editDevice/EditDeviceFlow.h"

#include "ui/dialogs/editDevice/EditDeviceViewModel.h"
#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"

#include <QPointer>

namespace plovaxen {

QCoro::Task<std::optional<PairedDevice>> editPairedDevice(Navigator& navigator, PairedDevice entry, QObject* owner) {
    QPointer model(new EditDeviceViewModel(std::move(entry)));
    ModelRoute route = openModelRoute(navigator, Route::Kind::Dialog, screenView(QStringLiteral("EditFavoriteDialog")),
                                      model);
    if (owner) QObject::connect(owner, &QObject::destroyed, model, [handle = route.handle] { handle.close(); });
    const std::optional<QVariant> answer = co_await route.result;
    // The view closes with true on OK; the model lives until the route's view has gone.
    if (!answer || !answer->toBool() || !model) co_return std::nullopt;
    co_return model->save();
}

}  // namespace plovaxen
