#pragma once

#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"
#include "ui/toasts/SnackbarEntry.h"

#include <optional>

namespace plovaxen {

// The toast on screen, for the whole process: any code may raise one, with or without a screen
// of its own; the SnackbarHost of the window shows it. There is one at a time: a new toast
// replaces the one shown.
class SnackbarNotifier : public Notifier<std::optional<SnackbarEntry>> {
public:
    static constexpr Millis kInfoDuration{4000};
    static constexpr Millis kErrorDuration{6000};

    // Shows `text` at once and returns the new toast's id. Never fails.
    int showSnackbar(const QString& text, SnackbarPosition position = SnackbarPosition::bottom,
                     SnackbarType type = SnackbarType::info);

    // Removes the toast with this id if it is still the one shown; otherwise does nothing.
    void dismiss(int id);

private:
    int nextId_ = 0;
};

struct SnackbarProvider {
    using Value = SnackbarNotifier;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

}  // namespace plovaxen
