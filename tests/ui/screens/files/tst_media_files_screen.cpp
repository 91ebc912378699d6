/*
 * Loads the real media-file page into a gallery window and presses its type chips by mouse or
 * keyboard. After each press it reads the checked chips from the accessible buttons and expects
 * the pressed one alone. Warnings are collected from before the scene is loaded until the last
 * press, and one is enough to fail the test.
 */
#include "CaughtWarnings.h"
#include "DeviceScreensWorld.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "TestMain.h"

#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/files/MediaFilesViewModel.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// The media-file browser on screen: its type chips always have exactly one chosen.
class TestMediaFilesScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exactlyOneTypeChipIsChosen_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("byKeyboard");
        // All is chosen from the start, so its first press already hits a chosen chip; the other
        // chips reach that case with their second press.
        QTest::newRow("All, tapped again") << "All" << false;
        QTest::newRow("All, Enter again") << "All" << true;
        QTest::newRow("Videos, tapped twice") << "Videos" << false;
        QTest::newRow("Audio, Enter twice") << "Audio" << true;
    }
    void exactlyOneTypeChipIsChosen() {
        QFETCH(QString, chip);
        QFETCH(bool, byKeyboard);
        CaughtWarnings warnings;
        GallerySession session({});
        QVERIFY2(session.load({
                     .name = QStringLiteral("files"),
                     .make = [](GalleryContext& context) {
                         // Created on the heap because the scene is used after this function
                         // returns. The page gets only a pointer to the model, which would dangle
                         // if these were locals.
                         auto* world = new DeviceScreensWorld(context);
                         std::vector<MediaFileDto> files{
                             {.id = "1", .name = "Concert.mp4", .ext = "mp4", .sizeBytes = 734'003'200},
                             {.id = "2", .name = "Song.mp3", .ext = "mp3", .sizeBytes = 5'452'595},
                             {.id = "3", .name = "Notes.srt", .ext = "srt", .sizeBytes = 48'213},
                         };
                         auto* model = new MediaFilesViewModel(QStringLiteral("Den"), std::move(files), false,
                                                               world->settings, &context.snackbars, world);
                         return GalleryScene{screenView(QStringLiteral("MediaFilesPage")),
                                             {{"model", QVariant::fromValue<QObject*>(model)}}};
                     },
                 }),
                 qPrintable(session.error()));
        session.window().show();
        session.window().requestActivate();
        // Keyboard focus works only in an active window, so without this wait the Enter rows could
        // send their key to nothing.
        QVERIFY(QTest::qWaitForWindowActive(&session.window()));
        SceneDriver driver(session.window());
        const QStringList chips{"All", "Videos", "Audio", "Other"};
        // Returns every checked chip, so both none and two at once fail the comparison. Filtering
        // by the four names keeps other checkable buttons of the page out of it.
        const auto chosen = [&] {
            QStringList names;
            for (QQuickItem* item : driver.findAll(QAccessible::Button))
                if (chips.contains(SceneDriver::nameOf(item)) && SceneDriver::isChecked(item))
                    names << SceneDriver::nameOf(item);
            return names;
        };
        QTRY_COMPARE(chosen(), QStringList{"All"});

        // Two presses are needed: a button that merely toggles would pass the first and come out
        // unchecked after the second.
        for (int press = 0; press < 2; ++press) {
            // Looked up anew for each press, so an item replaced after the first press is not used
            // again.
            QQuickItem* item = driver.find(QAccessible::Button, chip);
            QVERIFY(item);
            if (byKeyboard) {
                item->forceActiveFocus(Qt::TabFocusReason);
                driver.key(Qt::Key_Return);
            } else {
                driver.click(item);
            }
            QCOMPARE(chosen(), QStringList{chip});
        }
        warnings.verifyNone();
    }
};

// Selects Qt Quick's software renderer, so the test needs no graphics hardware.
PLOVAXEN_GUI_TEST(TestMediaFilesScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_media_files_screen.moc"
