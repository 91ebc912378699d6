#pragma once

#include "net/client/PairingConfirmation.h"

#include <QPointer>

namespace plovaxen {

class Navigator;

// Asks, in the confirmation sheet over whatever the window shows, before this device sends a
// pairing request. The client may outlive the window: once the navigator is gone nothing can be
// asked and the request goes ahead as it would without an interface.
class PairingRequestSheet final : public PairingConfirmation {
public:
    explicit PairingRequestSheet(Navigator& navigator);

    bool canAsk() const override;
    QCoro::Task<bool> confirm(PairingQuestion question) override;

private:
    QPointer<Navigator> navigator_;
};

}  // namespace plovaxen
