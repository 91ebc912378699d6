#include "TestMain.h"
#include "core/records/RandomId.h"

#include <QtTest>

#include <set>

using namespace plovaxen;

class TestRandomId : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idsAreLowerHexWithoutDashes() {
        static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
        for (int i = 0; i < 50; ++i) {
            const QString id = newRandomId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        }
    }

    // A time-based id keeps its version digit, clock sequence and node fixed, and ids made in a
    // row share their leading time digits; a random id varies in every position.
    void everyDigitVaries() {
        constexpr int count = 300;
        std::set<QString> seen;
        std::vector<std::set<QChar>> digits(32);
        for (int i = 0; i < count; ++i) {
            const QString id = newRandomId();
            seen.insert(id);
            for (int at = 0; at < 32; ++at) digits[std::size_t(at)].insert(id[at]);
        }
        QCOMPARE(int(seen.size()), count);
        for (int at = 0; at < 32; ++at)
            QVERIFY2(digits[std::size_t(at)].size() >= 8, qPrintable(QStringLiteral("position %1").arg(at)));
    }
};

PLOVAXEN_TEST(TestRandomId)
#include "tst_random_id.moc"
