/*
 * Keeps the gallery's fixtures in one list for the whole process, sorted by name with no name
 * twice. The registration macro fills it during static initialisation, and the lookups read it
 * afterwards.
 */
#include "GalleryFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plovaxen::testing {

namespace {

// A static inside the function is made on the first call, so a fixture can register before this
// file's own statics would have been initialised.
std::vector<GalleryFixture>& fixtures() {
    static std::vector<GalleryFixture> all;
    return all;
}

}  // namespace

int registerGalleryFixture(GalleryFixture fixture) {
    for (const GalleryFixture& known : fixtures()) {
        if (known.name == fixture.name) {
            std::fprintf(stderr, "Two gallery fixtures are named %s\n", qPrintable(fixture.name));
            std::abort();
        }
    }
    // By name, whatever order the files register in.
    const auto place = std::find_if(fixtures().begin(), fixtures().end(),
                                    [&fixture](const GalleryFixture& known) { return fixture.name < known.name; });
    // With "Home" and "Toast" known, "Menu" goes in before "Toast"; a name after all others goes
    // to the end.
    fixtures().insert(place, std::move(fixture));
    return int(fixtures().size());
}

const std::vector<GalleryFixture>& galleryFixtures() {
    return fixtures();
}

GalleryFixture galleryFixture(const QString& name) {
    const auto found = std::find_if(fixtures().begin(), fixtures().end(),
                                    [&name](const GalleryFixture& known) { return known.name == name; });
    if (found != fixtures().end()) return *found;
    // An unknown name still gives a fixture; the warning and the empty scene come when make runs.
    return GalleryFixture{name, [name](GalleryContext&) -> GalleryScene {
                              qWarning("No gallery fixture is named %s", qPrintable(name));
                              return GalleryScene{};
                          }};
}

QUrl galleryDemo(const QString& name) {
    return QUrl(QStringLiteral("qrc:/gallery/demos/%1.qml").arg(name));
}

}  // namespace plovaxen::testing
