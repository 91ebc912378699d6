/*
 * Compares the colour engine with a JSON file of reference results, from single colour conversions
 * up to complete light and dark schemes. The file is read once and shared; the data slots turn its
 * arrays into test rows, and the test slots recompute the values from the same inputs. Colours are
 * compared as hex text so that a failure can be read directly. Broken reference data ends the
 * whole run through qFatal instead of failing one row.
 */
#include "ui/theme/ColorScheme.h"
#include "ui/theme/Contrast.h"
#include "ui/theme/CorePalette.h"
#include "ui/theme/Hct.h"
#include "ui/theme/TonalPalette.h"

#include "TestMain.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::color;

// Every figure here is checked against tests/ui/theme/golden/reference-colors.json, made by
// tools/theme/generate-golden.mjs from the published reference engine. Colours must match
// exactly; the correlates and tones computed in floating point to 1e-9.

namespace {

// Finds the file through PLOVAXEN_SOURCE_DIR, which must therefore name the source tree when the
// test runs. If it is unset, the path starts at the file system root and the open fails. The
// qFatal calls abort the process, since no test here means anything without the data.
QJsonObject loadGolden() {
    const QString path =
        qEnvironmentVariable("PLOVAXEN_SOURCE_DIR") + QStringLiteral("/tests/ui/theme/golden/reference-colors.json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Cannot read the reference colours at %s", qPrintable(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("The reference colours at %s are not JSON: %s", qPrintable(path), qPrintable(error.errorString()));
    return document.object();
}

// The function-local static loads the file on first use and keeps it for the rest of the process,
// so the returned reference stays valid and the data slots don't parse the file again.
const QJsonObject& golden() {
    static const QJsonObject object = loadGolden();
    return object;
}

// Parses the string in base 16. A missing key yields an undefined value, whose empty string fails
// to parse, so a gap in the file aborts the run instead of passing as black.
QRgb argbOf(const QJsonValue& value) {
    bool ok = false;
    const QRgb argb = value.toString().toUInt(&ok, 16);
    if (!ok) qFatal("Not a colour in the reference file: %s", qPrintable(value.toString()));
    return argb;
}

QString hex(QRgb argb) {
    // Padding to eight digits keeps a low alpha visible: 0x000000FF stays 0x000000FF, not 0xFF.
    // The prefix is added after toUpper so that its x stays small.
    return QLatin1String("0x") + QString::number(argb, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-9 for an expected
// 0.5, 2e-7 for an expected 200. This keeps values near zero comparable. A NaN on either side
// gives false.
bool close(double actual, double expected) {
    return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

// The strings are the keys of the file's palette objects and also label failures, so they must
// match the file's spelling.
const std::array<std::pair<const char*, PaletteKind>, 6> kPalettes{{
    {"primary", PaletteKind::Primary},
    {"secondary", PaletteKind::Secondary},
    {"tertiary", PaletteKind::Tertiary},
    {"neutral", PaletteKind::Neutral},
    {"neutralVariant", PaletteKind::NeutralVariant},
    {"error", PaletteKind::Error},
}};

// The palette's tones at the reference file's tone list, as "tone=colour" lines.
QStringList tonesOf(const TonalPalette& palette) {
    // The lines carry their tone, so a failed list comparison shows which tone differs and not
    // just its index.
    QStringList out;
    for (const QJsonValue tone : golden()[QLatin1String("paletteTones")].toArray())
        out << QStringLiteral("%1=%2").arg(tone.toDouble()).arg(hex(palette.tone(tone.toDouble())));
    return out;
}

QStringList referenceTones(const QJsonArray& colours) {
    QStringList out;
    const QJsonArray tones = golden()[QLatin1String("paletteTones")].toArray();
    // Colours belong to tones by position. If the colour array is shorter than the tone list, the
    // missing element reads as undefined and argbOf aborts.
    for (qsizetype i = 0; i < tones.size(); ++i)
        out << QStringLiteral("%1=%2").arg(tones[i].toDouble()).arg(hex(argbOf(colours[i])));
    return out;
}

// Fills the table for the slots that run once per seed. A row carries the seed's complete JSON
// object, and the test slot picks the part it needs, so new reference figures need no new column.
void addSeedRows() {
    QTest::addColumn<QJsonObject>("entry");
    for (const QJsonValue seed : golden()[QLatin1String("seeds")].toArray()) {
        const QJsonObject entry = seed.toObject();
        QTest::newRow(qPrintable(entry[QLatin1String("name")].toString())) << entry;
    }
}

}  // namespace

class TestColorEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceFile() {
        QCOMPARE(golden()[QLatin1String("package")].toString(), QStringLiteral("@material/material-color-utilities"));
        QVERIFY(!golden()[QLatin1String("version")].toString().isEmpty());
        // The rows are generated from this array, so a truncated file would otherwise just run
        // fewer tests and still pass.
        QVERIFY(golden()[QLatin1String("seeds")].toArray().size() >= 30);
        QStringList roles;
        for (const ColorRole role : allColorRoles()) roles << colorRoleName(role);
        // Compares names and order: adding, renaming or moving a role in allColorRoles() needs a
        // regenerated reference file.
        QCOMPARE(golden()[QLatin1String("roles")].toVariant().toStringList(), roles);
    }

    void hctOfSeed_data() { addSeedRows(); }
    void hctOfSeed() {
        QFETCH(QJsonObject, entry);
        const QJsonObject expected = entry[QLatin1String("hct")].toObject();
        const Hct hct = Hct::fromArgb(argbOf(entry[QLatin1String("seed")]));
        // 17 significant digits identify a double exactly, so the message shows even a deviation
        // close to the tolerance.
        QVERIFY2(close(hct.hue(), expected[QLatin1String("hue")].toDouble()), qPrintable(QString::number(hct.hue(), 'g', 17)));
        QVERIFY2(close(hct.chroma(), expected[QLatin1String("chroma")].toDouble()), qPrintable(QString::number(hct.chroma(), 'g', 17)));
        QVERIFY2(close(hct.tone(), expected[QLatin1String("tone")].toDouble()), qPrintable(QString::number(hct.tone(), 'g', 17)));
        // Sends the seed's own hue, chroma and tone back through the solver. The result is
        // compared with the reference's solved colour, not with the seed, so the round trip isn't
        // required to return the seed exactly.
        QCOMPARE(hex(Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb()), hex(argbOf(expected[QLatin1String("solved")])));
    }

    // Hue, chroma and tone to sRGB across the gamut and far beyond it, where the solver has to
    // find the edge of sRGB.
    void solver_data() {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<QRgb>("expected");
        for (const QJsonValue value : golden()[QLatin1String("solver")].toArray()) {
            const QJsonObject c = value.toObject();
            const double hue = c[QLatin1String("hue")].toDouble();
            const double chroma = c[QLatin1String("chroma")].toDouble();
            const double tone = c[QLatin1String("tone")].toDouble();
            // The row name holds the coordinates, so a failing case can be found in the file by
            // its name.
            QTest::addRow("h%g c%g t%g", hue, chroma, tone) << hue << chroma << tone << argbOf(c[QLatin1String("argb")]);
        }
    }
    void solver() {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(QRgb, expected);
        QCOMPARE(hex(Hct::from(hue, chroma, tone).toArgb()), hex(expected));
    }

    // The six palettes of each seed: hue, chroma, key colour and tones (fractional ones and the
    // yellow exception at tone 99 included).
    void corePalette_data() { addSeedRows(); }
    void corePalette() {
        QFETCH(QJsonObject, entry);
        const CorePalette palettes = CorePalette::fromSeed(argbOf(entry[QLatin1String("seed")]));
        const QJsonObject expected = entry[QLatin1String("palettes")].toObject();
        // The check macros return from the slot on failure, so the first palette that differs
        // hides the ones after it.
        for (const auto& [name, kind] : kPalettes) {
            const QJsonObject reference = expected[QLatin1String(name)].toObject();
            const TonalPalette& palette = palettes[kind];
            QVERIFY2(close(palette.hue(), reference[QLatin1String("hue")].toDouble()), name);
            // For doubles QCOMPARE uses a relative tolerance of about 1e-12, stricter than
            // close(), and an expected zero is matched only by zero.
            QCOMPARE(palette.chroma(), reference[QLatin1String("chroma")].toDouble());
            // The palette's name is part of both strings because QCOMPARE takes no message of its
            // own.
            QCOMPARE(QStringLiteral("%1 key %2").arg(name, hex(palette.keyColor().toArgb())),
                     QStringLiteral("%1 key %2").arg(name, hex(argbOf(reference[QLatin1String("keyColor")]))));
            QCOMPARE(tonesOf(palette), referenceTones(reference[QLatin1String("tones")].toArray()));
        }
    }

    // A palette through the seed itself keeps the seed's own chroma.
    void seedPalette_data() { addSeedRows(); }
    void seedPalette() {
        QFETCH(QJsonObject, entry);
        const TonalPalette palette = TonalPalette::fromArgb(argbOf(entry[QLatin1String("seed")]));
        QCOMPARE(tonesOf(palette), referenceTones(entry[QLatin1String("ownPaletteTones")].toArray()));
    }

    // Gives two rows per seed, so light and dark fail separately under their own names.
    void scheme_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<bool>("isDark");
        for (const QJsonValue seed : golden()[QLatin1String("seeds")].toArray()) {
            const QJsonObject entry = seed.toObject();
            const QString name = entry[QLatin1String("name")].toString();
            QTest::addRow("%s, light", qPrintable(name)) << entry << false;
            QTest::addRow("%s, dark", qPrintable(name)) << entry << true;
        }
    }
    void scheme() {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, isDark);
        const ColorScheme scheme = buildColorScheme(argbOf(entry[QLatin1String("seed")]), isDark);
        const QJsonObject expected = entry[isDark ? QLatin1String("dark") : QLatin1String("light")].toObject();
        // Differences are collected instead of stopping at the first, since a wrong tone or
        // palette tends to shift several roles at once and the full list shows the pattern.
        QStringList mismatches;
        for (const ColorRole role : allColorRoles()) {
            const QRgb reference = argbOf(expected[colorRoleName(role)]);
            if (scheme[role] != reference)
                mismatches << QStringLiteral("%1: %2, expected %3").arg(colorRoleName(role), hex(scheme[role]), hex(reference));
        }
        QCOMPARE(mismatches.join(QLatin1String("; ")), QString());
    }

    // The rules that move a role's tone until it has its contrast against its background.
    void contrast_data() {
        QTest::addColumn<QJsonObject>("c");
        for (const QJsonValue value : golden()[QLatin1String("contrast")].toArray()) {
            const QJsonObject c = value.toObject();
            QTest::addRow("tone %g ratio %g", c[QLatin1String("tone")].toDouble(), c[QLatin1String("ratio")].toDouble()) << c;
        }
    }
    void contrast() {
        QFETCH(QJsonObject, c);
        const double tone = c[QLatin1String("tone")].toDouble();
        const double ratio = c[QLatin1String("ratio")].toDouble();
        // Returns an empty string on a match and a description otherwise. The argument serves as
        // both the JSON key and the label, so it must be spelled as in the file.
        const auto check = [&c](const char* what, double actual) {
            const double expected = c[QLatin1String(what)].toDouble();
            return close(actual, expected) ? QString()
                                           : QStringLiteral("%1 %2, expected %3").arg(what).arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17);
        };
        // The last entry measures a tone against its mirror on the 0 to 100 scale: tone 30 is
        // paired with 70, and tone 50 with itself.
        QStringList failures{check("lighter", lighterTone(tone, ratio)), check("darker", darkerTone(tone, ratio)),
                             check("foregroundTone", foregroundTone(tone, ratio)),
                             check("ratioOfTones", contrastRatioOfTones(tone, 100 - tone))};
        // Removes the matches, which are empty strings; left in, they would put separators into
        // the joined text and make it non-empty even when the four checks pass.
        failures.removeAll(QString());
        QCOMPARE(failures.join(QLatin1String("; ")), QString());
    }
};

PLOVAXEN_TEST(TestColorEngine)
#include "tst_color_engine.moc"
