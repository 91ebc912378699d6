/*
 * Puts text on the clipboard and confirms it with a toast, optionally closing the route the copy
 * came from.
 */
#include "ui/toasts/CopyTextWithNotice.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace plovaxen {

void copyTextWithNotice(const QString& text, SnackbarNotifier& snackbars, Navigator& navigator, int routeId) {
    QGuiApplication::clipboard()->setText(text);
    // The copy above stands even when the route has gone in the meantime; only the toast and the
    // closing are skipped.
    if (!navigator.isOpen(routeId)) return;
    snackbars.showSnackbar(currentTranslations().common().copiedToClipboard());
    navigator.closeDialog(routeId);
}

void copyTextWithNotice(const QString& text, SnackbarNotifier& snackbars) {
    QGuiApplication::clipboard()->setText(text);
    snackbars.showSnackbar(currentTranslations().common().copiedToClipboard());
}

}  // namespace plovaxen
