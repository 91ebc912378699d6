#pragma once

#include "net/server/PairingApprover.h"

#include <QPointer>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// Asks the user about each pairing request with the pairing page, pushed over whatever the
// window shows (the server has brought the window forward first). The request is answered
// exactly once: yes by Approve, no by Decline or any other way the page goes.
class PairingPrompt final : public PairingApprover {
public:
    // The server may outlive the window: a request that comes when the navigator is gone is
    // declined.
    PairingPrompt(Navigator& navigator, SnackbarNotifier* toasts);

    QCoro::Task<std::optional<PairingAnswer>> review(PairingRequest request) override;

private:
    QPointer<Navigator> navigator_;
    SnackbarNotifier* toasts_;
};

}  // namespace plovaxen
