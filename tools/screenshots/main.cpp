// Renders every fixture of the screen gallery to PNG, in light and dark, in English, Arabic and
// Japanese unless told otherwise:
//   plovaxen-screenshots [--languages all|<tag>,...] [--themes light|dark|both]
//                        [--list-cut-texts] <folder> [fixture names...]
// Run it under a display (see render-screens.sh, which starts a virtual X server).
#include "GallerySession.h"
#include "TaskOutcome.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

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

// Texts that lost characters: elided or cut to a line count, running past their own box without
// eliding or wrapping, or past the window's edge. A text review reads this list before the pictures.
void listCutTexts(const QQuickItem* item, const QQuickWindow& window, const QString& where) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty() && item->metaObject()->indexOfProperty("elide") >= 0) {
        const qreal contentWidth = item->property("contentWidth").toReal();
        const bool unbroken = item->property("elide").toInt() == Qt::ElideNone && item->property("wrapMode").toInt() == 0;
        const QRectF onWindow = item->mapRectToScene(QRectF(0, 0, qMin(contentWidth, item->width()), item->height()));
        const char* fault = item->property("truncated").toBool()                        ? "cut"
                            : unbroken && contentWidth > item->width() + 1              ? "runs past its box"
                            : onWindow.left() < -1 || onWindow.right() > window.width() + 1 ? "runs past the window"
                                                                                         : nullptr;
        if (fault) std::printf("%s: %s: %s\n", qPrintable(where), fault, qPrintable(text.toString().simplified()));
    }
    for (const QQuickItem* child : item->childItems()) listCutTexts(child, window, where);
}

// "all", or tags such as "de,fi,zh-Hans"; an unknown tag is an error rather than a quiet English.
std::optional<std::vector<AppLocale>> parseLanguages(const QString& value) {
    if (value == u"all") return std::vector<AppLocale>(kAppLocales.begin(), kAppLocales.end());
    std::vector<AppLocale> locales;
    for (const QString& tag : value.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<AppLocale> locale = appLocaleFromLanguageTag(tag.trimmed());
        if (!locale) {
            std::fprintf(stderr, "Unknown language %s (known: ", qPrintable(tag));
            for (const AppLocale known : kAppLocales) std::fprintf(stderr, "%s ", qPrintable(localeTag(known)));
            std::fprintf(stderr, "or all)\n");
            return std::nullopt;
        }
        locales.push_back(*locale);
    }
    if (locales.empty()) {
        std::fprintf(stderr, "--languages names no language\n");
        return std::nullopt;
    }
    return locales;
}

std::optional<std::vector<bool>> parseThemes(const QString& value) {
    if (value == u"light") return std::vector<bool>{false};
    if (value == u"dark") return std::vector<bool>{true};
    if (value == u"both") return std::vector<bool>{false, true};
    std::fprintf(stderr, "Unknown theme %s (light, dark or both)\n", qPrintable(value));
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // The same drawing on every machine, with or without a graphics driver.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption languagesOption(
        QStringLiteral("languages"), QStringLiteral("Languages to render: all, or tags joined by commas."),
        QStringLiteral("tags"), QStringLiteral("en,ar,ja"));
    const QCommandLineOption themesOption(QStringLiteral("themes"),
                                          QStringLiteral("Themes to render: light, dark or both."),
                                          QStringLiteral("themes"), QStringLiteral("both"));
    const QCommandLineOption cutTextsOption(QStringLiteral("list-cut-texts"),
                                            QStringLiteral("List texts that are elided or overflow."));
    parser.addOptions({languagesOption, themesOption, cutTextsOption});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    parser.addPositionalArgument(QStringLiteral("names"), QStringLiteral("Only these fixtures."),
                                 QStringLiteral("[fixture names...]"));
    const QStringList arguments = parser.parse(QGuiApplication::arguments()) ? parser.positionalArguments() : QStringList{};
    if (arguments.isEmpty()) {
        if (!parser.errorText().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        std::fprintf(stderr, "usage: plovaxen-screenshots [--languages all|<tag>,...] [--themes light|dark|both] "
                             "[--list-cut-texts] <folder> [fixture names...]\n");
        return 2;
    }
    const auto locales = parseLanguages(parser.value(languagesOption));
    const auto themes = parseThemes(parser.value(themesOption));
    if (!locales || !themes) return 2;
    const QDir folder(arguments.first());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QStringList only = arguments.mid(1);

    int failures = 0;
    int written = 0;
    for (const AppLocale locale : *locales) {
        useLanguage(locale);
        for (const bool dark : *themes) {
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
                if (parser.isSet(cutTextsOption))
                    listCutTexts(session.window().contentItem(), session.window(), QFileInfo(file).completeBaseName());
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
