/*
 * Checks a chunked list of strings against a plain QList that goes through the same edits. Each
 * table row gives a starting size and a script of steps; after each step the two containers are
 * compared through several ways of reading. Copies taken before the steps are compared again at
 * the end, so an edit that leaked into an earlier copy would show. Further tests cover independent
 * copies, equality between lists built up in different ways, and use with standard algorithms.
 */
#include "TestMain.h"
#include "core/state/ChunkedList.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <ranges>

using namespace plovaxen;

namespace {

using List = ChunkedList<QString>;
// The rows below are written in terms of the chunk size, so their cuts and replacements stay at
// the chunk borders if that size changes. Literal counts such as 53 and 47 do not follow it.
constexpr qsizetype kChunk = List::chunkSize;

// The tests subtract iterators, index through them, walk backwards and run a binary search, which
// all rely on this iterator category.
static_assert(std::random_access_iterator<List::const_iterator>);

// Applies one step of a script to the list and to a QList that models it. Steps:
//   prepend:N / append:N   add N new elements at that end
//   replace:I              replace element I (negative: counted from the end)
//   keepFirst:N / keepLast:N
//   filter                 keep every element whose number is even (a rebuild)
//   clear
class Script {
public:
    // Both containers get the same value from one call of next(), so any later difference comes
    // from the list's own handling of the step. A step without a colon gives an empty count, which
    // converts to 0.
    void apply(const QString& step, List& list, QList<QString>& model) {
        const QString name = step.section(u':', 0, 0);
        const qsizetype n = step.section(u':', 1, 1).toLongLong();
        if (name == u"prepend") {
            for (qsizetype i = 0; i < n; ++i) {
                const QString value = next();
                list.prepend(value);
                model.prepend(value);
            }
        } else if (name == u"append") {
            for (qsizetype i = 0; i < n; ++i) {
                const QString value = next();
                list.append(value);
                model.append(value);
            }
        } else if (name == u"replace") {
            // Negative positions are resolved here, so the list itself only receives a plain
            // index: -1 on ten elements becomes 9.
            const qsizetype at = n < 0 ? model.size() + n : n;
            const QString value = next();
            list.replace(at, value);
            model.replace(at, value);
        } else if (name == u"keepFirst") {
            list.keepFirst(n);
            // QList::first(n) requires n to be within the size, so the model's count is clamped.
            // The list gets the raw count and must cope with one past its size by itself.
            model = model.first(std::min(n, model.size()));
        } else if (name == u"keepLast") {
            list.keepLast(n);
            model = model.last(std::min(n, model.size()));
        } else if (name == u"filter") {
            List kept;
            QList<QString> keptModel;
            // The values are read through the list's own iterators, not from the model, so this
            // step tests iteration and repeated append together.
            for (const QString& value : list)
                if (value.toInt() % 2 == 0) kept.append(value);
            for (const QString& value : model)
                if (value.toInt() % 2 == 0) keptModel.append(value);
            // Assignment replaces contents that an earlier copy may still hold; that copy is
            // compared again at the end of the test.
            list = kept;
            model = keptModel;
        } else if (name == u"clear") {
            list.clear();
            model.clear();
        } else {
            // QFAIL returns from this function only, so the caller has to ask whether the test has
            // failed before it goes on.
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
        }
    }

