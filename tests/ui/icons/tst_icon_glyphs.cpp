/*
 * Checks the icon tables against what is really installed and bundled. An icon is either a font
 * glyph, compared with the code points in its font package's style sheet and then with the font
 * itself, or a drawn image loaded from the resources. The data functions split the ids between
 * those two tests with isFontGlyph(), so an id lands in exactly one. Other tests guard against
 * pictures shared by accident and check that the application and tray images exist in the listed
 * sizes.
 */
#include "ui/theme/icons/ApplicationImages.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"

#include "TestMain.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <set>

using namespace plovaxen;

namespace {

// Ids that show the same picture on purpose; any other two ids sharing one is a slip.
const QList<QStringList> intendedShares = {
    {"settings", "tabSettingsSelected"},
    {"info", "tabAbout"},
    {"saveHistory", "tabHistory", "welcomeHistory"},
    {"devicePlaceholder", "tabDevices"},
    {"deviceTypeHidden", "hideUnpaired"},
};

// Any source other than standardFont gets the second path, so a third font would need a branch of
// its own here.
QString stylesheetOf(IconSource font) {
    return font == IconSource::standardFont
        ? QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss")
        : QStringLiteral("/usr/share/fonts-materialdesignicons-webfont/scss/_variables.scss");
}

// The glyph names and code points a font's package lists in its style sheet.
QHash<QString, char32_t> packageCodePoints(IconSource font) {
    // Lives as long as the process, because fontGlyphExists() asks once per font icon and would
    // otherwise parse the same sheet again for each.
    static QHash<IconSource, QHash<QString, char32_t>> cache;
    if (!cache.contains(font)) {
        QFile sheet(stylesheetOf(font));
        // This function returns a value, so QVERIFY cannot be used in it. qFatal ends the whole
        // run and names the package to install.
        if (!sheet.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s (%s); install %s", qPrintable(sheet.fileName()),
                   qPrintable(sheet.errorString()), qPrintable(iconFont(font).package));
        // Matches entries such as "play": f40a, capturing the name and the hexadecimal digits; the
        // second capture is read in base 16, giving 0xf40a.
        static const QRegularExpression entry(QStringLiteral("\"([a-z0-9_-]+)\":\\s*([0-9a-fA-F]+)"));
        // The cache entry is created only after the sheet has opened, and the loop fills it
        // through this reference.
        QHash<QString, char32_t>& names = cache[font];
        for (const auto& match : entry.globalMatch(QString::fromUtf8(sheet.readAll())))
            names.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    return cache.value(font);
}

// Names a picture so that two ids showing the same one get the same text.
QString describe(const IconGlyph& glyph) {
    if (!glyph.isFontGlyph())
        return glyph.name;
    // The family is part of the text because two fonts can give one code point to different
    // pictures. The number is padded to four hexadecimal digits, so 0x2a reads U+002a.
    return QStringLiteral("%1 U+%2").arg(glyph.fontFamily()).arg(uint(glyph.codePoint), 4, 16, QLatin1Char('0'));
}

}  // namespace

class TestIconGlyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconFontsAreInstalled() {
        const QStringList missing = missingIconFonts();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void everyIdResolvesByItsName() {
        const QList<IconId> ids = allIconIds();
        // Equal sizes prove that no two ids share a name, since a repeated name would overwrite
        // its entry in the lookup.
        QCOMPARE(iconGlyphsByName().size(), ids.size());
        for (IconId id : ids) {
            const IconGlyph glyph = iconGlyph(id);
            QVERIFY2(!glyph.name.isEmpty(), qPrintable(iconName(id)));
            QCOMPARE(iconGlyphsByName().value(iconName(id)), glyph);
            if (glyph.isFontGlyph()) {
                QVERIFY(!glyph.fontFamily().isEmpty());
                // Compared as UCS-4, because a code point above U+FFFF takes two UTF-16 units in a
                // QString but must still count as one character.
                QCOMPARE(glyph.text().toUcs4(), QList<uint>{glyph.codePoint});
                QVERIFY(glyph.url().isEmpty());
            } else {
                QCOMPARE(glyph.codePoint, char32_t(0));
                QCOMPARE(glyph.url(), QUrl(QStringLiteral("qrc:/icons/") + glyph.name));
            }
        }
    }

    void fontGlyphExists_data() {
        QTest::addColumn<IconId>("id");
        for (IconId id : allIconIds()) {
            if (iconGlyph(id).isFontGlyph())
                QTest::newRow(qPrintable(iconName(id))) << id;
        }
    }

