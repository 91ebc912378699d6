#include "CaughtWarnings.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "SettingsScreenWorld.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "core/networklog/NetworkLogNotifier.h"
#include "ui/dialogs/colors/ColorsViewModel.h"
#include "ui/dialogs/network/NetworkSettingsViewModel.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace settingsscreenstest {

const QString kPortField = QStringLiteral("#port (e.g. 41286)");
const QString kGroupField = QStringLiteral("IP[:port] (e.g. 224.0.0.192)");

enum class Page { settings, networkLog };

// A settings screen on screen over a settings store of its own: the embedded settings page (and
// over it what `open` shows) or the network log page.
struct Screen {
    GallerySession session{{}};
    SceneDriver driver{session.window()};
    SettingsScreenWorld* world = nullptr;

    explicit Screen(std::function<void(GalleryContext&, SettingsScreenWorld&)> open = {}, Page page = Page::settings) {
        const bool loaded = session.load({.name = QStringLiteral("settings"),
                                          .make = [this, open, page](GalleryContext& context) {
                                              world = new SettingsScreenWorld(context.owner);
                                              if (open) open(context, *world);
                                              QObject* model = page == Page::settings
                                                                   ? static_cast<QObject*>(settingsPage(context, *world, false))
                                                                   : networkLogPage(context, *world);
                                              const QString view = page == Page::settings ? QStringLiteral("SettingsPage")
                                                                                          : QStringLiteral("NetworkLogPage");
                                              return GalleryScene{screenView(view),
                                                                  {{"model", QVariant::fromValue(model)}}};
                                          },
                                          .windowSize = {800, 760}});
        if (!loaded) qWarning("%s", qPrintable(session.error()));
        session.window().show();
        session.window().requestActivate();
    }

    bool active() { return QTest::qWaitForWindowActive(&session.window()); }

    // A row that switches something, whichever role it speaks as (the row, not the switch drawn in it).
    QQuickItem* switchRow(const QString& name) {
        QQuickItem* row = driver.find(QAccessible::CheckBox, name);
        return row ? row : driver.find(QAccessible::Button, name);
    }

    // Empties the field and types `text` into it.
    void retype(QQuickItem* field, const QString& text) {
        driver.click(field);
        driver.key(Qt::Key_A, Qt::ControlModifier);
        driver.key(Qt::Key_Backspace);
        driver.type(text);
    }
};

}  // namespace settingsscreenstest

using namespace settingsscreenstest;

