/*
 * Joins the general start-up to a Qt Quick window. startApplicationWithWindow gives
 * startApplication a launcher that remembers the window; the launcher later builds the interface
 * in it, or shows why the start-up failed.
 */
#include "shell/interface/InterfaceEntry.h"

#include "shell/AppEntry.h"
#include "shell/interface/InterfaceStartUp.h"
#include "ui/window/StartUpFailureBox.h"

#include <QPointer>
#include <QQuickWindow>

#include <stdexcept>

namespace plovaxen {
namespace {

class WindowInterfaceLauncher final : public InterfaceLauncher {
public:
    explicit WindowInterfaceLauncher(QQuickWindow& window) : window_(&window) {}

    QCoro::Task<std::unique_ptr<ApplicationInterface>> start(AppContainer& container) override {
        // The host ends with its window; a start-up still running then has nothing to fill.
        if (!window_) throw std::runtime_error("The window closed before the interface could be shown");
        auto starting = startInterface(container, *window_);
        // Converts the RunningInterface to the base type that the launcher's task returns.
        std::unique_ptr<ApplicationInterface> running = co_await std::move(starting);
        co_return running;
    }

    // The namespace is needed: without it the name would mean this method, which would call itself
    // without end.
    void showStartUpFailure(const QString& message) override { plovaxen::showStartUpFailure(message); }

private:
    QPointer<QQuickWindow> window_;
};

}  // namespace

void startApplicationWithWindow(const QStringList& arguments, QQuickWindow& window, BinaryMessenger& messenger) {
    startApplication(arguments, messenger, std::make_shared<WindowInterfaceLauncher>(window));
}

}  // namespace plovaxen
