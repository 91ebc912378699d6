#pragma once

#include "FakeClock.h"
#include "GalleryFixture.h"

#include "i18n/AppLocale.h"

#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace plovaxen {
class AppTheme;
class CurrentTexts;
class SnackbarHost;
}  // namespace plovaxen

namespace plovaxen::testing {

// How a fixture is shown: light or dark, and in which language (Arabic lays it out right to
// left, Japanese sets it in its font).
struct GalleryLook {
    bool dark = false;
    AppLocale locale = AppLocale::en;

    QString name() const;  // "en-light"
};

// One fixture in a window of its own, with the interface's engine and the services behind its
// singletons. Time of toasts and routes stands still (a fake clock) so that what is shown stays.
class GallerySession {
public:
    explicit GallerySession(GalleryLook look);
    ~GallerySession();

    // Makes the fixture's scene and loads it with the gallery's root around it; false with the
    // reason in error() when it does not load.
    bool load(const GalleryFixture& fixture);
    QString error() const { return error_; }

    // A view of the interface (screenView("HistoryPage")) made with `properties` in the window,
    // without the gallery's root; null after a failure, which is logged.
    std::unique_ptr<QQuickItem> make(const QUrl& view, const QVariantMap& properties);

    QQuickWindow& window() { return window_; }
    QQmlEngine& engine();
    Navigator& navigator();
    FakeClock& clock() { return clock_; }
    SnackbarNotifier& snackbars() { return *snackbars_; }

private:
    FakeClock clock_;
    std::unique_ptr<SnackbarNotifier> snackbars_;
    std::unique_ptr<AppTheme> theme_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<SnackbarHost> snackbarHost_;
    std::unique_ptr<CurrentTexts> texts_;
    QObject owner_;
    QQuickWindow window_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickItem> root_;
    QString error_;
};

}  // namespace plovaxen::testing
