#include "FakeClock.h"
#include "NavigatorProbe.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "ui/dialogs/editDevice/EditDeviceViewModel.h"
#include "ui/screens/pairing/PairingPrompt.h"
#include "ui/screens/pairing/PairingRequestViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace pairingrequesttest {

PairedDevice pending() {
    return PairedDevice{.id = "fresh-id", .fingerprint = "3f2a9c4177be0d12aa55aa55aa55aa55aa55aa55", .ip = "10.0.0.9",
                        .port = 41286, .alias = "Studio PC", .deviceType = DeviceType::windows, .pairId = "their-id"};
}

// A request as the server hands it to the prompt, and how the prompt's review ended. Its
// channel stores an approval in `paired` and takes it back, as the server's does.
struct Request {
    std::shared_ptr<PairingAnswerChannel> answers = std::make_shared<PairingAnswerChannel>();
    int answersGiven = 0;
    bool reviewed = false;
    std::optional<PairingAnswer> reviewAnswer;

    explicit Request(PairedDevicesNotifier& paired) {
        QObject::connect(answers.get(), &PairingAnswerChannel::closed, [this] { ++answersGiven; });
        answers->setApprovalKeeper({
            .keep = [&paired](const PairingAnswer& approval) { return paired.upsert(*approval.entry); },
            .takeBack = [&paired] { return paired.removeWhere(pending().fingerprint); },
        });
    }
};

// Shares the request: a review still waiting when a test ends finishes after it.
QCoro::Task<> review(PairingPrompt& prompt, std::shared_ptr<Request> request) {
    auto reviewing = prompt.review(PairingRequest{pending(), request->answers});
    const std::optional<PairingAnswer> answer = co_await std::move(reviewing);
    request->reviewAnswer = answer;
    request->reviewed = true;
}

struct Rig {
    TempStore store;
    std::shared_ptr<PersistenceService> persistence = store.load();
    PairedDevicesNotifier paired{persistence};
    FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier toasts;
    PairingPrompt prompt{navigator, &toasts};
    std::shared_ptr<Request> shared = std::make_shared<Request>(paired);
    Request& request = *shared;

    PairingRequestViewModel* open() {
        review(prompt, shared);
        return topModel<PairingRequestViewModel>(navigator);
    }
};

}  // namespace pairingrequesttest

using namespace pairingrequesttest;

