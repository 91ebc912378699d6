// Renders every fixture of the screen gallery to PNG, in light and dark, in English, Arabic and
// Japanese: plovaxen-screenshots <folder> [fixture names...]. Run it under a display (see
// render-screens.sh, which starts a virtual X server).
#include "GallerySession.h"
#include "TaskOutcome.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"

#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The language's texts where they exist; its layout and font in any case.
void useLanguage(AppLocale locale) {
    const auto outcome = finishTask(changeLocale(locale, false));
    if (!outcome.errorText().isEmpty())
        std::fprintf(stderr, "%s: English texts (%s)\n", qPrintable(localeTag(locale)), qPrintable(outcome.errorText()));
}

}  // namespace

int main(int argc, char** argv) {
    // The same drawing on every machine, with or without a graphics driver.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: plovaxen-screenshots <folder> [fixture names...]\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QStringList only = arguments.mid(1);

    int failures = 0;
    int written = 0;
    for (const AppLocale locale : {AppLocale::en, AppLocale::ar, AppLocale::ja}) {
        useLanguage(locale);
        for (const bool dark : {false, true}) {
            const GalleryLook look{dark, locale};
            for (const GalleryFixture& fixture : galleryFixtures()) {
                if (!only.isEmpty() && !only.contains(fixture.name)) continue;
                GallerySession session(look);
                if (!session.load(fixture)) {
                    std::fprintf(stderr, "%s did not load: %s\n", qPrintable(fixture.name), qPrintable(session.error()));
                    ++failures;
                    continue;
                }
                session.window().show();
                // Focus shows as it does in the application's active window.
                session.window().requestActivate();
                // The ways in of routes and toasts play out before the picture is taken.
                wait(Navigator::exitDuration() + 350);
                const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(fixture.name, look.name()));
                if (!session.window().grabWindow().save(file)) {
                    std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
                    ++failures;
                    continue;
                }
                ++written;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(folder.absolutePath()));
    return failures == 0 ? 0 : 1;
}
