/*
 * Follows a theme from the choice of its seed colour and font to its reuse from the cache. The
 * seed is the user's colour if there is one, else the desktop's light primary, else a fixed blue,
 * and both brightnesses are built from it. The cache hands out shared pointers, and the tests use
 * this: comparing pointers shows whether a theme was reused, comparing the pointed-to themes shows
 * whether the contents are equal.
 */
#include "ui/theme/SeedColor.h"
#include "ui/theme/ThemeCache.h"
#include "ui/theme/UiFont.h"

#include "TestMain.h"

#include <QtTest>

using namespace plovaxen;

using OptionalColor = std::optional<QRgb>;
using OptionalSystemColors = std::optional<SystemColors>;
// Test rows store their cells through Qt's metatype system, so the optional types are declared to
// it before the first addColumn() uses them.
Q_DECLARE_METATYPE(OptionalColor)
Q_DECLARE_METATYPE(OptionalSystemColors)

namespace {

// Only the light scheme is given, which is the part the seed is taken from; a dark theme uses its
// primary too.
SystemColors systemColorsOf(QRgb accent) {
    return SystemColors{.lightScheme = buildColorScheme(accent, false)};
}

}  // namespace

class TestThemeCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickSeedColor_data() {
        QTest::addColumn<OptionalColor>("primaryColor");
        QTest::addColumn<OptionalSystemColors>("systemColors");
        QTest::addColumn<QRgb>("seed");
        const SystemColors system = systemColorsOf(0xFF00897B);
        QTest::newRow("nothing set: the fallback blue") << OptionalColor{} << OptionalSystemColors{} << QRgb(0xFF1565C0);
        // The expected seed is the primary of the generated scheme, not the accent the scheme was
        // built from.
        QTest::newRow("the desktop's light primary") << OptionalColor{} << OptionalSystemColors{system}
                                                     << system.lightScheme.primary;
        QTest::newRow("the chosen colour wins over the desktop's")
            << OptionalColor{0xFFE91E63} << OptionalSystemColors{system} << QRgb(0xFFE91E63);
        QTest::newRow("the chosen colour alone") << OptionalColor{0xFF4CAF50} << OptionalSystemColors{} << QRgb(0xFF4CAF50);
    }
    void pickSeedColor() {
        QFETCH(OptionalColor, primaryColor);
        QFETCH(OptionalSystemColors, systemColors);
        QFETCH(QRgb, seed);
        // Qualified because the slot of the same name would hide the function under test.
        QCOMPARE(plovaxen::pickSeedColor(primaryColor, systemColors), seed);
        // Light and dark grow from the same seed.
        const Theme light = buildTheme(Brightness::Light, primaryColor, systemColors, QStringLiteral("en"));
        const Theme dark = buildTheme(Brightness::Dark, primaryColor, systemColors, QStringLiteral("en"));
        QCOMPARE(light.colors, buildColorScheme(seed, false));
        QCOMPARE(dark.colors, buildColorScheme(seed, true));
    }

    void fontFamily_data() {
        QTest::addColumn<QString>("localeTag");
        QTest::addColumn<QString>("family");
        QTest::newRow("Japanese") << "ja" << "Noto Sans CJK JP";
        QTest::newRow("Korean") << "ko" << "Noto Sans CJK KR";
        QTest::newRow("Simplified Chinese") << "zh-Hans" << "Noto Sans CJK SC";
        QTest::newRow("Traditional Chinese") << "zh-Hant" << "Noto Sans CJK TC";
        // An empty family means that no font is forced and the system's own is used.
        QTest::newRow("German: the system font") << "de" << "";
        QTest::newRow("Arabic: the system font") << "ar" << "";
        QTest::newRow("English: the system font") << "en" << "";
    }
    void fontFamily() {
        QFETCH(QString, localeTag);
        QFETCH(QString, family);
        QCOMPARE(uiFontFamily(localeTag), family);
        // Also checks that buildTheme() passes the language tag on to the font choice.
        QCOMPARE(buildTheme(Brightness::Light, {}, {}, localeTag).fontFamily, family);
    }

    // Rebuilding the root asks for light and dark every time; switching the theme mode or going
    // back to an earlier language must find both in the cache.
    void reusesThemes() {
        ThemeCache cache;
        const auto light = cache.buildThemeCached(Brightness::Light, {}, {}, QStringLiteral("ja"));
        const auto dark = cache.buildThemeCached(Brightness::Dark, {}, {}, QStringLiteral("ja"));
        QCOMPARE(light->fontFamily, QStringLiteral("Noto Sans CJK JP"));
        QCOMPARE(light->colors, buildColorScheme(kFallbackSeedColor, false));
        QCOMPARE(dark->colors, buildColorScheme(kFallbackSeedColor, true));
        QCOMPARE(dark->brightness, Brightness::Dark);

        const auto german = cache.buildThemeCached(Brightness::Light, {}, {}, QStringLiteral("de"));
        QCOMPARE(german->fontFamily, QString());
        QCOMPARE(german->colors, light->colors);
        // The colours are equal but the font differs, so the language must lead to a separate
        // entry.
        QVERIFY(german != light);

        // Compares pointers: an equal theme built anew would fail here.
        QCOMPARE(cache.buildThemeCached(Brightness::Light, {}, {}, QStringLiteral("ja")), light);
        QCOMPARE(cache.buildThemeCached(Brightness::Dark, {}, {}, QStringLiteral("ja")), dark);
        // Light Japanese, dark Japanese and light German; the two repeated requests added nothing.
        QCOMPARE(cache.size(), 3);
    }

    // Every input is part of the key: a change of colour or of the desktop's colours is a new
    // theme, even where the seed would come out the same.
    void keyHoldsEveryInput() {
        ThemeCache cache;
        const SystemColors system = systemColorsOf(0xFF00897B);
        const auto plain = cache.buildThemeCached(Brightness::Light, {}, {}, QStringLiteral("en"));
        // This is the colour used when nothing is set, so the theme's contents match the plain one
        // while its key differs. A cache keyed by the resulting seed would return the same pointer
        // and fail the checks below.
        const auto chosen = cache.buildThemeCached(Brightness::Light, 0xFF1565C0, {}, QStringLiteral("en"));
        const auto withSystem = cache.buildThemeCached(Brightness::Light, 0xFF1565C0, system, QStringLiteral("en"));
        QCOMPARE(*chosen, *plain);
        QCOMPARE(*withSystem, *plain);
        QVERIFY(chosen != plain);
        QVERIFY(withSystem != chosen);
        QCOMPARE(cache.size(), 3);
        QCOMPARE(cache.buildThemeCached(Brightness::Light, 0xFF1565C0, system, QStringLiteral("en")), withSystem);
    }

    // Eight keys fit; the ninth miss empties the cache before storing its theme, so the earlier
    // themes are built anew.
    void ninthMissEmptiesTheCache() {
        ThemeCache cache;
        // Holding the pointers keeps the old themes alive after the cache drops them. A rebuilt
        // theme therefore can't land at an old address, which makes the later pointer comparison
        // reliable.
        std::vector<std::shared_ptr<const Theme>> first;
        // Steps of 0x1F give eight different keys, from 0xFF000000 to 0xFF0000D9, and change only
        // the blue channel.
        for (int i = 0; i < ThemeCache::kCapacity; ++i)
            first.push_back(cache.buildThemeCached(Brightness::Light, QRgb(0xFF000000 | (i * 0x1F)), {}, QStringLiteral("en")));
        QCOMPARE(cache.size(), 8);
        // Asking again for the same keys only finds stored themes: a full cache isn't emptied
        // until a new key misses.
        for (int i = 0; i < ThemeCache::kCapacity; ++i)
            QCOMPARE(cache.buildThemeCached(Brightness::Light, QRgb(0xFF000000 | (i * 0x1F)), {}, QStringLiteral("en")), first[i]);
        QCOMPARE(cache.size(), 8);

        const auto ninth = cache.buildThemeCached(Brightness::Dark, {}, {}, QStringLiteral("en"));
        // Only the theme that caused the emptying is left.
        QCOMPARE(cache.size(), 1);
        QCOMPARE(cache.buildThemeCached(Brightness::Dark, {}, {}, QStringLiteral("en")), ninth);
        const auto rebuilt = cache.buildThemeCached(Brightness::Light, QRgb(0xFF000000), {}, QStringLiteral("en"));
        QVERIFY(rebuilt != first[0]);
        QCOMPARE(*rebuilt, *first[0]);
        // The rebuilt theme joins the ninth; after being emptied the cache fills up again as
        // before.
        QCOMPARE(cache.size(), 2);
    }
};

PLOVAXEN_TEST(TestThemeCache)
#include "tst_theme_cache.moc"
