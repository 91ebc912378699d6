#pragma once

#include "net/client/ToastSink.h"

namespace plovaxen {

class SnackbarNotifier;

// The network layer's toasts (pairing and command outcomes), shown at the bottom.
class SnackbarToastSink final : public ToastSink {
public:
    explicit SnackbarToastSink(SnackbarNotifier& snackbars) : snackbars_(snackbars) {}
    void showToast(const QString& text, ToastType type) override;

private:
    SnackbarNotifier& snackbars_;
};

}  // namespace plovaxen
