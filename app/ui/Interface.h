#pragma once

#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"

#include <QObject>
#include <QUrl>

#include <functional>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace plovaxen {

class AppTheme;
class Clock;
class CommandNoticeNotifier;
class CurrentTexts;
class DesktopAppearance;
class Navigator;
class RootViewModel;
class SnackbarHost;
class SnackbarNotifier;
class ThemeController;
class TranslationRegistry;

// What the interface is made from; the shell takes each from the state container.
struct InterfaceParts {
    Notifier<SettingsState>& settings;
    SnackbarNotifier& snackbars;
    CommandNoticeNotifier& commandNotices;
    Clock& clock;
    DesktopAppearance& appearance;  // loaded
    TranslationRegistry& texts;
    // What the window shows below the routes (the application shell) and the maker of its
    // view-model, which gets the interface's navigator; the interface takes the model over.
    QUrl homeView;
    std::function<QObject*(Navigator& navigator)> makeHomeModel;
};

// The whole interface in one window: its QML engine, the services behind the QML singletons,
// the theme that follows settings, desktop and language, and RootApp as the window's content.
class Interface : public QObject {
    Q_OBJECT

public:
    Interface(QQuickWindow& window, InterfaceParts parts, QObject* parent = nullptr);
    ~Interface() override;

    // Creates RootApp in the window (shown or not); false, with the errors logged, when the
    // views do not load.
    bool load();

    Navigator& navigator() { return *navigator_; }
    AppTheme& theme() { return *theme_; }
    QQmlEngine& engine() { return *engine_; }

private:
    QQuickWindow& window_;
    std::unique_ptr<AppTheme> theme_;
    std::unique_ptr<ThemeController> themeController_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<SnackbarHost> snackbars_;
    std::unique_ptr<CurrentTexts> texts_;
    std::unique_ptr<RootViewModel> root_;
    // Declared last: it goes first, before the services its views use.
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickItem> rootItem_;
};

}  // namespace plovaxen
