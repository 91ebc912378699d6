#pragma once

#include "core/channel/MethodChannel.h"
#include "ui/window/WindowBackend.h"

#include <QPointer>
#include <QWindow>

namespace plovaxen {

// The window services' view of the host's QWindow (the top-level QQuickWindow): its state and
// geometry from Qt, the displays from QScreen, centring and the top-most test from the host
// over its method channel. A window that is gone makes every operation throw WindowGoneError.
class QtWindowBackend final : public WindowBackend {
    Q_OBJECT

public:
    QtWindowBackend(QWindow& window, BinaryMessenger& hostMessenger);
    ~QtWindowBackend() override;

    bool isVisible() const override;
    bool isMinimized() const override;
    bool isFocused() const override;
    void show() override;
    void hide() override;
    void minimize() override;
    void restore() override;
    void activate() override;
    bool canPlace() const override;
    QPoint position() const override;
    QSize size() const override;
    void move(QPoint position) override;
    void resize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void setDarkFrame(bool dark) override;
    void setPreventClose(bool on) override;
    void destroy() override;
    QList<DisplayArea> displays() const override;
    QCoro::Task<> centerWindow() override;
    QCoro::Task<bool> isAppWindowOnTop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& window() const;

    QPointer<QWindow> window_;
    MethodChannel host_;
    bool preventClose_ = false;
    std::optional<bool> darkFrame_;
};

}  // namespace plovaxen
