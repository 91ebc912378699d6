/*
 * Pins how escapeForLog turns arbitrary text into one bounded log line. The first table covers
 * which characters are escaped and in what notation, the second where a long text is cut and what
 * the marker counts. Both feed the same function, first with its default limit and then with an
 * explicit one.
 */
#include "TestMain.h"
#include "core/logging/LogText.h"

#include <QtTest>

using namespace plovaxen;

class TestLogText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapesControlCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text is kept") << "Living room – Küche 🎵" << "Living room – Küche 🎵";
        QTest::newRow("line breaks") << "a\nb\r\nc" << "a\\nb\\r\\nc";
        // The explicit length of 5 bytes keeps the NUL and the c after it; a plain conversion from
        // the literal would stop at the NUL.
        QTest::newRow("tab and NUL") << QString::fromUtf8("a\tb\0c", 5) << "a\\tb\\0c";
        QTest::newRow("terminal escape") << "\x1b[31mred" << "\\x1b[31mred";
        QTest::newRow("DEL and C1 controls") << QString("a\x7f") + QChar(0x85) + "b" << "a\\x7f\\x85b";
        QTest::newRow("Unicode line and paragraph separators")
            << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) << "a\\u2028b\\u2029";
        QTest::newRow("bidirectional overrides") << QString("x") + QChar(0x202e) + "gpj.exe" + QChar(0x2066)
                                                 << "x\\u202egpj.exe\\u2066";
        QTest::newRow("backslashes stay as they are") << "C:\\new" << "C:\\new";
    }
    void escapesControlCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(escapeForLog(text), expected);
    }

    void cutsLongTextsWithAMarker_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at the limit") << QString(200, 'a') << kLogTextLimit << QString(200, 'a');
        QTest::newRow("one over") << QString(201, 'a') << kLogTextLimit << QString(200, 'a') + "… (1 more characters)";
        QTest::newRow("64 KiB") << QString(65536, 'a') << qsizetype(5) << "aaaaa… (65531 more characters)";
        // The limit counts characters of the input, not of the output: two line breaks fill a
        // limit of 2 although they print as four characters.
        QTest::newRow("escapes count once") << QString("\n\n\n\n") << qsizetype(2) << "\\n\\n… (2 more characters)";
        // The note takes two UTF-16 units, so the text has five. A cut at 3 would split it, so the
        // cut moves back to 2 and the marker reports 5 - 2 = 3.
        QTest::newRow("never half a surrogate pair") << QString("ab🎵c") << qsizetype(3) << "ab… (3 more characters)";
        QTest::newRow("whole text") << QString(5000, 'a') << kWholeLogText << QString(5000, 'a');
    }
    void cutsLongTextsWithAMarker() {
        QFETCH(QString, text);
        QFETCH(qsizetype, limit);
        QFETCH(QString, expected);
        QCOMPARE(escapeForLog(text, limit), expected);
    }
};

PLOVAXEN_TEST(TestLogText)
#include "tst_log_text.moc"
