#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QObject;

namespace plovaxen {

class HistoryNotifier;
class Navigator;
class SnackbarNotifier;

// Whose history to clear: all of it, or one device's entries (those without a fingerprint when
// none is given), named `deviceName` in the question and the notice.
struct ClearHistoryRequest {
    bool all = true;
    std::optional<QString> fingerprint;
    std::optional<QString> deviceName;
};

// Asks before clearing, then clears and says so; nothing happens while the history is empty or
// when the user does not confirm. Throws nothing: a failure is logged and shown as an error
// toast. `owner`, when given, takes the question with it when it goes.
QCoro::Task<> clearHistoryWithConfirmation(Navigator& navigator, HistoryNotifier& history, SnackbarNotifier& toasts,
                                           ClearHistoryRequest request, QObject* owner = nullptr);

}  // namespace plovaxen
