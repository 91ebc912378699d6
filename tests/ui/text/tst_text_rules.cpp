/*
 * Pins the limits at which names and longer texts are shortened, and how typed text is cleaned
 * before it is used. The two shortening slots are driven by tables with rows on both sides of the
 * limit, built by a helper that repeats a character. The last two slots check digit filtering and
 * trimming with literal input.
 */
#include "TestMain.h"

#include "ui/text/ShortenText.h"
#include "ui/text/TextRules.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// Repeats the unit count times, so a surrogate pair passed as the unit counts once though it adds
// two UTF-16 units. A count of zero gives an empty string.
QString characters(int count, QStringView unit = u"a") {
    QString text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

const QString kEmoji = QStringLiteral("\U0001F3B5");  // one character, two UTF-16 units

}  // namespace

// Shortened names and the rules of the text input dialog.
class TestTextRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortenText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortened");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("32 characters stay") << characters(32) << characters(32);
        // 29 kept characters and three dots make 32, the longest text that stays whole.
        QTest::newRow("33 become 29 and dots") << characters(33) << characters(29) + "...";
        QTest::newRow("40 become 29 and dots") << characters(40) << characters(29) + "...";
        // Characters, not UTF-16 units: 32 emoji are 64 units and stay whole.
        QTest::newRow("32 emoji stay") << characters(32, kEmoji) << characters(32, kEmoji);
        // The cut never splits one.
        QTest::newRow("emoji at the cut") << characters(28) + characters(5, kEmoji)
                                          << characters(28) + kEmoji + "...";
    }
    void shortenText() {
        QFETCH(QString, text);
        QFETCH(QString, shortened);
        // The qualifier is needed because this slot has the same name and would hide the free
        // function.
        QCOMPARE(plovaxen::shortenText(text), shortened);
    }

    void shortenLongText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortened");
        QTest::newRow("65 characters stay") << characters(65) << characters(65);
        // 58 characters and three dots make 61, so a shortened text ends up shorter than the 65
        // that may stay whole.
        QTest::newRow("66 become 58 and dots") << characters(66) << characters(58) + "...";
        QTest::newRow("70 become 58 and dots") << characters(70) << characters(58) + "...";
        // 57 letters and 10 emoji are 67 characters, over the limit; the 58 kept are the letters
        // and one whole emoji.
        QTest::newRow("emoji at the cut") << characters(57) + characters(10, kEmoji) << characters(57) + kEmoji + "...";
    }
    void shortenLongText() {
        QFETCH(QString, text);
        QFETCH(QString, shortened);
        QCOMPARE(plovaxen::shortenLongText(text), shortened);
    }

    void digitsOnlyKeepsTheDigitsInOrder() {
        // The Arabic-Indic six between 8 and 6 is dropped, not converted: only ASCII digits are
        // kept, otherwise the result would be 412866.
        QCOMPARE(keepDigits(QStringLiteral("4a1-2 8٦6x")), QStringLiteral("41286"));
        QCOMPARE(keepDigits(QStringLiteral("port")), QString());
    }

    void submittedTextIsTrimmedAndMayBeEmpty() {
        TextRules rules;
        QCOMPARE(rules.submitted(QStringLiteral("  Office \n")), QStringLiteral("Office"));
        QCOMPARE(rules.submitted(QStringLiteral("   ")), QString());
    }
};

PLOVAXEN_TEST(TestTextRules)
#include "tst_text_rules.moc"
