#include "ui/screens/pairing/PairingPrompt.h"

#include "ui/dialogs/editDevice/EditDeviceFlow.h"
#include "ui/navigation/Navigator.h"
#include "ui/screens/devices/ClosableModelRoute.h"
#include "ui/screens/pairing/PairingRequestViewModel.h"

#include <QPointer>

namespace plovaxen {

PairingPrompt::PairingPrompt(Navigator& navigator, SnackbarNotifier* toasts) : navigator_(&navigator), toasts_(toasts) {}

QCoro::Task<std::optional<PairingAnswer>> PairingPrompt::review(PairingRequest request) {
    const std::shared_ptr<PairingAnswerChannel> answers = request.answers;
    if (!navigator_) co_return PairingAnswer{false, std::nullopt};
    // Over already (the requester left while the window came forward): nothing to ask.
    if (answers && answers->isClosed()) co_return answers->received();
    QPointer model(new PairingRequestViewModel(std::move(request), toasts_));
    Navigator& navigator = *navigator_;
    model->setPermissionsEditor([&navigator, owner = model.data()](PairedDevice entry) {
        return editPairedDevice(navigator, std::move(entry), owner);
    });
    ModelRoute route =
        openClosableModelRoute(navigator, Route::Kind::Page, QStringLiteral("PairingRequestPage"), model.data());
    const std::optional<QVariant> closedWith = co_await route.result;  // named: see Navigator.h
    Q_UNUSED(closedWith)
    // Back, Escape, the window closing: whatever ended the page without an answer declines.
    if (model) model->pageClosed();
    if (answers) answers->decline();
    co_return answers ? answers->received() : std::nullopt;
}

}  // namespace plovaxen
