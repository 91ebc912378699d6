/*
 * Puts the history page with one stored entry into a real window, opens the details sheet for it
 * and closes the sheet in one of three ways. Each row waits for the sheet's Repeat button, closes,
 * then checks two separate ends: the navigator counts no open route, and the button is gone from
 * the accessible tree. The session runs on its own clock, which the test moves by hand so that the
 * way out can finish. Warnings are checked after the scene has been torn down.
 */
#include "CaughtWarnings.h"
#include "GallerySession.h"
#include "HistoryScreenWorld.h"
#include "SceneDriver.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// The details sheet of a history entry on screen: however it closes, it plays its way out
// without a single warning.
class TestHistoryDetailsScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closesWithoutWarnings_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a tap beside the sheet") << "outside";
        QTest::newRow("Repeat") << "repeat";
    }
    void closesWithoutWarnings() {
        QFETCH(QString, way);
        // Declared outside the inner block so that it outlives the session: a warning raised while
        // the window and page are destroyed counts too.
        CaughtWarnings warnings;
        {
            GallerySession session({});
            HistoryViewModel* page = nullptr;
            const bool loaded = session.load({
                .name = QStringLiteral("history"),
                .make = [&page](GalleryContext& context) {
                    const MediaHistoryEntry sent{.id = QStringLiteral("1"),
                                                 .command = MediaAction::volumeUp,
                                                 .direction = MediaHistoryDirection::outgoing,
                                                 .result = MediaHistoryResult::performed,
                                                 .timestamp = QDateTime::currentDateTimeUtc(),
                                                 .fingerprint = QStringLiteral("f-den"),
                                                 .alias = QStringLiteral("Den"),
                                                 .deviceType = DeviceType::windows};
                    // Handed out through the captured pointer, which stays null until load() has
                    // run this factory. That is why the load is verified before the page is used.
                    page = (new HistoryScreenWorld({sent}, {}, context.owner))->page(context);
                    return GalleryScene{screenView(QStringLiteral("HistoryPage")),
                                        {{"model", QVariant::fromValue<QObject*>(page)}}};
                },
            });
            QVERIFY2(loaded, qPrintable(session.error()));
            session.window().show();
            session.window().requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(&session.window()));
            SceneDriver driver(session.window());

            page->showDetails(QStringLiteral("1"));
            QTRY_VERIFY(driver.find(QAccessible::Button, QStringLiteral("Repeat")));
            // This wait spends real time with the event loop running, unlike the advance of the
            // session's clock further down.
            QTest::qWait(Navigator::exitDuration());
            // The tap beside the sheet lands in the middle of the window's width, 8 pixels below
            // its top edge.
            if (way == "escape")
                driver.key(Qt::Key_Escape);
            else if (way == "outside")
                driver.click(QPoint(session.window().width() / 2, 8));
            else
                driver.click(driver.find(QAccessible::Button, QStringLiteral("Repeat")));
            // Depth drops to zero before the session's clock has been moved, so it says nothing
            // yet about the sheet's items having gone.
            QTRY_COMPARE(session.navigator().depth(), 0);

            // The sheet plays its way out, then goes.
            QTest::qWait(50);
            // One millisecond past the exit duration, so the end of the way out is reached and not
            // merely touched.
            session.clock().advance(Millis(Navigator::exitDuration() + 1));
            QTRY_VERIFY(!driver.find(QAccessible::Button, QStringLiteral("Repeat")));
        }
        warnings.verifyNone();
    }
};

// Qt Quick reads this variable when it chooses its renderer, so it has to be set before the first
// window exists. Software rendering lets the test run without a graphics card.
PLOVAXEN_GUI_TEST(TestHistoryDetailsScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_history_details_screen.moc"
