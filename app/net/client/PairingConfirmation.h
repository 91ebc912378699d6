#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace plovaxen {

// The texts of the sheet that asks before a pairing request goes out.
struct PairingQuestion {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = false;

    bool operator==(const PairingQuestion&) const = default;
};

// Asks the user whether to send a pairing request. The interface provides it.
class PairingConfirmation {
public:
    virtual ~PairingConfirmation() = default;

    // Whether a sheet can be shown now; without one the request goes ahead unasked.
    virtual bool canAsk() const = 0;

    // Shows the sheet; true only when the user confirmed, false when it was dismissed.
    virtual QCoro::Task<bool> confirm(PairingQuestion prompt) = 0;
};

}  // namespace plovaxen