    // The code point must be the one the installed package gives the glyph's name, and the font
    // fontconfig finds under the family must draw it.
    void fontGlyphExists() {
        QFETCH(IconId, id);
        const IconGlyph glyph = iconGlyph(id);
        const QHash<QString, char32_t> names = packageCodePoints(glyph.source);
        QVERIFY2(names.contains(glyph.name),
                 qPrintable(QStringLiteral("%1 lists no glyph named %2").arg(stylesheetOf(glyph.source), glyph.name)));
        QCOMPARE(glyph.codePoint, names.value(glyph.name));

        QFont font(glyph.fontFamily());
        font.setPixelSize(24);
        const QRawFont raw = QRawFont::fromFont(font);
        // Font matching silently substitutes another font when the family is absent, so the name
        // of the font actually loaded is compared first.
        QCOMPARE(raw.familyName(), glyph.fontFamily());
        QVERIFY2(raw.supportsCharacter(glyph.codePoint), qPrintable(describe(glyph)));
        const QList<quint32> indexes = raw.glyphIndexesForString(glyph.text());
        QCOMPARE(indexes.size(), 1);
        // A font can map a character to a glyph without an outline, which would show as blank.
        QVERIFY2(!raw.pathForGlyph(indexes.first()).isEmpty(), qPrintable(describe(glyph)));
    }

    void drawnGlyphLoads_data() {
        QTest::addColumn<IconId>("id");
        for (IconId id : allIconIds()) {
            if (!iconGlyph(id).isFontGlyph())
                QTest::newRow(qPrintable(iconName(id))) << id;
        }
    }

    // Drawn glyphs sit on the fonts' 24 × 24 grid in one colour, so views can tint them like text.
    void drawnGlyphLoads() {
        QFETCH(IconId, id);
        QImageReader reader(iconGlyph(id).resourcePath());
        QCOMPARE(reader.size(), QSize(24, 24));
        // In ARGB32 the colour is not multiplied by alpha, so half-transparent edge pixels keep
        // their true colour for the test below. A failed read stays a null image through the
        // conversion and is caught next.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // The colour of a fully transparent pixel cannot be seen, so it is not checked.
                // Any other pixel must be pure black, with just its alpha free to vary.
                if (qAlpha(pixel) == 0)
                    continue;
                ++covered;
                QVERIFY2((pixel & RGB_MASK) == 0, qPrintable(QStringLiteral("pixel %1,%2 is coloured").arg(x).arg(y)));
            }
        }
        // More than 24 of the 576 pixels must be covered, so an empty or nearly empty drawing
        // fails.
        QVERIFY(covered > 24);
    }

    void onlyIntendedIdsShareAPicture() {
        QHash<QString, QStringList> idsByPicture;
        for (IconId id : allIconIds())
            idsByPicture[describe(iconGlyph(id))].append(iconName(id));
        QList<QStringList> shares;
        for (QStringList ids : std::as_const(idsByPicture)) {
            if (ids.size() < 2)
                continue;
            // The groups are compared as ordered lists, so the ids in an intendedShares entry must
            // be written in sorted order to match.
            ids.sort();
            shares.append(ids);
        }
        for (const QStringList& share : std::as_const(shares))
            QVERIFY2(intendedShares.contains(share), qPrintable(share.join(QStringLiteral(", ")) + " share a picture"));
        // The reverse check: an entry whose ids have since been given different pictures must be
        // taken out of the list.
        for (const QStringList& share : intendedShares)
            QVERIFY2(shares.contains(share), qPrintable(share.join(QStringLiteral(", ")) + " no longer share a picture"));
    }

    void everyDeviceTypeHasAnIconOfItsOwn() {
        using DeviceTypes = boost::describe::describe_enumerators<DeviceType>;
        std::set<IconId> icons;
        // The enumerators come from Boost.Describe, so a new device type is covered without
        // touching this test. The set drops repeats, and its size matches the count only if no two
        // types share an icon.
        boost::mp11::mp_for_each<DeviceTypes>([&](auto member) { icons.insert(deviceTypeIcon(member.value)); });
        QCOMPARE(icons.size(), boost::mp11::mp_size<DeviceTypes>::value);
    }

    void applicationImagesLoad_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        for (int size : applicationIconSizes)
            QTest::addRow("app %d", size) << applicationIconPath(size) << size;
        for (int size : trayIconSizes)
            QTest::addRow("tray %d", size) << trayIconPath(size) << size;
    }

    void applicationImagesLoad() {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage image(path);
        // An image that fails to load has size 0 × 0, so this also catches a missing file.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The corners stay clear around the rounded tile.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    void iconsOfferEveryRenderedSize() {
        const auto sides = [](const QIcon& icon) {
            QList<int> sides;
            for (const QSize& size : icon.availableSizes())
                sides.append(size.width());
            // Sorted because QIcon's order of sizes is not relied on; the two size arrays must
            // therefore be in ascending order.
            std::sort(sides.begin(), sides.end());
            return sides;
        };
        QCOMPARE(sides(applicationIcon()), QList<int>(std::begin(applicationIconSizes), std::end(applicationIconSizes)));
        QCOMPARE(sides(trayIcon()), QList<int>(std::begin(trayIconSizes), std::end(trayIconSizes)));
    }
};

// Fonts and icons need a QGuiApplication, so this uses the GUI form of the macro.
PLOVAXEN_GUI_TEST(TestIconGlyphs)
#include "tst_icon_glyphs.moc"
