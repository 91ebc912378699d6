#pragma once

#include "net/server/WindowPresenter.h"

#include <QPointer>

namespace plovaxen {

class WindowBackend;

// The window as the server brings it forward (a second start, a pairing request). Once the
// window services are gone it throws WindowGoneError.
class AppWindowPresenter final : public WindowPresenter {
public:
    explicit AppWindowPresenter(WindowBackend& window);

    bool isMinimized() const override;
    bool isVisible() const override;
    bool isFocused() const override;
    QCoro::Task<> showAndFocusWindow() override;

private:
    WindowBackend& window() const;

    QPointer<WindowBackend> window_;
};

}  // namespace plovaxen
