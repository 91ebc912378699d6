#include "CaughtWarnings.h"
#include "GallerySession.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// Every fixture of the screen gallery loads and draws in light and dark, left to right and right
// to left, without a single warning.
class TestScreenGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!galleryFixtures().empty(), "The gallery has no fixtures"); }

    void fixtureLoadsWithoutWarnings_data() {
        QTest::addColumn<int>("fixture");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("rightToLeft");
        for (int i = 0; i < int(galleryFixtures().size()); ++i) {
            for (const bool dark : {false, true}) {
                for (const bool rightToLeft : {false, true}) {
                    QTest::addRow("%s %s %s", qPrintable(galleryFixtures()[size_t(i)].name), dark ? "dark" : "light",
                                  rightToLeft ? "rtl" : "ltr")
                        << i << dark << rightToLeft;
                }
            }
        }
    }
    void fixtureLoadsWithoutWarnings() {
        QFETCH(int, fixture);
        QFETCH(bool, dark);
        QFETCH(bool, rightToLeft);
        CaughtWarnings warnings;
        {
            GallerySession session({dark, rightToLeft ? AppLocale::ar : AppLocale::en});
            const bool loaded = session.load(galleryFixtures()[size_t(fixture)]);
            if (loaded) {
                session.window().show();
                // Let the ways in play out, then draw it once.
                QTest::qWait(Navigator::exitDuration() + 100);
                if (session.window().grabWindow().isNull()) warnings.add(QStringLiteral("The window drew nothing"));
            }
            QVERIFY2(loaded, qPrintable(session.error()));
        }
        warnings.stop();
        QVERIFY2(warnings.list().isEmpty(), qPrintable(warnings.text()));
    }
};

PLOVAXEN_GUI_TEST(TestScreenGallery, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_screen_gallery.moc"
