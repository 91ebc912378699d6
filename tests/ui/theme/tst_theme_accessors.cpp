/*
 * Checks the figures that turn a colour scheme into what is painted: tint strength by elevation,
 * blended and derived colours, the page gradient's geometry, state layers and shadows. The tests
 * call the accessors directly and need no window. Expected derived colours are partly computed
 * with the same blending helpers, so those helpers are pinned to literal values in a test of their
 * own.
 */
#include "TestMain.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/PageGradient.h"
#include "ui/theme/SurfaceTint.h"
#include "ui/theme/ThemeMetrics.h"

#include <QtTest>

#include <numbers>

using namespace plovaxen;

// The colours and figures the screens take from the theme: the elevation tint, the derived
// colours, the page gradient and the state layers.
class TestThemeAccessors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void surfaceTintFollowsTheElevationSteps_data() {
        QTest::addColumn<qreal>("elevation");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("flat") << 0.0 << 0.0;
        QTest::newRow("below flat") << -2.0 << 0.0;
        QTest::newRow("level 1") << 1.0 << 0.05;
        QTest::newRow("cards and slides") << 3.0 << 0.08;
        // Between steps the opacity is interpolated linearly: 5 lies two thirds of the way from 3
        // to 6, so 0.08 + 2/3 · 0.03 = 0.10. Outside the steps it is held at 0 and 0.14.
        QTest::newRow("between 3 and 6") << 5.0 << 0.10;
        QTest::newRow("level 3") << 6.0 << 0.11;
        QTest::newRow("level 5") << 12.0 << 0.14;
        QTest::newRow("beyond the top") << 24.0 << 0.14;
    }
    void surfaceTintFollowsTheElevationSteps() {
        QFETCH(qreal, elevation);
        QFETCH(qreal, opacity);
        // An absolute tolerance is used because QCOMPARE would accept only an exact zero for the
        // flat rows.
        QVERIFY2(qAbs(surfaceTintOpacity(elevation) - opacity) < 1e-9, qPrintable(QString::number(surfaceTintOpacity(elevation))));
    }

    void tintBlendsWithIntegerChannels() {
        // 8 % of 0xFF3F51B5 over white: alpha 20, each channel (20·c + 235·255) / 255 cut down.
        const QColor tinted = applySurfaceTint(QColor(0xFFFFFFFF), QColor(0xFF3F51B5), 3);
        // Red is (20·63 + 235·255) / 255 = 239.9, cut to 239; rounding would give 240. Green gives
        // 241.3 and blue 249.2, cut to 241 and 249.
        QCOMPARE(tinted, QColor(239, 241, 249));
        // At elevation 0 the base colour comes back unchanged.
        QCOMPARE(applySurfaceTint(QColor(0xFF101010), QColor(0xFF3F51B5), 0), QColor(0xFF101010));
        // Over a see-through colour the result keeps some transparency.
        QCOMPARE(alphaBlend(QColor(255, 0, 0, 128), QColor(0, 0, 255, 0)), QColor(255, 0, 0, 128));
    }

    void derivedColoursOfTheCurrentScheme() {
        AppTheme theme(nullptr);
        const ThemeColors& colors = theme.colors();
        const ColorScheme& scheme = theme.theme().colors;
        QCOMPARE(colors.primary, QColor::fromRgb(scheme.primary));
        QCOMPARE(colors.mutedText, withOpacity(QColor::fromRgb(scheme.onSurface), 0.5));
        QCOMPARE(colors.tintedSurface, applySurfaceTint(colors.surface, colors.surfaceTint, 3));
        // The raised surface is tinted for elevation 5, the other tinted colours here for 3.
        QCOMPARE(colors.raisedSurface, applySurfaceTint(colors.surface, colors.surfaceTint, 5));
        QCOMPARE(colors.tintedSecondaryContainer, applySurfaceTint(colors.secondaryContainer, colors.surfaceTint, 3));
        QCOMPARE(colors.tintedSurfaceContainer, applySurfaceTint(colors.surfaceContainer, colors.surfaceTint, 3));
    }

    void schemeWithoutShadowOrTintFallsBack() {
        // Only the primary is set, so shadow and surface tint keep their defaults. Those count as
        // not given and are replaced by black and by the primary.
        ColorScheme scheme;
        scheme.primary = 0xFF123456;
        const ThemeColors colors(scheme);
        QCOMPARE(colors.shadow, QColor(Qt::black));
        QCOMPARE(colors.surfaceTint, QColor(0xFF123456));
    }

    void pageGradientTurnsWithTheReadingDirection_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<qreal>("surfaceOpacity");
        QTest::addColumn<qreal>("secondaryOpacity");
        QTest::addColumn<qreal>("layerOpacity");
        QTest::newRow("light, left to right") << false << false << 0.04 << 0.02 << 0.95;
        // Dark raises the two lower gradient opacities but lowers the layer's, from 0.95 to 0.93.
        // The primary at the first stop keeps 0.10 in both rows.
        QTest::newRow("dark, right to left") << true << true << 0.06 << 0.03 << 0.93;
    }
    void pageGradientTurnsWithTheReadingDirection() {
        QFETCH(bool, dark);
        QFETCH(bool, rightToLeft);
        QFETCH(qreal, surfaceOpacity);
        QFETCH(qreal, secondaryOpacity);
        QFETCH(qreal, layerOpacity);
        const ThemeColors colors(buildColorScheme(0xFF1565C0, dark));
        const PageGradient gradient = pageBackgroundGradient(colors, dark, rightToLeft);
        QCOMPARE(gradient.stops, (QList<qreal>{0.0, 0.32, 1.0}));
        QCOMPARE(gradient.colors, (QList<QColor>{withOpacity(colors.primary, 0.10), withOpacity(colors.surface, surfaceOpacity),
                                                 withOpacity(colors.secondary, secondaryOpacity)}));
        QCOMPARE(gradient.layerOpacity, layerOpacity);
        // π/12 is 15 degrees; the sign alone carries the reading direction.
        QCOMPARE(gradient.angle, (rightToLeft ? 1 : -1) * std::numbers::pi / 12);

        // The line from top centre to bottom centre, turned about the centre: clockwise on screen
        // (its top end moves right) in right-to-left layouts.
        const QSizeF page(400, 200);
        // On a 400 × 200 page the centre is (200, 100) and half the line is 100 long, so the start
        // lies at x = 200 ± 100 · sin 15°: about 225.9 right to left and 174.1 left to right.
        const QPointF start = gradient.start(page);
        const QPointF end = gradient.end(page);
        QCOMPARE((start + end) / 2, QPointF(200, 100));
        // Turning keeps the line as long as the page is high, so its ends no longer touch the top
        // and bottom edges.
        QVERIFY(qFuzzyCompare(QLineF(start, end).length(), 200.0));
        QCOMPARE(start.x() > 200, rightToLeft);
        QVERIFY(qFuzzyCompare(start.x(), 200 + (rightToLeft ? 1 : -1) * 100 * std::sin(std::numbers::pi / 12)));
    }

    void stateLayersTakeTheStrongestState() {
        QCOMPARE(stateLayerOpacity(false, false, false, false), 0.0);
        QCOMPARE(stateLayerOpacity(true, false, false, false), 0.08);
        // States don't add up: with 0.08 and 0.10 both active the result is 0.10, not 0.18. The
        // fourth flag outweighs the third in the same way, with 0.16.
        QCOMPARE(stateLayerOpacity(true, true, false, false), 0.10);
        QCOMPARE(stateLayerOpacity(true, false, true, false), 0.10);
        QCOMPARE(stateLayerOpacity(false, false, true, true), 0.16);
    }

    void shadowsGrowWithElevation() {
        // Elevation 0 must equal a default-constructed shadow. Above that only the growth from 1
        // to 6 is fixed, so the exact figures can be tuned without touching this test.
        QCOMPARE(elevationShadow(0), ElevationShadow{});
        const ElevationShadow low = elevationShadow(1);
        const ElevationShadow high = elevationShadow(6);
        QVERIFY(high.blur > low.blur);
        QVERIFY(high.offsetY > low.offsetY);
        QVERIFY(low.opacity > 0);
    }
};

PLOVAXEN_TEST(TestThemeAccessors)
#include "tst_theme_accessors.moc"
