#include "CaughtWarnings.h"
#include "GallerySession.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace gallerytest {

// The shown controls that the Tab key reaches and that carry no accessible name, by class and
// object name; the end-to-end tests could not find them.
QStringList unnamedControls(QQuickItem* item) {
    QStringList unnamed;
    if (!item || !item->isVisible()) return unnamed;
    if (item->activeFocusOnTab() && item->isEnabled()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName());
    }
    for (QQuickItem* child : item->childItems()) unnamed += unnamedControls(child);
    return unnamed;
}

}  // namespace gallerytest

// Every fixture of the screen gallery loads and draws in light and dark, left to right and right
// to left, without a single warning, and every control the keyboard reaches has a name.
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

    void everyReachableControlHasAnAccessibleName_data() {
        QTest::addColumn<int>("fixture");
        for (int i = 0; i < int(galleryFixtures().size()); ++i)
            QTest::addRow("%s", qPrintable(galleryFixtures()[size_t(i)].name)) << i;
    }
    void everyReachableControlHasAnAccessibleName() {
        QFETCH(int, fixture);
        GallerySession session({false, AppLocale::en});
        QVERIFY2(session.load(galleryFixtures()[size_t(fixture)]), qPrintable(session.error()));
        session.window().show();
        QTest::qWait(Navigator::exitDuration() + 100);
        const QStringList unnamed = gallerytest::unnamedControls(session.window().contentItem());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
    }
};

PLOVAXEN_GUI_TEST(TestScreenGallery, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_screen_gallery.moc"
