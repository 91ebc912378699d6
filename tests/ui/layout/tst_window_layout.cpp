/*
 * Pins down the numbers behind the window's layout through plain calls, with no window or QML
 * scene created. The table-driven slots pair a _data method, which lists the cases, with a test
 * method of the same name that Qt Test runs once per row. Width cases go through
 * CenteredContentLayout::fromWidth, whose result insets() then turns into list margins. The
 * reorder cases drive a fresh ReorderableItems per row, so no order carries over from one case to
 * the next.
 */
#include "TestMain.h"

#include "ui/components/ReorderableItems.h"
#include "ui/layout/WindowLayout.h"
#include "ui/theme/icons/ApplicationImages.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace plovaxen;

// The padding column stores its cells by meta-type, so QMarginsF has to be known to Qt's type
// system for addColumn and QFETCH.
Q_DECLARE_METATYPE(QMarginsF)

// Layout rules of the window: the narrow breakpoint, the centred content column, the trailing
// padding, the application icon's picture and the reorder rule of ItemListView.
class TestWindowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The breakpoint itself counts as wide: 699 is narrow, 700 is not.
    void narrowBelow700() {
        QVERIFY(isNarrowWindow(699));
        QVERIFY(!isNarrowWindow(700));
    }

    void centredContent_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QMarginsF>("padding");
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<qreal>("leftInset");
        QTest::addColumn<qreal>("rightInset");
        const qreal infinite = std::numeric_limits<qreal>::infinity();
        QTest::newRow("wide") << 1000.0 << QMarginsF() << 500.0 << 250.0 << 250.0;
        // Padding comes off before centring: 1000 - 30 - 10 leaves 960, the content takes 500, and
        // the spare 460 is split into 230 a side. The insets are then 30 + 230 = 260 and 10 + 230
        // = 240, so the column sits off the window's middle when the paddings differ.
        QTest::newRow("wide with padding") << 1000.0 << QMarginsF(30, 0, 10, 0) << 500.0 << 260.0 << 240.0;
        QTest::newRow("narrow") << 320.0 << QMarginsF() << 320.0 << 0.0 << 0.0;
        QTest::newRow("exactly 500") << 500.0 << QMarginsF() << 500.0 << 0.0 << 0.0;
        // The paddings add up to 60 in a width of 40. The content width stops at 0 instead of
        // going to -20, and the insets keep the full padding.
        QTest::newRow("padding wider than the window") << 40.0 << QMarginsF(30, 0, 30, 0) << 0.0 << 30.0 << 30.0;
        // An infinite width has no middle, so the content keeps its 500 and the insets are the
        // bare padding, never infinity.
        QTest::newRow("unbounded") << infinite << QMarginsF(12, 0, 12, 0) << 500.0 << 12.0 << 12.0;
        QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << QMarginsF() << 500.0 << 0.0 << 0.0;
    }
    void centredContent() {
        QFETCH(qreal, width);
        QFETCH(QMarginsF, padding);
        QFETCH(qreal, contentWidth);
        QFETCH(qreal, leftInset);
        QFETCH(qreal, rightInset);
        QCOMPARE(CenteredContentLayout::fromWidth(width, padding), (CenteredContentLayout{contentWidth, leftInset, rightInset}));
    }

    // At 320 the layout's own inset is 0, so the side is 16 + 8 = 24; at 1000 it is 250, so the
    // side is 250 + 8 = 258. Top and bottom are passed through, and are 0 when left out.
    void listInsets() {
        // A narrow window: the minimum side wins, then the extra is added.
        QCOMPARE(CenteredContentLayout::fromWidth(320).insets(8, 16, 4, 2), (EdgeInsets{24, 4, 24, 2}));
        // A wide one: the layout's insets win.
        QCOMPARE(CenteredContentLayout::fromWidth(1000).insets(8, 16), (EdgeInsets{258, 0, 258, 0}));
    }

    // Four different margins make a mixed-up side show: the right one (7) is kept for false, the
    // left one (5) for true, and the rest become 0.
    void trailingPaddingFollowsTheDirection() {
        const QMarginsF padding(5, 6, 7, 8);
        QCOMPARE(trailingViewPadding(padding, false), QMarginsF(0, 0, 7, 0));
        QCOMPARE(trailingViewPadding(padding, true), QMarginsF(5, 0, 0, 0));
    }

    void applicationIconByPixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("size");
        QTest::newRow("1") << 1.0 << 256;
        QTest::newRow("1.5") << 1.5 << 512;
        QTest::newRow("2") << 2.0 << 512;
        QTest::newRow("2.5") << 2.5 << 1024;
        // NaN fails every ordered comparison, yet a picture must still be chosen; the expected one
        // is the largest in this table.
        QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 1024;
    }
    void applicationIconByPixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(int, size);
        QCOMPARE(applicationIconPathFor(ratio), applicationIconPath(size));
        // Equal paths alone would also pass for a picture that was never bundled.
        QVERIFY(QFile::exists(applicationIconPathFor(ratio)));
    }

    void reorderRule_data() {
        QTest::addColumn<int>("oldIndex");
        QTest::addColumn<int>("dropIndex");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<QStringList>("order");
        // dropIndex names a gap in the list as it was before the move, so three rows have gaps 0
        // to 3. Moving down, the row's own removal shifts the target: "a" from 0 into gap 3 ends
        // at 2. Both gaps touching the row, its index and the one after, leave it in place and
        // give -1.
        QTest::newRow("first below the last") << 0 << 3 << 2 << QStringList{"b", "c", "a"};
        QTest::newRow("last above the first") << 2 << 0 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("one down") << 0 << 2 << 1 << QStringList{"b", "a", "c"};
        QTest::newRow("onto its own place") << 1 << 1 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("onto the gap below itself") << 1 << 2 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("out of range") << 3 << 0 << -1 << QStringList{"a", "b", "c"};
    }
    void reorderRule() {
        QFETCH(int, oldIndex);
        QFETCH(int, dropIndex);
        QFETCH(int, newIndex);
        QFETCH(QStringList, order);
        ReorderableItems items;
        // Attached before setItems so that the filling is checked as well as the move.
        QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
        items.setItems({"a", "b", "c"});
        QCOMPARE(items.move(oldIndex, dropIndex), newIndex);
        QStringList shown;
        for (int row = 0; row < items.rowCount(); ++row) shown << items.index(row).data(Qt::UserRole).toString();
        QCOMPARE(shown, order);
    }

    // A setItems that skipped a list equal to the one it was last given would leave b, c, a here.
    void aNewListReplacesTheDraggedOrder() {
        ReorderableItems items;
        items.setItems({"a", "b", "c"});
        items.move(0, 3);
        QCOMPARE(items.items(), (QVariantList{"b", "c", "a"}));
        // The owner's list, published anew with equal contents, wins over the drag.
        items.setItems({"a", "b", "c"});
        QCOMPARE(items.items(), (QVariantList{"a", "b", "c"}));
    }
};

PLOVAXEN_TEST(TestWindowLayout)
#include "tst_window_layout.moc"
