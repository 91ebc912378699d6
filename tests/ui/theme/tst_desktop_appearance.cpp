/*
 * Runs the appearance reader against a fake settings portal on a private session bus, so the real
 * desktop's settings don't reach the test through that bus. Portal and reader use separate named
 * connections, and the portal must be serving before the reader loads. After loading, changes
 * arrive as signals, so the tests wait for them instead of reading at once. Where no preference
 * comes from the portal, the application palette decides between light and dark.
 */
#include "FakeSettingsPortal.h"
#include "PrivateSessionBus.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/theme/DesktopAppearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Changes the palette of the whole application, so the effect outlasts the calling test until
// init() sets it again.
void usePalette(const QColor& window) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    QGuiApplication::setPalette(palette);
}

}  // namespace

// The desktop's light/dark preference and accent colour through its settings portal, and the
// palette where the portal states none.
class TestDesktopAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QVERIFY2(bus_.isRunning(), qPrintable(bus_.error()));
        // Starts from a light window colour, so the dark palette set by one test can't decide the
        // result of another.
        usePalette(Qt::white);
    }

    void colorSchemeFromEitherPortalVersion_data() {
        QTest::addColumn<bool>("readOneKnown");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ReadOne, prefers dark") << true << 1u << true;
        QTest::newRow("ReadOne, prefers light") << true << 2u << false;
        QTest::newRow("Read only, prefers dark") << false << 1u << true;
        // Scheme 0 states no preference, so the expected light result comes from the white window
        // colour set in init().
        QTest::newRow("no preference: the light palette") << true << 0u << false;
    }
    void colorSchemeFromEitherPortalVersion() {
        QFETCH(bool, readOneKnown);
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        FakeSettingsPortal portal;
        QVERIFY(portal.serve(bus_.connect(QStringLiteral("portal"))));
        portal.setReadOneKnown(readOneKnown);
        portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("color-scheme"), scheme);
        DesktopAppearance appearance(bus_.connect(QStringLiteral("client")), std::nullopt);
        QVERIFY(finishTask(appearance.load()).done);
        QCOMPARE(appearance.prefersDark(), dark);
    }

    void changesAreFollowed() {
        FakeSettingsPortal portal;
        QVERIFY(portal.serve(bus_.connect(QStringLiteral("portal"))));
        portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("color-scheme"), 2u);
        DesktopAppearance appearance(bus_.connect(QStringLiteral("client")), QColor(Qt::blue));
        QVERIFY(finishTask(appearance.load()).done);
        // Created after the load has finished, so changes reported while loading aren't counted.
        QSignalSpy changed(&appearance, &DesktopAppearance::changed);

        portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("color-scheme"), 1u, true);
        QTRY_VERIFY(appearance.prefersDark());
        portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("accent-color"), FakeSettingsPortal::accentColor(0, 1, 0), true);
        QTRY_COMPARE(appearance.accentColor(), std::optional<QColor>(QColor(Qt::green)));
        // Other namespaces and keys are none of the theme's business.
        portal.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2u, true);
        portal.set(FakeSettingsPortal::kAppearance, QStringLiteral("contrast"), 1u, true);
        // Nothing visible happens when a change is ignored, so there is no condition to wait for.
        // The pause gives unwanted signals time to arrive before the count is checked.
        QTest::qWait(100);
        // One change for the scheme and one for the accent colour; the two later settings must add
        // none.
        QCOMPARE(changed.size(), 2);
        QVERIFY(appearance.prefersDark());
    }

    void withoutPortalThePaletteDecides() {
        DesktopAppearance appearance(bus_.connect(QStringLiteral("client")), std::nullopt);
        QVERIFY(finishTask(appearance.load()).done);
        QCOMPARE(appearance.colorScheme(), portal::ColorSchemePreference::noPreference);
        QVERIFY(!appearance.prefersDark());
        QSignalSpy changed(&appearance, &DesktopAppearance::changed);
        // A dark grey window must turn the preference dark without another load.
        usePalette(QColor(0x20, 0x20, 0x20));
        QVERIFY(appearance.prefersDark());
        // The value is readable at once, but the signal may come later and more than once, so only
        // a first one is required.
        QTRY_VERIFY(changed.size() >= 1);
    }

private:
    // One bus serves the test functions of this object; init() checks that it is still running
    // before they use it.
    PrivateSessionBus bus_;
};

PLOVAXEN_GUI_TEST(TestDesktopAppearance)
#include "tst_desktop_appearance.moc"
