/*
 * Drives AppTray with a fake tray and a fake window, and QtTrayBackend with real Qt menus. Setting
 * up the tray hands the tooltip and the translated menu to the backend; clicks and menu choices
 * come back as signals and end as calls on the window. That way back is open while a TrayListener
 * lives, so the tests of clicks and choices create one first. Quitting goes through AppExit, which
 * also takes the tray away.
 */
#include "FakeTrayBackend.h"
#include "FakeWindowBackend.h"
#include "LogCapture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "i18n/TranslationRegistry.h"
#include "i18n/Translations.h"
#include "ui/window/AppExit.h"
#include "ui/window/AppTray.h"
#include "ui/window/QtTrayBackend.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The exit removes the fake tray for real but ignores the end of the process, so a test can quit
// and go on checking.
struct TrayRig {
    FakeWindowBackend window;
    FakeTrayBackend backend;
    AppExit exit{window, [this] { backend.remove(); }, [](int) {}};
    AppTray tray{backend, window, exit, QIcon(), translationRegistry()};
};

// English and a German whose tray speaks German, in a folder of their own.
class TextFolder {
public:
    TextFolder() {
        QFile english(qEnvironmentVariable("PLOVAXEN_SOURCE_DIR") + QStringLiteral("/assets/i18n/en.json"));
        if (!english.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = english.readAll();
        QJsonObject texts = QJsonDocument::fromJson(bytes).object();
        // Replaces the whole "tray" group and leaves the other texts English, which is enough to
        // see the menu change language.
        texts[QStringLiteral("tray")] = QJsonObject{{"show", "Plovaxen anzeigen"}, {"quit", "Beenden"}};
        write(QStringLiteral("en.json"), bytes);
        write(QStringLiteral("de.json"), QJsonDocument(texts).toJson());
    }
    QString path() const { return dir_.path(); }

private:
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    // Deletes the folder when it is destroyed, so a TextFolder has to be declared before the
    // registry that reads from it.
    QTemporaryDir dir_;
};

}  // namespace

class TestAppTray : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheProductNameAndTheMenuInTheCurrentLanguage() {
        TextFolder folder;
        // The system language is fixed to English, so the result does not depend on the machine
        // the test runs on.
        TranslationRegistry texts(
            {.textDirectory = folder.path(), .systemLanguages = [] { return QStringList{"en"}; }});
        FakeWindowBackend window;
        FakeTrayBackend backend;
        AppExit exit(
            window, [] {}, [](int) {});
        AppTray tray(backend, window, exit, QIcon(), texts);

        tray.setUpTray();
        QCOMPARE(backend.tooltip, QStringLiteral("Plovaxen"));
        QCOMPARE(backend.menu, (QList<TrayMenuItem>{{"open", "Show Plovaxen"}, {"close", "Quit"}}));

