/*
 * Sets up an engine, a theme and the services for one look, then shows views in the session's own
 * window. load() puts a fixture's scene inside the gallery's root, which the session keeps; make()
 * places a bare view and hands it to the caller. Both need what the constructor sets up.
 */
#include "GallerySession.h"

#include "i18n/Translations.h"
#include "ui/InterfaceEngine.h"
#include "ui/InterfaceServices.h"
#include "ui/bridge/CurrentTexts.h"
#include "ui/navigation/Navigator.h"
#include "ui/theme/AppTheme.h"
#include "ui/toasts/SnackbarHost.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace plovaxen::testing {

QString GalleryLook::name() const {
    return localeTag(locale) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

GallerySession::GallerySession(GalleryLook look)
    : snackbars_(std::make_unique<SnackbarNotifier>()), theme_(std::make_unique<AppTheme>(nullptr)),
      navigator_(std::make_unique<Navigator>(clock_)),
      snackbarHost_(std::make_unique<SnackbarHost>(*snackbars_, clock_)),
      texts_(std::make_unique<CurrentTexts>(translationRegistry())), engine_(std::make_unique<QQmlEngine>()) {
    // The theme comes first because the window's colour is read from it below; Arabic is the one
    // locale that passes true here.
    theme_->setTheme(std::make_shared<const Theme>(buildTheme(look.dark ? Brightness::Dark : Brightness::Light,
                                                              std::nullopt, std::nullopt, localeTag(look.locale))),
                     look.locale == AppLocale::ar);
    setUpInterfaceEngine(*engine_);
    attachInterfaceServices(*engine_, {theme_.get(), navigator_.get(), snackbarHost_.get(), texts_.get()});
    window_.setColor(theme_->colors().surface);
}

// Routes close while the engine and the services still exist, and the root's items go before the
// engine that made them.
GallerySession::~GallerySession() {
    navigator_->closeAll();
    root_.reset();
    engine_.reset();
}

QQmlEngine& GallerySession::engine() {
    return *engine_;
}

Navigator& GallerySession::navigator() {
    return *navigator_;
}

std::unique_ptr<QQuickItem> GallerySession::make(const QUrl& view, const QVariantMap& properties) {
    QQmlComponent component(engine_.get(), view);
    // The caller owns the item; setParentItem only places it in the window.
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!item) qWarning("%s", qPrintable(component.errorString()));
    else item->setParentItem(window_.contentItem());
    return item;
}

bool GallerySession::load(const GalleryFixture& fixture) {
    window_.resize(fixture.windowSize);
    GalleryContext context{*navigator_, *snackbars_, &owner_};
    const GalleryScene scene = fixture.make(context);

    QQmlComponent component(engine_.get(), galleryDemo(QStringLiteral("GalleryRoot")));
    // Creation is split so that the item is already in the window and has its scene properties
    // when completeCreate() finishes the bindings and runs the completion handlers.
    QObject* created = component.beginCreate(engine_->rootContext());
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        delete created;
        error_ = component.errorString();
        return false;
    }
    item->setParentItem(window_.contentItem());
    component.setInitialProperties(item, {{"sceneView", scene.view}, {"sceneProperties", scene.properties}});
    component.completeCreate();
    root_.reset(item);
    return true;
}

}  // namespace plovaxen::testing
