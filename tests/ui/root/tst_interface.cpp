/*
 * Loads the whole interface into a real QQuickWindow and checks how it reacts to state and keys.
 * InterfaceRig supplies the settings, notices, clock and home model, and each test builds its own
 * rig. Changes go in through the notifiers or as key presses; results are read from the window,
 * the theme, the snackbars or the navigator. Tests that need QML call load() first, and the
 * keyboard tests also wait for the window to become active, as focus and shortcuts depend on it.
 */
#include "CaughtWarnings.h"
#include "FrameFakes.h"
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestLanguages.h"
#include "TestMain.h"

#include "core/notices/CommandNoticeNotifier.h"
#include "core/state/Notifier.h"
#include "i18n/Translations.h"
#include "ui/Interface.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/DesktopAppearance.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The interface in a window of its own, over fake state and without a desktop portal.
struct InterfaceRig {
    // The interface is given references to the members above it, so it is declared last and
    // destroyed first, ahead of the window and the state it watches.
    TestLanguages languages;
    FakeClock clock;
    ValueNotifier<SettingsState> settings;
    SnackbarNotifier snackbars;
    CommandNoticeNotifier notices;
    FrameFakes frame;
    // No connection was opened under this name, so Qt returns a disconnected one and the desktop's
    // own colour settings cannot sway the result.
    DesktopAppearance appearance{QDBusConnection(QStringLiteral("no bus")), std::nullopt};
    QQuickWindow window;
    std::unique_ptr<Interface> interface;

    InterfaceRig() {
        interface = std::make_unique<Interface>(window, InterfaceParts{
                                                            .settings = settings,
                                                            .snackbars = snackbars,
                                                            .commandNotices = notices,
                                                            .clock = clock,
                                                            .appearance = appearance,
                                                            .texts = languages.registry(),
                                                            .homeView = screenView(QStringLiteral("AppShell")),
                                                            .makeHomeModel =
                                                                [this](Navigator& navigator) -> QObject* {
                                                                    // Called with the interface's own navigator, so
                                                                    // routes opened by the home page land where the
                                                                    // tests look. The captured this ties the rig to its
                                                                    // address.
                                                                    return frame.makeShell(navigator, snackbars, true);
                                                                },
                                                        });
    }
};

}  // namespace

// RootApp in the window: it loads without a warning, follows the theme and the language, turns
// command notices into toasts and closes the top route on Escape.
class TestInterface : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsIntoTheWindowWithoutWarnings() {
        // Capture starts before the rig exists, so that warnings from building and loading are
        // included.
        CaughtWarnings warnings;
        {
            InterfaceRig rig;
            const bool loaded = rig.interface->load();
            rig.window.resize(640, 480);
            rig.window.show();
            // Lets the event loop run for a while after show(), since bindings and delayed loading
            // may warn after load() has returned.
            QTest::qWait(50);
            warnings.stop();
            QVERIFY(loaded);
            const QList<QQuickItem*> items = rig.window.contentItem()->childItems();
            // The loaded root is recognised by a "root" property that holds an object; its place
            // among the window's children does not matter.
            QVERIFY(std::any_of(items.begin(), items.end(),
                                [](QQuickItem* item) { return item->property("root").value<QObject*>() != nullptr; }));
            QCOMPARE(rig.window.title(), QStringLiteral("Plovaxen"));
        }
        QVERIFY2(warnings.list().isEmpty(), qPrintable(warnings.text()));
    }

    void windowFollowsThemeAndLanguage() {
        InterfaceRig rig;
        QVERIFY(rig.interface->load());
        QCOMPARE(rig.window.color(), rig.interface->theme().colors().surface);
        SettingsState dark = rig.settings.state();
        dark.themeMode = ThemeMode::dark;
        rig.settings.set(dark);
        // Nothing spins the event loop after set(), so theme and window have to follow within the
        // call.
        QVERIFY(rig.interface->theme().isDark());
        QCOMPARE(rig.window.color(), rig.interface->theme().colors().surface);

        // The layout direction belongs to the application, not to this rig. Going back to English
        // checks the return and also keeps right-to-left from reaching later tests.
        rig.languages.switchTo(AppLocale::ar);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        rig.languages.switchTo(AppLocale::en);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // load() is not called: notices are forwarded from the moment the interface is constructed.
    // The flag picks the kind of toast, false for info and true for error.
    void commandNoticesBecomeToasts() {
        InterfaceRig rig;
        rig.notices.show(false, QStringLiteral("Play command received from Office"));
        QCOMPARE(rig.snackbars.state()->text, QStringLiteral("Play command received from Office"));
        QCOMPARE(rig.snackbars.state()->type, SnackbarType::info);
        rig.notices.show(true, QStringLiteral("Mute command from Office failed: no sound server"));
        QCOMPARE(rig.snackbars.state()->type, SnackbarType::error);
    }

    // The home page works from the keyboard: Tab reaches the side panel's entries, Enter picks one.
    void theHomeTabsAreReachableByKeyboard() {
        InterfaceRig rig;
        QVERIFY(rig.interface->load());
        rig.window.resize(960, 640);
        rig.window.show();
        rig.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        // Taken from the current translations, so the search matches whatever language is active.
        const QString history = currentTranslations().navigation().history();
        // Identifies the focused item by the name a screen reader would get, and gives an empty
        // string when nothing has focus or the item is not accessible.
        const auto focusedName = [&rig] {
            QQuickItem* item = rig.window.activeFocusItem();
            QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            return accessible ? accessible->text(QAccessible::Name) : QString();
        };
        // The number of stops before the entry is left open. The limit of 12 turns an unreachable
        // entry into a failed comparison instead of an endless loop.
        for (int presses = 0; presses < 12 && focusedName() != history; ++presses)
            QTest::keyClick(&rig.window, Qt::Key_Tab);
        QCOMPARE(focusedName(), history);
        QTest::keyClick(&rig.window, Qt::Key_Return);
        QCOMPARE(rig.frame.homeTab.state(), HomeTab::history);
    }

    void escapeClosesTheTopRouteAndLeavesHome() {
        InterfaceRig rig;
        QVERIFY(rig.interface->load());
        rig.window.resize(640, 480);
        rig.window.show();
        rig.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));

        // With no route open, Escape has nothing to close and the depth stays 0.
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QCOMPARE(rig.interface->navigator().depth(), 0);

        // The confirmation lies below and the text input on top. Both tasks are kept, so that the
        // test can tell which one an Escape ended.
        auto answer = startTask(confirm(rig.interface->navigator(), QStringLiteral("Delete?"), QString(), Confirmation::destructive));
        auto text = startTask(askText(rig.interface->navigator(), {.title = QStringLiteral("Name")}));
        // Focus moves into the dialog after it has loaded; a key sent before that might reach no
        // item.
        QTRY_VERIFY(rig.window.activeFocusItem() != nullptr);
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QCOMPARE(rig.interface->navigator().depth(), 1);
        QVERIFY(runUntil([&] { return text->done; }));
        QCOMPARE(*text->value, std::nullopt);
        // One press closes one route: the confirmation must still be waiting.
        QVERIFY(!answer->done);
        // The second press also shows that Escape keeps working once the upper dialog, and the
        // focus it held, is gone.
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QVERIFY(runUntil([&] { return answer->done; }));
        QCOMPARE(*answer->value, std::nullopt);
    }
};

// The software backend draws Qt Quick without a GPU. The variable has to be set before the first
// window chooses its renderer.
PLOVAXEN_GUI_TEST(TestInterface, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_interface.moc"
