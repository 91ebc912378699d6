#include "AccessibleNodes.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/components/welcome/LanguageChoices.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>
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

// Shows the session's window and waits until it is the active one, so that keys reach the
// focused control.
bool showActive(GallerySession& session) {
    session.window().show();
    return QTest::qWaitForWindowActive(&session.window());
}

// The theme row's three mode segments (its radio buttons), in button order.
QList<QQuickItem*> modeButtons(QQuickItem* row) {
    QList<QQuickItem*> buttons;
    QList<QQuickItem*> items = row->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->inherits("QQuickRadioButton")) buttons << item;
        items << item->childItems();
    }
    std::sort(buttons.begin(), buttons.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->property("index").toInt() < b->property("index").toInt(); });
    return buttons;
}

// What assistive technology reads of each segment: "role name checkable checked".
QStringList readSegments(const QList<QQuickItem*>& buttons) {
    QStringList read;
    for (QQuickItem* button : buttons) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
        if (!node) {
            read << "unreadable";
            continue;
        }
        read << QStringLiteral("%1 %2%3%4")
                    .arg(node->role() == QAccessible::RadioButton ? "radio" : "other", node->text(QAccessible::Name),
                         node->state().checkable ? " checkable" : "", node->state().checked ? " checked" : "");
    }
    return read;
}

QList<bool> checkedStates(const QList<QQuickItem*>& buttons) {
    QList<bool> states;
    for (QQuickItem* button : buttons) states << button->property("checked").toBool();
    return states;
}

// The mode of the segment that has the keyboard's focus, or "none".
QString focusedMode(const QList<QQuickItem*>& buttons) {
    const QStringList order{"light", "system", "dark"};
    for (QQuickItem* button : buttons)
        if (button->hasActiveFocus()) return order.value(button->property("index").toInt());
    return QStringLiteral("none");
}

