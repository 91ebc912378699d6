/*
 * Checks how a fixed instant is written as text for a given language, time zone and ICU skeleton.
 * A data table pairs those three inputs with the exact expected string, and one slot builds a
 * formatter from the row and compares. A last slot covers the form that joins date and time. The
 * expected strings depend on the locale data of the ICU in use, down to invisible characters, so
 * they are written with escapes.
 */
#include "MetaTypes.h"
#include "TestMain.h"

#include "ui/text/LocalDateTime.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// 2026-12-17 17:30:00 UTC.
const QDateTime kInstant = QDateTime::fromMSecsSinceEpoch(1797528600000, Qt::UTC);

}  // namespace

// Dates and times as each language writes them, spelled exactly as ICU gives them.
class TestLocalDateTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void skeletonsInEachLanguage_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("expected");

        // English times carry a narrow no-break space before AM/PM.
        QTest::newRow("en date") << AppLocale::en << QByteArray("UTC") << "yMd" << "12/17/2026";
        // The skeleton letter j asks for the hour cycle the language prefers: 17:30 becomes 5:30
        // with a day-period marker here, and stays 17:30 in the Japanese rows.
        QTest::newRow("en time") << AppLocale::en << QByteArray("UTC") << "jm" << u"5:30\u202FPM"_qs;
        QTest::newRow("en seconds") << AppLocale::en << QByteArray("UTC") << "jms" << u"5:30:00\u202FPM"_qs;
        QTest::newRow("en 24 hours") << AppLocale::en << QByteArray("UTC") << "Hms" << "17:30:00";
        // Berlin is one hour ahead of UTC in December, so 17:30 becomes 18:30.
        QTest::newRow("en in Berlin") << AppLocale::en << QByteArray("Europe/Berlin") << "Hms" << "18:30:00";
        // Arabic: Latin digits like every other text, right-to-left marks around the date's separators.
        QTest::newRow("ar date") << AppLocale::ar << QByteArray("UTC") << "yMd" << u"17\u200F/12\u200F/2026"_qs;
        // Unlike English, a plain blank stands before the marker.
        QTest::newRow("ar time") << AppLocale::ar << QByteArray("UTC") << "jm" << u"5:30 \u0645"_qs;
        QTest::newRow("ar 24 hours") << AppLocale::ar << QByteArray("UTC") << "Hms" << "17:30:00";
        QTest::newRow("ja date") << AppLocale::ja << QByteArray("UTC") << "yMd" << "2026/12/17";
        QTest::newRow("ja time") << AppLocale::ja << QByteArray("UTC") << "jm" << "17:30";
        QTest::newRow("ja seconds") << AppLocale::ja << QByteArray("UTC") << "jms" << "17:30:00";
        QTest::newRow("de date") << AppLocale::de << QByteArray("UTC") << "yMd" << "17.12.2026";
    }

    void skeletonsInEachLanguage() {
        QFETCH(AppLocale, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QString, skeleton);
        QFETCH(QString, expected);
        QCOMPARE(LocalDateTime({locale, zone}).format(kInstant, skeleton), expected);
    }

    void dateAndTimeJoinedByOneBlank() {
        const LocalDateTime english{AppLocale::en, "UTC"};
        QCOMPARE(english.dateAndTime(kInstant, u"jm"), u"12/17/2026 5:30\u202FPM"_qs);
        // An invalid time gives an empty string, not the lone joining blank.
        QCOMPARE(english.dateAndTime(QDateTime(), u"jm"), QString());
    }
};

PLOVAXEN_TEST(TestLocalDateTime)
#include "tst_local_date_time.moc"
