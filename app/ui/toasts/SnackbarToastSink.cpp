/*
 * Forwards toasts to the snackbar notifier; a type other than error is shown as information.
 */
#include "ui/toasts/SnackbarToastSink.h"

#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

void SnackbarToastSink::showToast(const QString& text, ToastType type) {
    snackbars_.showSnackbar(text, SnackbarPosition::bottom,
                            type == ToastType::error ? SnackbarType::error : SnackbarType::info);
}

}  // namespace plovaxen