    // Successive calls give different numbers, so elements in the wrong order cannot pass as
    // equal: prepend:3 as a first step puts 1002, 1001, 1000 at the front.
    QString next() { return QString::number(counter_++); }

private:
    // Starting elements are numbered from 0, so new ones differ from them as long as a row starts
    // with at most 1000 elements.
    int counter_ = 1000;
};

// Every way the list can be read gives what the model holds.
void compareWithModel(const List& list, const QList<QString>& model) {
    // The size has to be compared first: QCOMPARE returns on a mismatch, which keeps the indexed
    // loop below from reading past the end of a shorter list.
    QCOMPARE(list.size(), model.size());
    QCOMPARE(list.isEmpty(), model.isEmpty());
    for (qsizetype i = 0; i < model.size(); ++i) QCOMPARE(list[i], model[i]);
    QCOMPARE(list.toList(), model);
    QCOMPARE(QList<QString>(list.begin(), list.end()), model);
    // Walking from the end tests the iterator's decrement. The form of std::equal with four
    // iterators also fails when the lengths differ.
    QVERIFY(std::equal(std::make_reverse_iterator(list.end()), std::make_reverse_iterator(list.begin()), model.rbegin(),
                       model.rend()));
    // first() and last() need at least one element, on the model as well.
    if (!model.isEmpty()) {
        QCOMPARE(list.first(), model.first());
        QCOMPARE(list.last(), model.last());
    }
    // The right side is built afresh from the model, while the left side has been through edits,
    // so equality must depend on the elements and not on how they are divided up.
    QVERIFY(list == List(model));
}

// The text of each element is its index: numbers(3) gives "0", "1", "2". Tests use this to predict
// which elements are left after a cut.
QList<QString> numbers(qsizetype count) {
    QList<QString> values;
    for (qsizetype i = 0; i < count; ++i) values.append(QString::number(i));
    return values;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestChunkedList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsAListThroughEdits_data() {
        QTest::addColumn<qsizetype>("initial");
        QTest::addColumn<QStringList>("steps");
        const QString chunk = QString::number(kChunk);
        const QString chunkLess = QString::number(kChunk - 1);
        const QString chunkMore = QString::number(kChunk + 1);

        QTest::newRow("empty list, nothing done") << qsizetype(0) << QStringList{};
        QTest::newRow("empty list grows at the front") << qsizetype(0) << QStringList{"prepend:1", "prepend:" + chunkMore};
        QTest::newRow("empty list grows at the back") << qsizetype(0) << QStringList{"append:1", "append:" + chunkMore};
        // The two additions make kChunk + 2 elements. keepFirst then drops the appended one and
        // keepLast the prepended one, which leaves the starting elements.
        QTest::newRow("exactly one full chunk, then one more each side")
            << kChunk << QStringList{"prepend:1", "append:1", "keepFirst:" + chunkMore, "keepLast:" + chunk};
        // keepLast leaves the second half of the starting elements, the append fills up to two
        // chunks again, and keepFirst drops just what was appended.
        QTest::newRow("exactly two full chunks cut to one")
            << 2 * kChunk << QStringList{"keepLast:" + chunk, "append:" + chunk, "keepFirst:" + chunk};
        // 53 equals 3 * kChunk + 5 when a chunk holds 16 elements. In that case each single
        // prepend is followed by a cut of exactly one element at the far end.
        QTest::newRow("a newest-first history at its depth")
            << 3 * kChunk + 5 << QStringList{"prepend:1", "keepFirst:53", "prepend:1", "keepFirst:53", "replace:0",
                                             "prepend:" + chunk, "keepFirst:53", "replace:0"};
        // 47 equals 3 * kChunk - 1 when a chunk holds 16 elements, so the cut after the single
        // append then removes one element from the front.
        QTest::newRow("an oldest-first log at its capacity")
            << 3 * kChunk << QStringList{"keepLast:" + QString::number(3 * kChunk - 1), "append:1", "keepLast:47",
                                         "append:" + chunkMore, "keepLast:47", "replace:-1"};
        // After prepend:3, index 2 is the last new element and index 3 the first starting one. The
        // steps at kChunk - 1 and kChunk touch both sides of a full chunk's length, and -1 is the
        // last element.
        QTest::newRow("replace at chunk borders")
            << 3 * kChunk + 3 << QStringList{"prepend:3", "replace:0", "replace:2", "replace:3", "replace:" + chunkLess,
                                             "replace:" + chunk, "replace:-1"};
        // keepLast drops three elements from the front. Of the 4 * kChunk - 3 left, keepFirst then
        // keeps 3 * kChunk + 2, and both ends grow again after being cut.
        QTest::newRow("cuts inside the first and the last chunk")
            << 4 * kChunk << QStringList{"keepLast:" + QString::number(4 * kChunk - 3), "keepFirst:" + QString::number(3 * kChunk + 2),
                                         "prepend:2", "append:2"};
        // Cuts above the size must change nothing and cuts to 0 must empty the list. An append and
        // a prepend follow the two emptying cuts to show that the list can still grow.
        QTest::newRow("cuts to nothing and past the size")
            << 2 * kChunk << QStringList{"keepFirst:1000", "keepLast:1000", "keepFirst:0", "append:3", "keepLast:0",
                                         "prepend:2"};
        QTest::newRow("one element left, at either end")
            << 2 * kChunk + 1 << QStringList{"keepLast:1", "prepend:1", "keepFirst:1", "append:" + chunk};
        // The filter runs on a list that has grown at the front; of the prepended 1002, 1001 and
        // 1000 it drops 1001. Growth at both ends then follows the rebuild.
        QTest::newRow("filter and clear rebuild")
            << 3 * kChunk + 7 << QStringList{"prepend:3", "filter", "prepend:1", "append:1", "clear", "append:2"};
    }
    void followsAListThroughEdits() {
        QFETCH(qsizetype, initial);
        QFETCH(QStringList, steps);
        QList<QString> model = numbers(initial);
        List list(model);
        compareWithModel(list, model);

        // Each copy taken before a step, as a listener receives the previous state, must keep
        // its contents through every step after it.
        std::vector<std::pair<List, QList<QString>>> before;
        // One script serves the whole row, so values keep counting up across its steps and start
        // again at 1000 for the next row.
        Script script;
        for (const QString& step : steps) {
            before.emplace_back(list, model);
            script.apply(step, list, model);
            // A failure inside a helper ends only that helper. Without these checks the loop would
            // go on with containers that already differ.
            if (QTest::currentTestFailed()) return;
            compareWithModel(list, model);
            if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("after %1").arg(step)));
        }
        for (const auto& [copy, contents] : before) compareWithModel(copy, contents);
    }

    // A list that only this variable holds changes in place, and copies made later still see
    // their own contents.
    void copiesOfACopyStayApart() {
        List a(numbers(2 * kChunk));
        List b = a;
        b.replace(0, QStringLiteral("b"));
        List c = b;
        c.prepend(QStringLiteral("c"));
        // b is cut only after c was copied from it, so c must still have its 2 * kChunk + 1
        // elements, including the "b" that b received before the copy.
        b.keepFirst(3);
        QCOMPARE(a.first(), QStringLiteral("0"));
        QCOMPARE(a.size(), 2 * kChunk);
        QCOMPARE(b.toList(), (QList<QString>{"b", "1", "2"}));
        QCOMPARE(c.size(), 2 * kChunk + 1);
        QCOMPARE(c[0], QStringLiteral("c"));
        QCOMPARE(c[1], QStringLiteral("b"));
        QCOMPARE(c.last(), QString::number(2 * kChunk - 1));
    }

    void equality_data() {
        QTest::addColumn<List>("a");
        QTest::addColumn<List>("b");
        QTest::addColumn<bool>("equal");
        const List full(numbers(3 * kChunk));
        List grown;  // the same elements, cut into chunks another way
        // Prepending from the highest number down leaves the elements in ascending order, the same
        // as in full.
        for (qsizetype i = 3 * kChunk - 1; i >= 0; --i) grown.prepend(QString::number(i));
        List changedInTheMiddle = full;
        // Counted from the front, this index lies past the first kChunk elements and well before
        // the last ones, so comparing only the ends would miss the change.
        changedInTheMiddle.replace(kChunk + 2, QStringLiteral("x"));
        List changedInTheLastChunk = grown;
        changedInTheLastChunk.replace(3 * kChunk - 1, QStringLiteral("x"));

        QTest::newRow("both empty") << List() << List() << true;
        QTest::newRow("empty and not") << List() << List{"0"} << false;
        QTest::newRow("a copy") << full << List(full) << true;
        QTest::newRow("built alike") << full << List(numbers(3 * kChunk)) << true;
        QTest::newRow("cut into chunks otherwise") << full << grown << true;
        QTest::newRow("one element differs in a middle chunk") << full << changedInTheMiddle << false;
        QTest::newRow("one element differs, chunked otherwise") << full << changedInTheLastChunk << false;
        QTest::newRow("one shorter") << full << List(numbers(3 * kChunk - 1)) << false;
    }
    void equality() {
        QFETCH(List, a);
        QFETCH(List, b);
        QFETCH(bool, equal);
        // Both directions are compared because the two sides may be divided up differently, and !=
        // must give the opposite answer.
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(a != b, !equal);
    }

    void readsLikeAList() {
        const List list{"a", "b", "c"};
        QCOMPARE(list.value(1), QStringLiteral("b"));
        // Index 3 is one past the end, and -1 lies before the start. Both give the fallback: a
        // default string, or the one passed in.
        QCOMPARE(list.value(3), QString());
        QCOMPARE(list.value(-1, QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(list.at(2), QStringLiteral("c"));
        QCOMPARE(std::ranges::find(list, QStringLiteral("c")) - list.begin(), 2);
        QCOMPARE(std::ranges::count_if(list, [](const QString& s) { return s > u"a"; }), 2);
        auto sorted = std::ranges::lower_bound(list, QStringLiteral("b"));
        // The search result is read through *, -> and [] in turn; the index counts from the
        // iterator's own position, so 1 is the element after "b".
        QCOMPARE(*sorted, QStringLiteral("b"));
        QCOMPARE(sorted->size(), 1);
        QCOMPARE(sorted[1], QStringLiteral("c"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file,
// so its generated code must be compiled in the same unit.
PLOVAXEN_TEST(TestChunkedList)
#include "tst_chunked_list.moc"
