/*
 * Puts a pairing question to the user through the navigator's confirmation sheet, as long as the
 * navigator still exists.
 */
#include "ui/screens/pairing/PairingRequestSheet.h"

#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"

namespace plovaxen {

PairingRequestSheet::PairingRequestSheet(Navigator& navigator) : navigator_(&navigator) {}

bool PairingRequestSheet::canAsk() const { return !navigator_.isNull(); }

QCoro::Task<bool> PairingRequestSheet::confirm(PairingQuestion question) {
    // False also stands for a question that was never asked; canAsk() tells the two cases apart
    // beforehand.
    if (!navigator_) co_return false;
    ConfirmSheetRequest request{std::move(question.title), std::move(question.message), std::move(question.confirmLabel),
                                question.destructive};
    auto asking = confirmInSheet(*navigator_, std::move(request));
    co_return co_await std::move(asking);
}

}  // namespace plovaxen
