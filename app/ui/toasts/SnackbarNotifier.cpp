/*
 * Keeps the current toast as the notifier's state, so that showing and dismissing are both plain
 * state changes its listeners see.
 */
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

int SnackbarNotifier::showSnackbar(const QString& text, SnackbarPosition position, SnackbarType type) {
    const bool isError = type == SnackbarType::error;
    SnackbarEntry entry{
        .id = nextId_++,
        .type = type,
        .text = text,
        .icon = isError ? std::optional<IconId>(IconId::error) : std::nullopt,
        .visible = true,
        .duration = isError ? kErrorDuration : kInfoDuration,
        .position = position,
    };
    setState(std::move(entry));
    return state()->id;
}

void SnackbarNotifier::dismiss(int id) {
    // A timer or button of an already replaced toast passes an old id and changes nothing.
    if (state() && state()->id == id) setState(std::nullopt);
}

}  // namespace plovaxen
