#include "GallerySession.h"
#include "SceneDriver.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/navigation/SharedDialogs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// A shared component made from `source` in a gallery session's window; null after a failure,
// which the test reports.
std::unique_ptr<QQuickItem> make(GallerySession& session, const QByteArray& source) {
    QQmlComponent component(&session.engine());
    component.setData("import QtQuick\nimport Plovaxen.Components\n" + source, QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (!item) qWarning("%s", qPrintable(component.errorString()));
    else item->setParentItem(session.window().contentItem());
    return item;
}

QQuickItem* childNamed(QQuickItem* item, const char* name) {
    return item->findChild<QQuickItem*>(QString::fromLatin1(name));
}

}  // namespace

// What the shared tiles do when used: presses, selection and what they show.
class TestComponentBehaviour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void busyMediaButtonIsDisabledAndSpins() {
        GallerySession session({});
        const auto button = make(session, R"(MediaActionButton {
            property int presses: 0
            label: "Next"; iconName: "next"; busy: true; enabled: true
            onActivated: presses++
        })");
        QVERIFY(button);
        QQuickItem* inner = childNamed(button.get(), "button");
        QVERIFY(inner);
        QVERIFY(!inner->isEnabled());
        QVERIFY(childNamed(button.get(), "spinner")->isVisible());
        QVERIFY(!childNamed(button.get(), "icon")->isVisible());
        session.window().resize(200, 200);
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(&session.window(), Qt::LeftButton, {}, centre);
        QCOMPARE(button->property("presses").toInt(), 0);

        button->setProperty("busy", false);
        QVERIFY(inner->isEnabled());
        QVERIFY(!childNamed(button.get(), "spinner")->isVisible());
        QTest::mouseClick(&session.window(), Qt::LeftButton, {}, centre);
        QCOMPARE(button->property("presses").toInt(), 1);

        // The keyboard's focus waits out a busy spell and is back for the next Enter.
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(inner->hasActiveFocus());
        button->setProperty("busy", true);
        QVERIFY(!inner->hasActiveFocus());
        button->setProperty("busy", false);
        QVERIFY(inner->hasActiveFocus());
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QCOMPARE(button->property("presses").toInt(), 2);
    }

    // A question that destroys something starts with the keyboard on "Cancel": a stray Enter
    // answers no. Any other starts on "OK".
    void enterAnswersByTheKindOfQuestion_data() {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("answer");
        QTest::newRow("destructive") << true << "Cancel" << false;
        QTest::newRow("plain") << false << "OK" << true;
    }
    void enterAnswersByTheKindOfQuestion() {
        QFETCH(bool, destructive);
        QFETCH(QString, focused);
        QFETCH(bool, answer);
        GallerySession session({});
        QVERIFY(session.load({.name = QStringLiteral("question"), .make = [](GalleryContext&) {
                                  return GalleryScene{galleryDemo(QStringLiteral("CardsDemo")), {}};
                              }}));
        session.window().show();
        session.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&session.window()));
        auto asked = startTask(confirm(session.navigator(), QStringLiteral("Delete Den?"),
                                       QStringLiteral("This action cannot be undone."),
                                       destructive ? Confirmation::destructive : Confirmation::plain));
        SceneDriver driver(session.window());
        QTRY_COMPARE(driver.focusedName(), focused);
        driver.key(Qt::Key_Return);
        QTRY_VERIFY(asked->done);
        QCOMPARE(asked->value, std::optional<std::optional<bool>>(answer));
    }

    void eachToastShowsAtItsOwnEdge() {
        GallerySession session({});
        const auto overlay = make(session, "SnackbarOverlay { width: 800; height: 600 }");
        QVERIFY(overlay);
        QQuickItem* toast = overlay->childItems().value(0);
        QVERIFY(toast);
        session.snackbars().showSnackbar(QStringLiteral("Sent"), SnackbarPosition::top);
        QVERIFY(toast->isVisible());
        QVERIFY(toast->y() < 100);
        session.snackbars().showSnackbar(QStringLiteral("Received"), SnackbarPosition::bottom);
        QVERIFY(toast->y() > 500);
    }

    void themeRowCyclesAndSelectsTheCurrentMode() {
        GallerySession session({});
        const auto row = make(session, R"(ThemeModeTile {
            property string picked
            mode: "system"
            onChosen: mode => picked = mode
        })");
        QVERIFY(row);
        QMetaObject::invokeMethod(row.get(), "clicked");
        QCOMPARE(row->property("picked").toString(), QStringLiteral("dark"));
        QCOMPARE(row->property("supportingText").toString(), QStringLiteral("System"));
    }

    void deviceNameChipShortensItsLabel() {
        GallerySession session({});
        const auto chip = make(session, R"(FilterChoiceChip {
            label: "Living-room media centre by the window!"
            shortensLabel: true
        })");
        QVERIFY(chip);
        const QString shown = chip->property("text").toString();
        QCOMPARE(shown.size(), 32);
        QVERIFY(shown.endsWith(QStringLiteral("...")));
    }

    // An idle window draws nothing new: the sweep runs only while loading and in sight.
    void shimmerRunsOnlyWhileShimmeringAndShown() {
        GallerySession session({});
        const auto box = make(session, "ShimmerBox { width: 200; height: 80; shimmering: true }");
        QVERIFY(box);
        QVERIFY(!box->property("animating").toBool());
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        QTRY_VERIFY(box->property("animating").toBool());
        box->setProperty("shimmering", false);
        QVERIFY(!box->property("animating").toBool());
        box->setProperty("shimmering", true);
        QVERIFY(box->property("animating").toBool());
        session.window().hide();
        QVERIFY(!box->property("animating").toBool());
    }

    void languagePickerHintsTheCurrentLanguageAndLeavesTheChoiceToItsOwner() {
        GallerySession session({});
        const auto picker = make(session, R"(LanguagePicker {
            property string picked
            onChosen: tag => picked = tag
        })");
        QVERIFY(picker);
        // Following the system: nothing is selected, the current language is the hint.
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        QCOMPARE(picker->property("shownLanguage").toMap()[QStringLiteral("tag")].toString(), QStringLiteral("en"));
        QMetaObject::invokeMethod(picker.get(), "activated", Q_ARG(int, 3));
        QCOMPARE(picker->property("picked").toString(), QStringLiteral("de"));
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        picker->setProperty("value", QStringLiteral("de"));
        QCOMPARE(picker->property("currentIndex").toInt(), 3);

        // From the keyboard: Enter opens the list, Down moves to the next language, Enter picks it.
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        picker->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QObject* popup = picker->property("popup").value<QObject*>();
        QTRY_VERIFY(popup->property("visible").toBool());
        QTest::keyClick(&session.window(), Qt::Key_Down);
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QCOMPARE(picker->property("picked").toString(), QStringLiteral("el"));
    }
};

PLOVAXEN_GUI_TEST(TestComponentBehaviour, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_component_behaviour.moc"
