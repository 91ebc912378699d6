/*
 * Checks which ways of ending the pairing question count as consent. A helper coroutine awaits the
 * sheet's answer and writes it into a shared record; meanwhile the test finds the sheet's route on
 * a Navigator, ends it in one of three ways, lets pending work settle and reads the record. A last
 * case destroys the navigator before anything is asked.
 */
#include "FakeClock.h"
#include "NavigatorProbe.h"
#include "TestMain.h"

#include "ui/screens/pairing/PairingRequestSheet.h"

#include <QtTest>

#include <memory>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace pairingrequestsheettest {

// A refusal and a question still open would both read false in answer, so done tells them apart.
struct Asked {
    bool done = false;
    bool answer = false;
};

// The coroutine holds its own reference to the record, so the record lives until the answer has
// been written, even if a failed check has already ended the test function.
QCoro::Task<> ask(PairingRequestSheet& sheet, std::shared_ptr<Asked> asked) {
    auto asking = sheet.confirm({"Pair with Studio PC?", "Once approved ...", "Send Pairing Request"});
    const bool answer = co_await std::move(asking);
    asked->answer = answer;
    asked->done = true;
}

}  // namespace pairingrequestsheettest

using namespace pairingrequestsheettest;

// The sheet asked before a pairing request goes out: only its button says yes.
class TestPairingRequestSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheButtonSendsTheRequest_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("sent");
        QTest::newRow("Send Pairing Request") << 0 << true;
        QTest::newRow("back or Escape") << 1 << false;
        QTest::newRow("the window closes") << 2 << false;
    }
    void onlyTheButtonSendsTheRequest() {
        QFETCH(int, way);
        QFETCH(bool, sent);
        FakeClock clock;
        Navigator navigator{clock};
        PairingRequestSheet sheet{navigator};
        QVERIFY(sheet.canAsk());
        auto asked = std::make_shared<Asked>();
        ask(sheet, asked);
        // No event loop has to run first: the coroutine goes on inside the call until it first
        // suspends, and by then the sheet is on the navigator.
        Route* route = topRoute(navigator);
        QVERIFY(route);
        QCOMPARE(route->kind(), Route::Kind::Sheet);
        QCOMPARE(route->properties().value("title").toString(), QStringLiteral("Pair with Studio PC?"));
        QCOMPARE(route->properties().value("confirmLabel").toString(), QStringLiteral("Send Pairing Request"));
        QCOMPARE(route->properties().value("destructive").toBool(), false);
        switch (way) {
        case 0: route->close(true); break;
        case 1: navigator.back(); break;
        case 2: navigator.closeAll(); break;
        }
        // The waiting coroutine must resume before the record is read. Checking done first keeps a
        // coroutine that never resumed from passing as a "no".
        settle();
        QVERIFY(asked->done);
        QCOMPARE(asked->answer, sent);
    }

    void withoutAWindowNothingIsAsked() {
        FakeClock clock;
        auto navigator = std::make_unique<Navigator>(clock);
        PairingRequestSheet sheet{*navigator};
        // The sheet was built on this navigator and now outlives it, so canAsk() has to notice
        // that it is gone.
        navigator.reset();
        QVERIFY(!sheet.canAsk());
    }
};

PLOVAXEN_TEST(TestPairingRequestSheet)
#include "tst_pairing_request_sheet.moc"
