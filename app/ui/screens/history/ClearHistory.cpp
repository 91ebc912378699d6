/*
 * Clears the history, whole or for one device, once the user has agreed to it. The coroutine picks
 * the question's text, suspends while the dialog is open, then removes the entries and reports the
 * outcome in a toast.
 */
#include "ui/screens/history/ClearHistory.h"

#include "core/history/HistoryNotifier.h"
#include "core/logging/Log.h"
#include "i18n/Translations.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

QCoro::Task<> clearHistoryWithConfirmation(Navigator& navigator, HistoryNotifier& history, SnackbarNotifier& toasts,
                                           ClearHistoryRequest request, QObject* owner) {
    if (history.state().isEmpty()) co_return;
    const auto& texts = currentTranslations();
    // Falls back from the device's name to its fingerprint, and to an empty text when neither is
    // given.
    const QString name = request.deviceName.value_or(request.fingerprint.value_or(QString()));
    const QString title = request.all ? texts.confirm().clearHistory() : texts.confirm().clearHistoryFor(name);
    try {
        auto asking = confirm(navigator, title, texts.confirm().cannotBeUndone(), Confirmation::destructive, owner);
        const std::optional<bool> answer = co_await std::move(asking);
        // Covers a plain no as well as a dialog that went away without an answer.
        if (answer != true) co_return;
        if (request.all) {
            history.clearAll();
            // Translations are fetched again here because the language may have changed while the
            // question was open.
            toasts.showSnackbar(currentTranslations().history().cleared().all());
        } else {
            // Two empty optionals compare equal, so a request without a fingerprint removes
            // exactly the entries that have none.
            history.removeWhere(
                [fingerprint = request.fingerprint](const MediaHistoryEntry& entry) { return entry.fingerprint == fingerprint; });
            toasts.showSnackbar(currentTranslations().history().cleared().forDevice(name));
        }
    } catch (const std::exception& error) {
        Logger(QStringLiteral("History")).warning(QStringLiteral("Clearing the history failed"), QString::fromUtf8(error.what()));
        toasts.showSnackbar(QString::fromUtf8(error.what()), SnackbarPosition::bottom, SnackbarType::error);
    }
}

}  // namespace plovaxen
