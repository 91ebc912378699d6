/*
 * Runs a real ThemeController against a portal served on a private session bus and compares the
 * resulting AppTheme with colour schemes built directly in the test. Desktop values enter through
 * the portal or the start accent, user choices through the settings notifier, and the language
 * through the registry. The rig brings these up in a fixed order, since the desktop's appearance
 * is loaded before the controller is made from it. The count of cached themes shows whether a
 * change caused a build or reused an earlier one.
 */
#include "FakeSettingsPortal.h"
#include "PrivateSessionBus.h"
#include "TaskOutcome.h"
#include "TestLanguages.h"
#include "TestMain.h"

#include "core/state/Notifier.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/DesktopAppearance.h"
#include "ui/theme/SystemColors.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/ThemeController.h"
#include "ui/theme/UiFont.h"

#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The desktop, its portal and the settings a theme controller follows.
struct ThemeRig {
    // Members are destroyed in reverse order, so the controller goes before the theme, appearance,
    // settings and languages it was given, and the bus goes last.
    PrivateSessionBus bus;
    FakeSettingsPortal portal;
    TestLanguages languages;
    ValueNotifier<SettingsState> settings;
    std::unique_ptr<DesktopAppearance> appearance;
    AppTheme theme{nullptr};
    std::unique_ptr<ThemeController> controller;

    // Ends the process with qFatal on a failed set-up, because a QVERIFY in a constructor would
    // merely return and let the test run on with half a rig.
    explicit ThemeRig(std::optional<QColor> startAccent = std::nullopt, std::optional<uint> colorScheme = std::nullopt) {
        if (!bus.isRunning()) qFatal("No private session bus: %s", qPrintable(bus.error()));
        if (!portal.serve(bus.connect(QStringLiteral("portal")))) qFatal("The fake portal cannot serve");
        // Set before the client loads, so that the preference is already there when load() asks
        // for it.
        if (colorScheme) portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("color-scheme"), *colorScheme);
        appearance = std::make_unique<DesktopAppearance>(bus.connect(QStringLiteral("client")), startAccent);
        finishTask(appearance->load());
        controller = std::make_unique<ThemeController>(theme, settings, *appearance, languages.registry());
    }

    // Edits a copy and sets it once, so several fields changed together arrive as one new state.
    void setSettings(const std::function<void(SettingsState&)>& change) {
        SettingsState next = settings.state();
        change(next);
        settings.set(next);
    }
};

}  // namespace