// The pairing request page as the prompt of the server's pairing flow: one answer per request,
// the entry stored before a yes, no for every way out but Approve.
class TestPairingRequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsWhoAsks() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        QVERIFY(page);
        QCOMPARE(page->deviceName(), QStringLiteral("Studio PC"));
        QCOMPARE(page->address(), QStringLiteral("10.0.0.9"));
        QCOMPARE(page->fingerprintText(), QStringLiteral("Fingerprint: \u20663f2a 9c41 77be 0d12 …\u2069"));
        QCOMPARE(shortFingerprint(QStringLiteral("AB:CD:12")), QStringLiteral("abcd 12"));
        QVERIFY(page->compactAt(605));
        QVERIFY(!page->compactAt(606));
    }

    void approveStoresThenAnswersYes() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        page->approve();
        // Stored before the answer goes out, and answered once.
        QVERIFY(!rig.request.answers->received());
        QTRY_VERIFY(rig.request.answers->received());
        QCOMPARE(rig.paired.state().size(), 1);
        QCOMPARE(rig.paired.state().first().fingerprint, pending().fingerprint);
        QVERIFY(rig.request.answers->received()->approved);
        QCOMPARE(rig.request.answers->received()->entry, pending());
        QCOMPARE(rig.toasts.state()->text, QStringLiteral("Paired with Studio PC"));
        settle();
        QVERIFY(rig.request.reviewed);
        QVERIFY(rig.request.reviewAnswer->approved);
        QCOMPARE(topRoute(rig.navigator), nullptr);
        QCOMPARE(rig.request.answersGiven, 1);
    }

    void otherWaysOutDecline_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Decline") << 0;
        QTest::newRow("back or Escape") << 1;
        QTest::newRow("the window closes") << 2;
        QTest::newRow("Decline, then Escape") << 3;
    }
    void otherWaysOutDecline() {
        QFETCH(int, way);
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        switch (way) {
        case 0: page->decline(); break;
        case 1: rig.navigator.back(); break;
        case 2: rig.navigator.closeAll(); break;
        case 3:
            page->decline();
            page->approve();
            rig.navigator.back();
            break;
        }
        settle();
        QVERIFY(rig.request.reviewed);
        QCOMPARE(rig.request.answersGiven, 1);
        QVERIFY(!rig.request.answers->received()->approved);
        QVERIFY(rig.paired.state().isEmpty());
    }

    void editedPermissionsAreWhatApproveStores() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        page->editPermissions();
        auto* editor = topModel<EditDeviceViewModel>(rig.navigator);
        QVERIFY(editor);
        editor->setPermission(2, false);
        editor->startEditingName();
        editor->setNameText(QStringLiteral("Studio"));
        topRoute(rig.navigator)->close(true);
        settle();
        QCOMPARE(page->deviceName(), QStringLiteral("Studio"));

        page->approve();
        QTRY_VERIFY(rig.request.answers->received());
        const PairedDevice stored = rig.paired.state().first();
        QVERIFY(!stored.allowOpenUrl);
        QCOMPARE(stored.editedAlias, std::optional<QString>(QStringLiteral("Studio")));
        QCOMPARE(rig.request.answers->received()->entry, stored);
        QCOMPARE(rig.toasts.state()->text, QStringLiteral("Paired with Studio"));
    }

    // An entry that cannot be stored is not answered yes: the request still waits, and the
    // user hears why.
    void approvingWithoutAStoreLeavesTheRequestWaiting() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        rig.store.breakWrites();
        page->approve();
        QTRY_VERIFY(rig.toasts.state());
        QVERIFY2(rig.toasts.state()->text.contains("shared_preferences.json.tmp"), qPrintable(rig.toasts.state()->text));
        QVERIFY(!rig.request.answers->received());
        QVERIFY(rig.paired.state().isEmpty());
        QCOMPARE(topModel<PairingRequestViewModel>(rig.navigator), page);
        page->decline();
        settle();
        QVERIFY(!rig.request.answers->received()->approved);
    }

    // The requester leaves while its approval is being written: nothing of it stays stored, no
    // yes goes out, and the page closes with the notice of the withdrawal, not a "Paired with".
    void aRequesterLeavingWhileTheApprovalIsStoredTakesItBack() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        page->approve();
        rig.request.answers->withdraw();
        for (int round = 0; round < 4; ++round) {
            rig.persistence->waitForWrites();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        settle();
        QVERIFY(rig.paired.state().isEmpty());
        QCOMPARE(rig.persistence->devices(), QStringList{});
        QVERIFY(!rig.request.answers->received());
        QCOMPARE(topRoute(rig.navigator), nullptr);
        QCOMPARE(rig.toasts.state() ? rig.toasts.state()->text : QString(),
                 QStringLiteral("Studio PC: Pairing request withdrawn"));
    }

    // A request that ends elsewhere takes the page along; only a requester that left is worth a
    // toast. An Approve pressed after that stores nothing.
    void aRequestThatEndsElsewhereClosesThePage_data() {
        QTest::addColumn<bool>("withdrawn");
        QTest::addColumn<QString>("toast");
        QTest::newRow("the requester left") << true << QStringLiteral("Studio PC: Pairing request withdrawn");
        QTest::newRow("the answer window ran out, or the server stopped") << false << QString();
    }
    void aRequestThatEndsElsewhereClosesThePage() {
        QFETCH(bool, withdrawn);
        QFETCH(QString, toast);
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        if (withdrawn)
            rig.request.answers->withdraw();
        else
            rig.request.answers->close();
        QVERIFY(page->answered());
        page->approve();
        settle();
        QVERIFY(rig.request.reviewed);
        QCOMPARE(rig.request.reviewAnswer, std::nullopt);
        QCOMPARE(topRoute(rig.navigator), nullptr);
        QVERIFY(rig.paired.state().isEmpty());
        QCOMPARE(rig.toasts.state() ? rig.toasts.state()->text : QString(), toast);
    }

    // The window came forward for a requester that had left meanwhile: no page opens.
    void aRequestOverBeforeThePageOpensShowsNothing() {
        Rig rig;
        rig.request.answers->withdraw();
        QCOMPARE(rig.open(), nullptr);
        settle();
        QVERIFY(rig.request.reviewed);
        QCOMPARE(rig.request.reviewAnswer, std::nullopt);
    }

    // The entry could not be stored: no answer went out, the page stays and says why, and the
    // user can still decline.
    void aFailedStoreKeepsThePageOpen() {
        Rig rig;
        PairingRequestViewModel* page = rig.open();
        rig.request.answers->setApprovalKeeper(
            {.keep = [](const PairingAnswer&) -> QCoro::Task<> {
                 throw std::runtime_error("the settings file is read-only");
                 co_return;
             }});
        page->approve();
        settle();
        QVERIFY(!page->answered());
        QVERIFY(!rig.request.answers->isClosed());
        QCOMPARE(topModel<PairingRequestViewModel>(rig.navigator), page);
        QVERIFY(rig.toasts.state());
        QVERIFY(rig.toasts.state()->text.contains(QStringLiteral("the settings file is read-only")));
        page->decline();
        settle();
        QVERIFY(rig.request.reviewed);
        QVERIFY(!rig.request.reviewAnswer->approved);
    }
};

PLOVAXEN_TEST(TestPairingRequest)
#include "tst_pairing_request.moc"
