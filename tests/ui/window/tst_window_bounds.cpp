/*
 * Checks how the window gets its first size and place, from the pure calculations up to the whole
 * set-up. The early tests feed display lists to the size and position functions, the middle ones
 * read and write bounds through a temporary store, and the last ones run setUpWindow on a fake
 * backend that records its calls in order. Saved bounds come from a JSON string or, failing that,
 * from four older keys, and they are used only when their position lies on an attached display.
 */
#include "FakeWindowBackend.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/persistence/PersistenceService.h"
#include "ui/window/WindowBounds.h"
#include "ui/window/WindowSetUp.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// Needed for these types to be test data columns. The macro has to stand outside any namespace,
// hence the full names.
Q_DECLARE_METATYPE(std::optional<QPointF>)
Q_DECLARE_METATYPE(plovaxen::WindowBounds)
Q_DECLARE_METATYPE(QList<plovaxen::DisplayArea>)

namespace {

// The older single keys, as a map of the ones present.
void writeLegacy(PersistenceService& persistence, const QVariantMap& keys) {
    // Values are stored as doubles whatever type the map holds, so the rows can give plain
    // integers such as 200.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        persistence.store().writeDouble(it.key(), it.value().toDouble());
}

}  // namespace

class TestWindowBounds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The wanted size is 820x680, cut to the work area in each direction but not below 400x500.
    // With 1280x600 the width stays 820 and the height drops to 600.
    void defaultSizeFitsThePrimaryWorkArea_data() {
        QTest::addColumn<QList<DisplayArea>>("displays");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1040") << QList<DisplayArea>{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}}
                                   << QSize(820, 680);
        QTest::newRow("1280x600") << QList<DisplayArea>{{QRect(0, 0, 1280, 640), QRect(0, 0, 1280, 600)}}
                                  << QSize(820, 600);
        // Here the minimum wins over the work area: 360 is raised to 400 and 450 to 500, so the
        // window is larger than the space it has.
        QTest::newRow("360x450") << QList<DisplayArea>{{QRect(0, 0, 360, 480), QRect(0, 0, 360, 450)}}
                                 << QSize(400, 500);
        // An empty work area means none was reported, and the display's whole geometry takes its
        // place.
        QTest::newRow("no work area: the whole display")
            << QList<DisplayArea>{{QRect(0, 0, 700, 600), QRect()}} << QSize(700, 600);
        // The second display would have room for 820x680, but the first in the list is the primary
        // and decides alone.
        QTest::newRow("only the primary counts")
            << QList<DisplayArea>{{QRect(0, 0, 640, 520), QRect(0, 0, 640, 520)}, {QRect(640, 0, 3840, 2160), QRect()}}
            << QSize(640, 520);
        QTest::newRow("no display") << QList<DisplayArea>{} << QSize(400, 500);
    }
    void defaultSizeFitsThePrimaryWorkArea() {
        QFETCH(QList<DisplayArea>, displays);
        QFETCH(QSize, size);
        QCOMPARE(defaultWindowSize(displays), size);
    }

    // Only the top-left corner counts; left and top edges belong to a display, right and bottom
    // ones to the next.
    void positionIsOnADisplayByItsWorkArea_data() {
        QTest::addColumn<std::optional<QPointF>>("position");
        QTest::addColumn<bool>("onDisplay");
        QTest::newRow("none") << std::optional<QPointF>() << false;
        QTest::newRow("inside") << std::optional<QPointF>(QPointF(100, 100)) << true;
        QTest::newRow("top-left corner") << std::optional<QPointF>(QPointF(0, 0)) << true;
        // A work area 1920 wide covers x from 0 to 1919, so 1920 is already outside.
        QTest::newRow("right edge") << std::optional<QPointF>(QPointF(1920, 100)) << false;
        // y = 1050 lies within the display's 1080 rows but below its work area, which ends at
        // 1040.
        QTest::newRow("below the work area, over the panel") << std::optional<QPointF>(QPointF(100, 1050)) << false;
        // The second display spans x from -1280 to -1 and has no work area, so its full geometry
        // counts. The fraction shows that positions need not be whole pixels.
        QTest::newRow("second display, left of the first") << std::optional<QPointF>(QPointF(-1000.5, 300)) << true;
        QTest::newRow("detached display") << std::optional<QPointF>(QPointF(4000, 300)) << false;
    }
    void positionIsOnADisplayByItsWorkArea() {
        QFETCH(std::optional<QPointF>, position);
        QFETCH(bool, onDisplay);
        const QList<DisplayArea> displays{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                          {QRect(-1280, 0, 1280, 1024), QRect()}};
        QCOMPARE(isOnAnyDisplay(position, displays), onDisplay);
    }

    // The JSON form holds only as a whole; anything wrong in it falls back to the older keys.
    void readsTheJsonFormElseTheOlderKeys_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariantMap>("legacy");
        QTest::addColumn<WindowBounds>("bounds");
        const QVariantMap older{{prefkey::windowPosX, 200},
                                {prefkey::windowPosY, 100},
                                {prefkey::windowWidth, 640},
                                {prefkey::windowHeight, 560}};
        const WindowBounds fromOlder{QPointF(200, 100), QSizeF(640, 560)};
        // The older keys are present as well, so this also shows that a valid JSON form wins over
        // them.
        QTest::newRow("JSON") << R"({"x":10.5,"y":-20,"width":900,"height":700})" << older
                              << WindowBounds{QPointF(10.5, -20), QSizeF(900, 700)};
        // A number written as a string is not converted. One bad member rejects the whole form, so
        // the good width and height are dropped with it.
        QTest::newRow("position not a number") << R"({"x":"10","y":20,"width":900,"height":700})" << older << fromOlder;
        QTest::newRow("member missing") << R"({"x":10,"width":900,"height":700})" << older << fromOlder;
        QTest::newRow("not an object") << R"([10,20,900,700])" << older << fromOlder;
        QTest::newRow("not JSON") << "x=10" << older << fromOlder;
        // 1e400 is valid as JSON text but does not fit into a double, so it is treated like any
        // other broken member.
        QTest::newRow("a size beyond a double") << R"({"x":10,"y":20,"width":1e400,"height":700})" << older << fromOlder;
        QTest::newRow("nothing") << QString() << QVariantMap{} << WindowBounds{};
        // Width and height count only as a pair, so a lone width gives no size, while the position
        // is kept.
        QTest::newRow("older size without height")
            << QString() << QVariantMap{{prefkey::windowPosX, 5}, {prefkey::windowPosY, 6}, {prefkey::windowWidth, 640}}
            << WindowBounds{QPointF(5, 6), std::nullopt};
        // Position and size are independent of each other in the older keys: either can be there
        // without the other.
        QTest::newRow("older size without position")
            << QString() << QVariantMap{{prefkey::windowWidth, 640}, {prefkey::windowHeight, 560}}
            << WindowBounds{std::nullopt, QSizeF(640, 560)};
    }
    void readsTheJsonFormElseTheOlderKeys() {
        QFETCH(QString, json);
        QFETCH(QVariantMap, legacy);
        QFETCH(WindowBounds, bounds);
        TempStore temp;
        const auto persistence = temp.load();
        // An empty string in a row means that nothing was ever stored, which is not the same as
        // storing an empty text.
        if (!json.isEmpty()) persistence->setWindowDimensions(json);
        writeLegacy(*persistence, legacy);
        QCOMPARE(WindowBoundsStore(persistence).read(), bounds);
    }

    void writesTheJsonFormInItsOrder() {
        TempStore temp;
        const auto persistence = temp.load();
        WindowBoundsStore store(persistence);
        waitForTask(store.persistWindowDimensions(QPointF(-8, 30), QSizeF(820, 680.5)));
        // Loaded afresh, so the text comes from the store and not from the service that wrote it.
        // The comparison is by text: member order matters, whole numbers carry no decimals, and
        // 680.5 keeps its fraction.
        QCOMPARE(temp.load()->windowDimensions(),
                 std::optional<QString>(R"({"x":-8,"y":30,"width":820,"height":680.5})"));
        QCOMPARE(store.read(), (WindowBounds{QPointF(-8, 30), QSizeF(820, 680.5)}));
    }

    // The calls column lists what the backend must see, in order. The minimum comes first, then
    // the size, then either a move to the saved position or centring.
    void setUpSizesAndPlacesTheWindow_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariantMap>("legacy");
        QTest::addColumn<bool>("placeable");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        const QRect wide(0, 0, 1920, 1040);
        const QString saved = R"({"x":100,"y":50,"width":900,"height":700})";
        const QStringList none;
        QTest::newRow("first start, 1920x1040") << wide << QString() << QVariantMap{} << true << none
                                                << QStringList{"minimum 400x500", "resize 820x680", "center"};
        QTest::newRow("first start, 1280x600") << QRect(0, 0, 1280, 600) << QString() << QVariantMap{} << true << none
                                               << QStringList{"minimum 400x500", "resize 820x600", "center"};
        QTest::newRow("first start, 360x450") << QRect(0, 0, 360, 450) << QString() << QVariantMap{} << true << none
                                              << QStringList{"minimum 400x500", "resize 400x500", "center"};
        QTest::newRow("saved bounds") << wide << saved << QVariantMap{} << true << none
                                      << QStringList{"minimum 400x500", "resize 900x700", "move 100,50"};
        // x = 2500 is past the only display, which ends at 1920. The saved size is dropped
        // together with the position, so the window starts as on a first start.
        QTest::newRow("saved on a display no longer attached")
            << wide << R"({"x":2500,"y":50,"width":900,"height":700})" << QVariantMap{} << true << none
            << QStringList{"minimum 400x500", "resize 820x680", "center"};
        QTest::newRow("broken position: the older keys")
            << wide << R"({"x":null,"y":50,"width":900,"height":700})"
            << QVariantMap{{prefkey::windowPosX, 200},
                           {prefkey::windowPosY, 100},
                           {prefkey::windowWidth, 640},
                           {prefkey::windowHeight, 560}}
            << true << none << QStringList{"minimum 400x500", "resize 640x560", "move 200,100"};
        // Without a position there is no telling which display the size was meant for in this
        // set-up, and 640x560 is ignored in favour of the default.
        QTest::newRow("a size without a position")
            << wide << QString() << QVariantMap{{prefkey::windowWidth, 640}, {prefkey::windowHeight, 560}} << true
            << none << QStringList{"minimum 400x500", "resize 820x680", "center"};
        // The fake does not list a call that fails, so centring is missing here although it was
        // tried, and the set-up still ends without an error.
        QTest::newRow("centring fails") << wide << QString() << QVariantMap{} << true << QStringList{"center"}
                                        << QStringList{"minimum 400x500", "resize 820x680"};
        // Where the window cannot be placed, neither a move nor centring is tried, but the saved
        // size is still used.
        QTest::newRow("Wayland: the saved size, no place")
            << wide << saved << QVariantMap{} << false << none << QStringList{"minimum 400x500", "resize 900x700"};
        QTest::newRow("Wayland, first start")
            << wide << QString() << QVariantMap{} << false << none << QStringList{"minimum 400x500", "resize 820x680"};
    }
    void setUpSizesAndPlacesTheWindow() {
        QFETCH(QRect, workArea);
        QFETCH(QString, json);
        QFETCH(QVariantMap, legacy);
        QFETCH(bool, placeable);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        TempStore temp;
        const auto persistence = temp.load();
        if (!json.isEmpty()) persistence->setWindowDimensions(json);
        writeLegacy(*persistence, legacy);
        FakeWindowBackend window;
        // The display is 40 pixels taller than its work area, as with a panel at the bottom:
        // 1920x1040 becomes a display of 1920x1080.
        window.screens = {{workArea.adjusted(0, 0, 0, 40), workArea}};
        window.placeable = placeable;
        // Names in this set make the fake's calls of that name fail.
        window.failing = QSet<QString>(failing.cbegin(), failing.cend());

        const auto outcome = finishTask(setUpWindow(window, WindowBoundsStore(persistence)));
        QVERIFY2(outcome.done && !outcome.error, qPrintable(outcome.errorText()));
        QCOMPARE(window.calls, calls);
    }

    // Only a centring failure is forgiven: the start-up hears of any other.
    void otherFailuresReachTheStartUp() {
        TempStore temp;
        FakeWindowBackend window;
        // Resizing comes before placing, so its error must end the task and arrive with its own
        // text, unlike one from centring.
        window.failing = {"resize"};
        const auto outcome = finishTask(setUpWindow(window, WindowBoundsStore(temp.load())));
        QCOMPARE(outcome.errorText(), QStringLiteral("resize failed"));
    }
};

PLOVAXEN_TEST(TestWindowBounds)
#include "tst_window_bounds.moc"
