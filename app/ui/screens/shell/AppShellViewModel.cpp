/*
 * Puts a welcome page over the home page when the welcome is not yet completed, and drops it once
 * finishing has been stored. The welcome page's finish comes back here through onFinished, so both
 * view-models share one path: store, clear the pointer, then signal.
 */
#include "ui/screens/shell/AppShellViewModel.h"

#include "ui/screens/home/HomeViewModel.h"

#include <QPointer>

namespace plovaxen {

AppShellViewModel::AppShellViewModel(Parts parts, QObject* parent)
    : QObject(parent), storeWelcomeCompleted_(std::move(parts.storeWelcomeCompleted)), home_(parts.home) {
    // A home that already has a parent stays with that owner.
    if (home_ && !home_->parent()) home_->setParent(this);
    if (!parts.welcomeCompleted && parts.welcomeServices) {
        WelcomeViewModel::Services services = parts.welcomeServices();
        services.onFinished = [this] { return finishWelcome(); };
        welcome_ = new WelcomeViewModel(std::move(services), this);
    }
}

AppShellViewModel::~AppShellViewModel() = default;

QCoro::Task<> AppShellViewModel::finishWelcome() {
    QPointer self(this);
    if (storeWelcomeCompleted_) {
        auto storing = storeWelcomeCompleted_();
        co_await std::move(storing);
        // The shell may be destroyed while the store is awaited, so no member is touched before
        // this check.
        if (!self) co_return;
    }
    if (!welcome_) co_return;
    // The page fades out over the switch and keeps its view-model, which stays with the shell.
    welcome_ = nullptr;
    Q_EMIT showWelcomeChanged();
}

}  // namespace plovaxen
