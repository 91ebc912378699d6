#pragma once

#include <QQuickWindow>

namespace plovaxen {

// The host's one top-level window, a Qt Quick window the interface fills. It is created hidden;
// the application decides when to show it. Linux has no window classes to register, so the
// window carries its fixed identity as its object name.
class HostWindow final : public QQuickWindow {
    Q_OBJECT

public:
    static constexpr auto kIdentity = "PLOVAXEN-E3958AD2-8107-4832-BF98-0F9A55A8DAF6";
    static constexpr auto kTitle = "Plovaxen";

    HostWindow();

Q_SIGNALS:
    // The native window is going away (closed or destroyed); the host ends with it.
    void nativeWindowDestroyed();

protected:
    bool event(QEvent* event) override;
};

}  // namespace plovaxen