void clickCentre(QQuickWindow& window, QQuickItem* item) {
    QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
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
        QVERIFY(showActive(session));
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

    // The mode buttons are checked as the owner's mode is, whatever a press does to them, and
    // the one pressed from the keyboard keeps the focus once the owner takes the new mode.
    void themeButtonsCheckedAsTheOwnersMode() {
        GallerySession session({});
        const auto row = make(session, R"(ThemeModeTile {
            property string picked
            property bool follows: false
            mode: "system"
            onChosen: chosen => { picked = chosen; if (follows) mode = chosen; }
        })");
        QVERIFY(row);
        session.window().resize(600, 200);
        row->setWidth(600);
        QVERIFY(showActive(session));
        const QList<QQuickItem*> buttons = modeButtons(row.get());
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(checkedStates(buttons), (QList<bool>{false, true, false}));

        // Pressed, the owner not (yet) following: nothing changes by itself.
        for (QQuickItem* button : buttons) {
            clickCentre(session.window(), button);
            QCOMPARE(checkedStates(buttons), (QList<bool>{false, true, false}));
        }
        QCOMPARE(row->property("picked").toString(), QStringLiteral("dark"));
        row->setProperty("mode", QStringLiteral("light"));
        QCOMPARE(checkedStates(modeButtons(row.get())), (QList<bool>{true, false, false}));

        row->setProperty("follows", true);
        const QPointer<QQuickItem> dark = modeButtons(row.get()).at(2);
        dark->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&session.window(), Qt::Key_Space);
        QCOMPARE(row->property("mode").toString(), QStringLiteral("dark"));
        QCOMPARE(checkedStates(modeButtons(row.get())), (QList<bool>{false, false, true}));
        QVERIFY2(dark, "the focused button was made anew");
        QVERIFY(dark->hasActiveFocus());
    }

    // The mode segments are one radio group: read as radio buttons, the current one checked; Tab
    // stops once, on the checked one; the arrows go round the group as the segments lie on
    // screen (Down and Up in button order), choosing as they go; Space and Enter choose.
    void themeSegmentsAreOneRadioGroup_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void themeSegmentsAreOneRadioGroup() {
        QFETCH(bool, rightToLeft);
        GallerySession session({});
        const auto scene = make(session, R"(Column {
            property string mode: "system"
            property var picked: []
            width: 600
            LayoutMirroring.enabled: )" + QByteArray(rightToLeft ? "true" : "false") + R"(
            LayoutMirroring.childrenInherit: true
            TextButton { text: "Before" }
            ThemeModeTile {
                objectName: "tile"
                width: 600
                mode: parent.mode
                onChosen: chosen => { parent.picked = parent.picked.concat([chosen]); parent.mode = chosen; }
            }
            TextButton { objectName: "after"; text: "After" }
        })");
        QVERIFY(scene);
        session.window().resize(600, 300);
        QVERIFY(showActive(session));
        QQuickItem* tile = childNamed(scene.get(), "tile");
        const QList<QQuickItem*> segments = modeButtons(tile);
        QCOMPARE(segments.size(), 3);
        QCOMPARE(readSegments(segments),
                 (QStringList{"radio Light checkable", "radio System checkable checked", "radio Dark checkable"}));
        // Light lies at the start side.
        QCOMPARE(segments.at(0)->mapToScene({}).x() < segments.at(2)->mapToScene({}).x(), !rightToLeft);

        // From the row, Tab lands on the checked segment, and the next Tab leaves the group.
        tile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&session.window(), Qt::Key_Tab);
        QCOMPARE(focusedMode(segments), QString("system"));
        const Qt::Key towardsTheEnd = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key towardsTheStart = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(&session.window(), towardsTheEnd);
        QCOMPARE(focusedMode(segments), QString("dark"));
        QTest::keyClick(&session.window(), towardsTheEnd);  // round the end
        QCOMPARE(focusedMode(segments), QString("light"));
        QTest::keyClick(&session.window(), Qt::Key_Up);  // round the start
        QCOMPARE(focusedMode(segments), QString("dark"));
        QTest::keyClick(&session.window(), towardsTheStart);
        QTest::keyClick(&session.window(), Qt::Key_Down);
        QCOMPARE(focusedMode(segments), QString("dark"));
        QCOMPARE(scene->property("picked").toStringList(), (QStringList{"dark", "light", "dark", "system", "dark"}));
        QCOMPARE(readSegments(segments),
                 (QStringList{"radio Light checkable", "radio System checkable", "radio Dark checkable checked"}));
        QTest::keyClick(&session.window(), Qt::Key_Tab);
        QCOMPARE(focusedMode(segments), QString("none"));
        QVERIFY(childNamed(scene.get(), "after")->hasActiveFocus());
        QTest::keyClick(&session.window(), Qt::Key_Backtab);
        QCOMPARE(focusedMode(segments), QString("dark"));

        // Space and Enter choose the focused segment, also when the owner has not taken it yet.
        scene->setProperty("mode", QStringLiteral("light"));
        QCOMPARE(focusedMode(segments), QString("dark"));
        QTest::keyClick(&session.window(), Qt::Key_Space);
        QCOMPARE(scene->property("mode").toString(), QString("dark"));
        scene->setProperty("mode", QStringLiteral("light"));
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QCOMPARE(scene->property("mode").toString(), QString("dark"));
        QCOMPARE(readSegments(segments),
                 (QStringList{"radio Light checkable", "radio System checkable", "radio Dark checkable checked"}));
    }

    // A switch row asks for the opposite of its value, by pointer, Space or Enter; it shows
    // (and reports) only the value its owner sets.
    void switchRowAsksAndShowsTheOwnersValue() {
        GallerySession session({});
        const auto row = make(session, R"(SettingsSwitchTile {
            property var asked: []
            width: 400
            text: "Save to history"
            iconName: "saveHistory"
            value: true
            onSwitched: on => asked = asked.concat([on])
        })");
        QVERIFY(row);
        session.window().resize(400, 200);
        QVERIFY(showActive(session));
        QVERIFY(row->property("checked").toBool());

        clickCentre(session.window(), row.get());
        row->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&session.window(), Qt::Key_Space);
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QCOMPARE(row->property("asked").toList(), (QVariantList{false, false, false}));
        QVERIFY(row->property("checked").toBool());

        row->setProperty("value", false);
        QVERIFY(!row->property("checked").toBool());
        QTest::keyClick(&session.window(), Qt::Key_Space);
        QCOMPARE(row->property("asked").toList().last(), QVariant(true));
        QVERIFY(!row->property("checked").toBool());
    }

    // Rows a list view makes later (a new first row) are read where they show: the children of
    // its content are kept in the order of the screen, top to bottom, and along a line from the
    // start side.
    void readingOrderFollowsTheScreen_data() {
        QTest::addColumn<QByteArray>("orientation");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("a column") << QByteArray("ListView.Vertical") << false;
        QTest::newRow("a row, right to left") << QByteArray("ListView.Horizontal") << true;
    }
    void readingOrderFollowsTheScreen() {
        QFETCH(QByteArray, orientation);
        QFETCH(bool, rightToLeft);
        GallerySession session({});
        const auto list = make(session, R"(ListView {
            id: list
            width: 400; height: 400
            orientation: )" + orientation + R"(
            LayoutMirroring.enabled: )" + (rightToLeft ? "true" : "false") + R"(
            Accessible.role: Accessible.List
            model: ListModel { id: rows; ListElement { name: "b" } ListElement { name: "c" } }
            delegate: Rectangle {
                required property string name
                width: 40; height: 40
                Accessible.role: Accessible.ListItem
                Accessible.name: name
            }
            function addFirst() { rows.insert(0, { name: "a" }) }
            ReadingOrder {
                container: list.contentItem
                rightToLeft: list.effectiveLayoutDirection === Qt.RightToLeft
            }
        })");
        QVERIFY(list);
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        QTRY_COMPARE(accessibleNames(list.get(), QAccessible::ListItem), (QStringList{"b", "c"}));
        QMetaObject::invokeMethod(list.get(), "addFirst");
        QTRY_COMPARE(accessibleNames(list.get(), QAccessible::ListItem), (QStringList{"a", "b", "c"}));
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

        // From the keyboard: Enter opens the list (as a person types it: the key comes up a
        // moment after it went down), Down moves to the next language, Enter picks it.
        QVERIFY(showActive(session));
        picker->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyPress(&session.window(), Qt::Key_Return);
        settle();
        QTest::keyRelease(&session.window(), Qt::Key_Return);
        QObject* popup = picker->property("popup").value<QObject*>();
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(&session.window(), Qt::Key_Down);
        // The names of the languages arrive while the list is open (they load in the background):
        // the highlighted language stays where it is.
        auto* choices = picker->findChild<LanguageChoices*>();
        QVERIFY(choices);
        Q_EMIT choices->changed();
        settle();
        QTest::keyClick(&session.window(), Qt::Key_Return);
        QCOMPARE(picker->property("picked").toString(), QStringLiteral("el"));
    }
};

PLOVAXEN_GUI_TEST(TestComponentBehaviour, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_component_behaviour.moc"