// The settings page and its dialogs on screen, used as a person does.
class TestSettingsScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Enter in an emptied port field saves, and an empty port is the default port.
    void enterInAnEmptyPortFieldSavesTheDefaultPort() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(screen.active());
        screen.world->settings.setPort(9000);
        auto saved = startTask(editNetworkSettings(screen.session.navigator(), screen.world->settings,
                                                   screen.session.snackbars(), nullptr));
        QTRY_VERIFY(screen.driver.find(QAccessible::EditableText, kPortField));
        screen.retype(screen.driver.find(QAccessible::EditableText, kPortField), QString());
        screen.driver.key(Qt::Key_Return);
        QTRY_VERIFY(saved->done);
        QCOMPARE(saved->value, std::optional<std::optional<int>>(41286));
        QCOMPARE(screen.world->settings.state().port, 41286);
        warnings.verifyNone();
    }

    // A group that is no multicast group is refused while multicast is on; switched off, the
    // group is not looked at: the error goes, OK saves and the stored group stays.
    void aBadGroupHoldsUpTheSaveOnlyWhileMulticastIsOn() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(screen.active());
        auto saved = startTask(editNetworkSettings(screen.session.navigator(), screen.world->settings,
                                                   screen.session.snackbars(), nullptr));
        QTRY_VERIFY(screen.driver.find(QAccessible::EditableText, kGroupField));
        QQuickItem* group = screen.driver.find(QAccessible::EditableText, kGroupField);
        screen.retype(group, QStringLiteral("192.168.0.255"));
        screen.driver.click(screen.driver.find(QAccessible::Button, QStringLiteral("OK")));
        QTRY_VERIFY(!group->property("errorText").toString().isEmpty());
        QVERIFY(!saved->done);

        screen.driver.click(screen.switchRow(QStringLiteral("Multicast Discovery")));
        QTRY_VERIFY(group->property("errorText").toString().isEmpty());
        QVERIFY(!group->isEnabled());
        screen.driver.click(screen.driver.find(QAccessible::Button, QStringLiteral("OK")));
        QTRY_VERIFY(saved->done);
        QCOMPARE(screen.world->settings.state().multicastGroup, QStringLiteral("224.0.0.192"));
        QCOMPARE(screen.world->settings.state().multicastPort, std::optional<int>(5000));
        QVERIFY(!screen.world->settings.state().multicastScan);
        warnings.verifyNone();
    }

    // A colour code applies as soon as it is whole, without Enter; a part of one waits quietly.
    void aTypedColourCodeAppliesAtOnce() {
        CaughtWarnings warnings;
        Screen screen([](GalleryContext& context, SettingsScreenWorld& world) {
            editColors(context.navigator, world.settings, context.snackbars, std::nullopt, context.owner);
        });
        QVERIFY(screen.active());
        QTRY_VERIFY(screen.driver.find(QAccessible::EditableText, QStringLiteral("Color code")));
        QQuickItem* code = screen.driver.find(QAccessible::EditableText, QStringLiteral("Color code"));
        screen.retype(code, QStringLiteral("#00ff7"));
        QCOMPARE(screen.world->settings.state().primaryColor, std::optional<QColor>(QColor::fromRgb(0x00897B)));
        QVERIFY(code->property("errorText").toString().isEmpty());
        screen.driver.type(QStringLiteral("f"));
        QTRY_COMPARE(screen.world->settings.state().primaryColor, std::optional<QColor>(QColor::fromRgb(0x00FF7F)));
        QTRY_COMPARE(code->property("text").toString(), QStringLiteral("#00FF7F"));
        warnings.verifyNone();
    }

    // "Clear now" is red as a whole, its title as much as its icon.
    void clearNowIsRedAllOver() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.session.window()));
        QTRY_VERIFY(screen.driver.findNamed(QStringLiteral("Clear now")));
        QQuickItem* row = screen.driver.findNamed(QStringLiteral("Clear now"));
        QQuickItem* title = nullptr;
        for (QQuickItem* text : row->findChildren<QQuickItem*>())
            if (text->property("text").toString() == QStringLiteral("Clear now")) title = text;
        QVERIFY(title);
        QCOMPARE(title->property("color").value<QColor>(), row->property("iconColor").value<QColor>());
        QQuickItem* plain = screen.driver.findNamed(QStringLiteral("Number of saved items"));
        QVERIFY(plain);
        QVERIFY(row->property("iconColor").value<QColor>() != plain->property("iconColor").value<QColor>());
        warnings.verifyNone();
    }

    // The theme reads as one radio group of its three modes, the stored one checked; an arrow
    // key chooses the next mode, which is stored and then read as the checked one.
    void theThemeReadsAsARadioGroup() {
        CaughtWarnings warnings;
        Screen screen;
        QVERIFY(screen.active());
        QTRY_COMPARE(screen.driver.names(QAccessible::RadioButton), (QStringList{"Light", "System", "Dark"}));
        const auto checked = [&screen] {
            QStringList names;
            for (QQuickItem* item : screen.driver.findAll(QAccessible::RadioButton))
                if (SceneDriver::isChecked(item)) names << SceneDriver::nameOf(item);
            return names;
        };
        QCOMPARE(checked(), QStringList{"System"});
        screen.driver.find(QAccessible::RadioButton, QStringLiteral("System"))->forceActiveFocus(Qt::TabFocusReason);
        screen.driver.key(Qt::Key_Right);
        QTRY_COMPARE(screen.world->settings.state().themeMode, ThemeMode::dark);
        QTRY_COMPARE(checked(), QStringList{"Dark"});
        QCOMPARE(screen.driver.focusedName(), QStringLiteral("Dark"));
        warnings.verifyNone();
    }

    // A new line of the network log adds its row; the rows already shown stay as they are.
    void aNewLogLineAddsARowAndLeavesTheOthers() {
        CaughtWarnings warnings;
        Screen screen({}, Page::networkLog);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.session.window()));
        const QString shownLine = QStringLiteral("[UDP] Announced to 224.0.0.192:5000");
        QTRY_VERIFY(screen.driver.find(QAccessible::StaticText, shownLine));
        QQuickItem* before = screen.driver.find(QAccessible::StaticText, shownLine);
        const int rows = screen.driver.findAll(QAccessible::StaticText).size();

        screen.world->log.append(QStringLiteral("[TCP] Volume up from 192.168.178.31"));
        QTRY_VERIFY(screen.driver.find(QAccessible::StaticText, QStringLiteral("[TCP] Volume up from 192.168.178.31")));
        QCOMPARE(screen.driver.find(QAccessible::StaticText, shownLine), before);
        QCOMPARE(screen.driver.findAll(QAccessible::StaticText).size(), rows + 2);  // its time and its text
        warnings.verifyNone();
    }

    // A full log, whose oldest lines have gone, scrolls from the keyboard to its newest line and
    // back to its oldest: the list makes only the rows in sight, and they are the right ones.
    void theKeysScrollAFullLogToBothEnds() {
        CaughtWarnings warnings;
        Screen screen({}, Page::networkLog);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.session.window()));
        const int lines = int(NetworkLogNotifier::capacity) + 40;
        for (int i = 0; i < lines; ++i) screen.world->log.append(QStringLiteral("[TCP] Line %1").arg(i));
        QQuickItem* list = screen.driver.findType(QStringLiteral("NetworkLogList"));
        QVERIFY(list);
        const auto inSight = [&](const QString& text) {
            QQuickItem* item = screen.driver.find(QAccessible::StaticText, text);
            if (!item) return false;
            const qreal top = item->mapToItem(list, QPointF(0, 0)).y();
            return top >= 0 && top + item->height() <= list->height();
        };
        const QString oldest = QStringLiteral("[TCP] Line 40");
        const QString newest = QStringLiteral("[TCP] Line %1").arg(lines - 1);
        QTRY_VERIFY(inSight(oldest));
        QVERIFY(!inSight(newest));

        list->forceActiveFocus();
        screen.driver.key(Qt::Key_End);
        QTRY_VERIFY(inSight(newest));
        QVERIFY(!inSight(oldest));
        screen.driver.key(Qt::Key_Home);
        QTRY_VERIFY(inSight(oldest));
        QVERIFY(!inSight(newest));
        warnings.verifyNone();
    }
};

PLOVAXEN_GUI_TEST(TestSettingsScreens, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_settings_screens.moc"
