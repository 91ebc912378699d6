/*
 * Builds the interface's objects in dependency order, hands the shared ones to a QML engine, and
 * keeps the window's colour, layout direction and title in step with the theme and the root
 * view-model. The constructor prepares everything but creates no view; load() then makes RootApp
 * inside the window. Destruction runs the other way: routes, views, engine, then the remaining
 * members.
 */
#include "ui/Interface.h"

#include "core/logging/Log.h"
#include "ui/InterfaceEngine.h"
#include "ui/InterfaceServices.h"
#include "ui/bridge/CurrentTexts.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/root/RootViewModel.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeController.h"
#include "ui/toasts/SnackbarHost.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace plovaxen {

// Initialisers run in the header's member order: themeController_ needs theme_, and makeHomeModel
// receives navigator_, so both must exist first. Without a maker the home model is null.
Interface::Interface(QQuickWindow& window, InterfaceParts parts, QObject* parent)
    : QObject(parent), window_(window), theme_(std::make_unique<AppTheme>(nullptr)),
      themeController_(std::make_unique<ThemeController>(*theme_, parts.settings, parts.appearance, parts.texts)),
      navigator_(std::make_unique<Navigator>(parts.clock)),
      snackbars_(std::make_unique<SnackbarHost>(parts.snackbars, parts.clock)),
      texts_(std::make_unique<CurrentTexts>(parts.texts)),
      root_(std::make_unique<RootViewModel>(parts.commandNotices, parts.snackbars,
                                            RootViewModel::Home{parts.homeView, parts.makeHomeModel
                                                                                        ? parts.makeHomeModel(*navigator_)
                                                                                        : nullptr})),
      engine_(std::make_unique<QQmlEngine>()) {
    setUpInterfaceEngine(*engine_);
    attachInterfaceServices(*engine_, {theme_.get(), navigator_.get(), snackbars_.get(), texts_.get()});
    // A QML warning is a fault: it goes to the log like any other.
    engine_->setOutputWarningsToStandardError(false);
    connect(engine_.get(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
        const Logger log(QStringLiteral("Interface"));
        for (const QQmlError& warning : warnings) log.warning(warning.toString());
    });

    const auto followTheme = [this] {
        window_.setColor(theme_->colors().surface);
        QGuiApplication::setLayoutDirection(theme_->layoutDirection());
    };
    connect(theme_.get(), &AppTheme::changed, this, followTheme);
    // The connection delivers only later changes, so the current values are applied here once.
    followTheme();
    const auto followTitle = [this] { window_.setTitle(root_->title()); };
    connect(root_.get(), &RootViewModel::titleChanged, this, followTitle);
    followTitle();
}

Interface::~Interface() {
    // Routes awaited by flows end without a result while their views still exist.
    navigator_->closeAll();
    // Views go before the engine that evaluates them, and both before root_ and the services their
    // bindings read.
    rootItem_.reset();
    engine_.reset();
}

bool Interface::load() {
    QQmlComponent component(engine_.get(), screenView(QStringLiteral("RootApp")));
    QObject* created = component.beginCreate(engine_->rootContext());
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        // Null when creation failed, which delete accepts; otherwise a root object that is no
        // QQuickItem.
        delete created;
        Logger(QStringLiteral("Interface")).severe(QStringLiteral("The interface did not load"), component.errorString());
        return false;
    }
    // In the window before its bindings run, so that it fills the window from the first frame.
    item->setParentItem(window_.contentItem());
    // Set between beginCreate and completeCreate, so bindings already find `root` when they first
    // run.
    component.setInitialProperties(item, {{"root", QVariant::fromValue<QObject*>(root_.get())}});
    component.completeCreate();
    // setParentItem() sets only the visual parent, so ownership is kept here.
    rootItem_.reset(item);
    return true;
}

}  // namespace plovaxen
