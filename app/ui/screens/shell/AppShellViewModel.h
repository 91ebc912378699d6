#pragma once

#include "ui/screens/welcome/WelcomeViewModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace plovaxen {

class HomeViewModel;

// The first page of the window: the home page, always there and running, and the welcome page
// over it until the user has finished the welcome once.
class AppShellViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the interface start-up")

    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    Q_PROPERTY(plovaxen::HomeViewModel* home READ home CONSTANT)
    // None once the welcome is done (from the start, or after finishing it).
    Q_PROPERTY(plovaxen::WelcomeViewModel* welcome READ welcome NOTIFY showWelcomeChanged)
    Q_PROPERTY(int switchDuration READ switchDuration CONSTANT)

public:
    static constexpr int kSwitchDuration = 500;

    struct Parts {
        // The stored "welcome completed"; read once, when the shell is made.
        bool welcomeCompleted = false;
        // Stores that the welcome is done; throws when it cannot be written.
        std::function<QCoro::Task<>()> storeWelcomeCompleted;
        HomeViewModel* home = nullptr;  // taken over
        // The welcome page's services; its finish is the shell's.
        std::function<WelcomeViewModel::Services()> welcomeServices;
    };

    explicit AppShellViewModel(Parts parts, QObject* parent = nullptr);
    ~AppShellViewModel() override;

    bool showWelcome() const { return welcome_ != nullptr; }
    HomeViewModel* home() const { return home_; }
    WelcomeViewModel* welcome() const { return welcome_; }
    static int switchDuration() { return kSwitchDuration; }

    // Stores that the welcome is done, then lets the welcome page fade out. A failed store
    // leaves it shown and passes the failure on.
    QCoro::Task<> finishWelcome();

Q_SIGNALS:
    void showWelcomeChanged();

private:
    std::function<QCoro::Task<>()> storeWelcomeCompleted_;
    HomeViewModel* home_;
    WelcomeViewModel* welcome_ = nullptr;
};

}  // namespace plovaxen