// The theme follows the theme mode, the chosen colour, the desktop's accent colour and
// light/dark preference, and the language, rebuilding only when one of them changes.
class TestThemeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In the first two rows the portal contradicts the mode (1 prefers dark, 2 prefers light), so
    // a theme that wrongly followed the desktop would fail them.
    void themeModeAndDesktopPreferenceChooseLightOrDark_data() {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<int>("colorScheme");  // -1: the portal has none
        QTest::addColumn<bool>("dark");
        QTest::newRow("light whatever the desktop") << ThemeMode::light << 1 << false;
        QTest::newRow("dark whatever the desktop") << ThemeMode::dark << 2 << true;
        QTest::newRow("system, desktop prefers dark") << ThemeMode::system << 1 << true;
        QTest::newRow("system, desktop prefers light") << ThemeMode::system << 2 << false;
    }
    void themeModeAndDesktopPreferenceChooseLightOrDark() {
        QFETCH(ThemeMode, mode);
        QFETCH(int, colorScheme);
        QFETCH(bool, dark);
        ThemeRig rig(std::nullopt, uint(colorScheme));
        rig.setSettings([mode](SettingsState& s) { s.themeMode = mode; });
        QCOMPARE(rig.theme.isDark(), dark);
        // With neither an accent nor a chosen colour, the seed is the fallback in both
        // brightnesses.
        QCOMPARE(rig.theme.theme().colors, buildColorScheme(kFallbackSeedColor, dark));
    }

    void desktopPreferenceIsFollowedWithoutRebuilding() {
        // The settings stay untouched here, which also shows that the default mode follows the
        // desktop.
        ThemeRig rig(std::nullopt, 2);
        QVERIFY(!rig.theme.isDark());
        // Light and dark are both built at the start, so a change of brightness later just picks
        // the other one.
        QCOMPARE(rig.controller->cachedThemes(), 2);
        rig.portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("color-scheme"), 1u, true);
        // The new value travels over the bus, so it is there only after events have been
        // processed; a plain QVERIFY could look too early.
        QTRY_VERIFY(rig.theme.isDark());
        QCOMPARE(rig.controller->cachedThemes(), 2);
    }

    void switchingTheThemeModeBuildsNothingNew() {
        ThemeRig rig;
        for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light, ThemeMode::system, ThemeMode::dark})
            rig.setSettings([mode](SettingsState& s) { s.themeMode = mode; });
        // The last mode of the loop is dark, so this checks that the final switch took effect and
        // not merely that nothing was built.
        QVERIFY(rig.theme.isDark());
        QCOMPARE(rig.controller->cachedThemes(), 2);
    }

    void otherSettingsLeaveTheThemeAlone() {
        ThemeRig rig;
        // The spy catches a needless announcement and the cache count below a needless build;
        // either could happen without the other.
        QSignalSpy changed(&rig.theme, &AppTheme::changed);
        rig.setSettings([](SettingsState& s) {
            s.deviceName = QStringLiteral("Office");
            s.historyDepth = 500;
        });
        QCOMPARE(changed.size(), 0);
        QCOMPARE(rig.controller->cachedThemes(), 2);
    }

    void seedRule() {
        // The desktop's accent colour seeds both themes until a colour is chosen.
        const QColor accent(0xFF00897B);
        ThemeRig rig(accent);
        // The accent itself is not the seed: the primary colour of the light scheme derived from
        // it is.
        QCOMPARE(rig.theme.theme().colors, buildColorScheme(systemColorsOf(accent)->lightScheme.primary, false));
        rig.setSettings([](SettingsState& s) { s.primaryColor = QColor(0xFFE91E63); });
        // A chosen colour, unlike the accent, goes in as the seed unchanged, and it wins although
        // the accent is still set.
        QCOMPARE(rig.theme.theme().colors, buildColorScheme(0xFFE91E63, false));
        rig.setSettings([](SettingsState& s) { s.themeMode = ThemeMode::dark; });
        QCOMPARE(rig.theme.theme().colors, buildColorScheme(0xFFE91E63, true));
    }

    void desktopAccentChangeRebuilds() {
        ThemeRig rig;
        QCOMPARE(rig.theme.theme().colors, buildColorScheme(kFallbackSeedColor, false));
        rig.portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("accent-color"), FakeSettingsPortal::accentColor(1.0, 0.5, 0.0), true);
        // The same colour as the portal's fractions 1.0, 0.5, 0.0, taken through the same
        // derivation as in seedRule.
        const QRgb seed = systemColorsOf(QColor::fromRgbF(1.0f, 0.5f, 0.0f))->lightScheme.primary;
        QTRY_COMPARE(rig.theme.theme().colors, buildColorScheme(seed, false));
        // The portal's "no preference" (out of range) gives the fallback again.
        rig.portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("accent-color"), FakeSettingsPortal::accentColor(-1, -1, -1), true);
        QTRY_COMPARE(rig.theme.theme().colors, buildColorScheme(kFallbackSeedColor, false));
    }

    void languageChoosesFontAndDirection() {
        ThemeRig rig;
        QCOMPARE(rig.theme.fontFamily(), QString());
        QVERIFY(!rig.theme.isRightToLeft());

        rig.languages.switchTo(AppLocale::ja);
        QCOMPARE(rig.theme.fontFamily(), uiFontFamily(QStringLiteral("ja")));
        // The fonts are looked up by the number of the text style. Only the first family is
        // compared, because a QFont can list further ones to fall back on.
        QCOMPARE(rig.theme.fonts().value(int(TextStyle::BodyLarge)).value<QFont>().families().value(0),
                 QStringLiteral("Noto Sans CJK JP"));

        rig.languages.switchTo(AppLocale::ar);
        // Checked without waiting: the theme has followed the language by the time switchTo
        // returns.
        QVERIFY(rig.theme.isRightToLeft());
        QCOMPARE(rig.theme.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(rig.theme.fontFamily(), QString());
        // Back to a language built before: its themes come from the cache.
        rig.languages.switchTo(AppLocale::ja);
        // Two themes for the starting language, two for Japanese and two for Arabic make 6; the
        // return to Japanese adds none.
        QCOMPARE(rig.controller->cachedThemes(), 6);
    }
};

PLOVAXEN_GUI_TEST(TestThemeController)
#include "tst_theme_controller.moc"