        const auto changed = finishTask(texts.changeLocale(AppLocale::de, false));
        QVERIFY2(!changed.error, qPrintable(changed.errorText()));
        // A further set-up reads the texts anew, so the menu turns German; the tooltip is the
        // product's name and stays the same.
        tray.setUpTray();
        QCOMPARE(backend.tooltip, QStringLiteral("Plovaxen"));
        QCOMPARE(backend.menu, (QList<TrayMenuItem>{{"open", "Plovaxen anzeigen"}, {"close", "Beenden"}}));
    }

    void aFailingTrayIsLoggedAndTheStartGoesOn() {
        TrayRig rig;
        // Makes show() throw. The exception must stop inside setUpTray(), or it would leave the
        // test function.
        rig.backend.failing = true;
        // Has to exist before the set-up, whose messages it collects.
        const LogCapture log;
        rig.tray.setUpTray();
        QCOMPARE(log.messages("TrayHelper"), QStringList{"Failed to init tray"});
        QCOMPARE(log.records.first().error, QStringLiteral("the tray host went away"));
    }

    void withoutATraySayingSoOnce() {
        TrayRig rig;
        rig.backend.available = false;
        // Asks for Info, as the missing tray is no error.
        const LogCapture log(LogLevel::Info);
        rig.tray.setUpTray();
        rig.tray.setUpTray();
        QCOMPARE(log.messages("TrayHelper"),
                 QStringList{"No system tray on this desktop: closing the window minimises it"});
        // The menu is handed over at both set-ups although no tray is available; it is the message
        // alone that is not repeated.
        QCOMPARE(rig.backend.shows, 2);
    }

    // The click hides the window the user sees on top and brings it forward otherwise; where
    // the host cannot tell what is on top, the focus decides.
    void clickTogglesTheWindow_data() {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<int>("onTop");  // -1: the host cannot tell
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QStringList>("calls");
        const QStringList forward{"show", "activate"};
        // The first two rows set the focus against the answer about what is on top, so they fail
        // if the focus is used while the host can tell.
        QTest::newRow("on top") << true << false << 1 << false << QStringList{"hide"};
        QTest::newRow("covered by another window") << true << false << 0 << true << forward;
        // The host says "on top" here, yet a window that is not visible is brought forward.
        QTest::newRow("hidden") << false << false << 1 << false << forward;
        // Also claimed to be on top. Restoring comes first, before the window is shown and
        // activated.
        QTest::newRow("minimised") << true << true << 1 << false << QStringList{"restore", "show", "activate"};
        QTest::newRow("host cannot tell, focused") << true << false << -1 << true << QStringList{"hide"};
        QTest::newRow("host cannot tell, not focused") << true << false << -1 << false << forward;
    }
    void clickTogglesTheWindow() {
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        QFETCH(int, onTop);
        QFETCH(bool, focused);
        QFETCH(QStringList, calls);
        TrayRig rig;
        rig.window.visible = visible;
        rig.window.minimized = minimized;
        rig.window.focused = focused;
        // The table's -1 becomes an empty value, which makes the fake throw when asked; 0 and 1
        // become its answer.
        rig.window.onTop = onTop < 0 ? std::nullopt : std::optional<bool>(onTop == 1);
        const TrayListener listener(rig.tray);
        rig.backend.click();
        // Compared right after the click: the fake's answer is ready at once, so nothing has to be
        // waited for.
        QCOMPARE(rig.window.calls, calls);
    }

    void menuEntriesOpenOrQuit_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("trayRemains");
        QTest::newRow("open") << "open" << QStringList{"show", "activate"} << true;
        // The window disappears first, then closing is allowed again, and only then is it
        // destroyed.
        QTest::newRow("close") << "close" << QStringList{"hide", "allow close", "destroy"} << false;
        // Keys are compared exactly, so a capital letter makes this an unknown key, which does
        // nothing.
        QTest::newRow("another case") << "Close" << QStringList{} << true;
        QTest::newRow("unknown") << "settings" << QStringList{} << true;
    }
    void menuEntriesOpenOrQuit() {
        QFETCH(QString, key);
        QFETCH(QStringList, calls);
        QFETCH(bool, trayRemains);
        TrayRig rig;
        // With a window already visible, "open" must still bring it forward; unlike the click, it
        // never hides it.
        rig.window.visible = true;
        // Puts the fake tray up, so that `shown` can turn false when quitting removes it.
        rig.tray.setUpTray();
        const TrayListener listener(rig.tray);
        rig.backend.choose(key);
        QCOMPARE(rig.window.calls, calls);
        QCOMPARE(rig.backend.shown, trayRemains);
    }

    void onlyAListenerHandsOnTheTraysEvents() {
        TrayRig rig;
        {
            const TrayListener listener(rig.tray);
            rig.backend.choose("open");
            // The two calls are "show" and "activate".
            QCOMPARE(rig.window.calls.size(), 2);
        }
        rig.backend.choose("open");
        rig.backend.click();
        // Still 2: once the listener is destroyed, neither the choice nor the click reaches the
        // window, though the tray itself lives on.
        QCOMPARE(rig.window.calls.size(), 2);
    }

    // The Qt tray where no desktop shows one (offscreen): the icon and its menu are still made,
    // to appear once a tray does, and the menu's entries report their keys.
    void theQtTrayBuildsItsMenuWithoutATray() {
        QtTrayBackend backend;
        QVERIFY(!backend.isAvailable());
        QSignalSpy chosen(&backend, &TrayBackend::menuItemChosen);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        backend.show(QIcon(pixmap), QStringLiteral("Plovaxen"), {{"open", "Show Plovaxen"}, {"close", "Quit"}});
        backend.show(QIcon(pixmap), QStringLiteral("Plovaxen"), {{"open", "Plovaxen anzeigen"}, {"close", "Beenden"}});

        // The backend does not hand out its menu. A menu without a parent is a top-level widget,
        // so it can be found among the application's.
        QList<QMenu*> menus;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget)) menus << menu;
        // One menu after two calls of show(): the second replaces the first instead of adding
        // another.
        QCOMPARE(menus.size(), 1);
        const QList<QAction*> actions = menus.first()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("Plovaxen anzeigen"));
        // Acts like a user's click on the second entry, and the signal must carry its key, not its
        // German text.
        actions[1]->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("close"));

        backend.remove();
        // Objects released with deleteLater() go when the event loop next runs, which does not
        // happen inside this function, so their deletion is forced here before looking for
        // leftovers.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMenu*>(widget));
    }
};

// The widgets variant, since a QMenu needs a QApplication.
PLOVAXEN_WIDGETS_TEST(TestAppTray)
#include "tst_app_tray.moc"
