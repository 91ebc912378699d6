/*
 * Awaits the presenter's show and focus unless the window is unminimised, visible and focused all
 * at once.
 */
#include "net/server/WindowPresenter.h"

namespace plovaxen {

QCoro::Task<> bringWindowForward(WindowPresenter& presenter) {
    const bool alreadyInFront = !presenter.isMinimized() && presenter.isVisible() && presenter.isFocused();
    if (!alreadyInFront) co_await presenter.showAndFocusWindow();
}

}  // namespace plovaxen
