#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace plovaxen {
class Navigator;
class SnackbarNotifier;
}  // namespace plovaxen

// The screen gallery: every component demo, dialog, sheet and screen of the interface registers a
// fixture here, which the screen-load test loads in every look and the screenshot tool renders.
//
//   PLOVAXEN_GALLERY_FIXTURE(settingsPage, {
//       .name = "SettingsPage",
//       .make = [](GalleryContext& context) {
//           auto* model = new SettingsViewModel(fakeSettings(), context.owner);
//           return GalleryScene{screenView("SettingsPage"), {{"model", QVariant::fromValue<QObject*>(model)}}};
//       }});
//
// The scene is the view under everything; a fixture of a dialog, sheet, page or toast opens it
// through the context's navigator or snackbars over a demo scene.
namespace plovaxen::testing {

struct GalleryContext {
    Navigator& navigator;
    SnackbarNotifier& snackbars;
    // Parent for the fixture's view-models and fakes: they live as long as the scene.
    QObject* owner;
};

struct GalleryScene {
    QUrl view;
    QVariantMap properties;
};

struct GalleryFixture {
    QString name;
    std::function<GalleryScene(GalleryContext&)> make;
    // The window it is shown in: wide by default; narrow layouts ask for their own size.
    QSize windowSize{800, 640};
};

int registerGalleryFixture(GalleryFixture fixture);
const std::vector<GalleryFixture>& galleryFixtures();
// The fixture of this name; a test that names none fails to load it.
GalleryFixture galleryFixture(const QString& name);

// A demo scene of the gallery's own QML (tests/support/ui/demos/<name>.qml).
QUrl galleryDemo(const QString& name);

}  // namespace plovaxen::testing

#define PLOVAXEN_GALLERY_FIXTURE(id, ...)                                                       \
    namespace {                                                                                 \
    [[maybe_unused]] const int plovaxenGalleryFixture_##id =                                    \
        ::plovaxen::testing::registerGalleryFixture(::plovaxen::testing::GalleryFixture __VA_ARGS__); \
    }
