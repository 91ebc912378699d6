/*
 * Drives Navigator without any QML and checks how routes end and what their awaiters receive.
 * Opening a page, dialog or sheet returns a RouteResult; awaitRoute() starts a coroutine on it and
 * records the outcome in a shared Awaited. Routes are then closed by themselves, by id, by back(),
 * by their owner's end or by the navigator's. A closed route stops counting in depth() at once but
 * stays in the routes() list until its exit time has passed on the FakeClock, so row numbers and
 * depth can differ.
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// Named rather than anonymous: the test class's lambdas capture these types.
namespace navigatortest {

// Routes merely carry this address here; no view is created from it.
const QUrl kView(QStringLiteral("qrc:/test/View.qml"));

// Awaits a route's result and counts how often the awaiter resumed.
struct Awaited {
    // Needed beside result, which is nullopt both before the awaiter resumes and after a route
    // closed without an answer.
    int resumed = 0;
    std::optional<QVariant> result;
};

// Both parameters are taken by value so that the coroutine owns them across the suspension, after
// the caller has returned. The result is stored before the count goes up, so whoever sees resumed
// at 1 can read it.
QCoro::Task<> await(RouteResult route, std::shared_ptr<Awaited> awaited) {
    awaited->result = co_await route;
    ++awaited->resumed;
}

std::shared_ptr<Awaited> awaitRoute(RouteResult route) {
    auto awaited = std::make_shared<Awaited>();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. For a route that has already ended, resumed can therefore be 1 before this function
    // returns.
    await(std::move(route), awaited);
    return awaited;
}

// Rows include routes that are still playing their way out, so row 0 need not be an open one. The
// result is null when the row holds no Route.
Route* routeAt(Navigator& navigator, int row) {
    QAbstractItemModel* routes = navigator.routes();
    return qobject_cast<Route*>(routes->data(routes->index(row, 0), Qt::UserRole).value<QObject*>());
}

}  // namespace navigatortest

using namespace navigatortest;

// The navigator's routes and their awaiters: every way out completes a route exactly once, and
// closing a route never closes another.
class TestNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRouteEndsWithItsResultOnce() {
        FakeClock clock;
        Navigator navigator(clock);
        QAbstractItemModelTester tester(navigator.routes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RouteResult route = navigator.openDialog(kView, {{"title", "Rename"}});
        auto awaited = awaitRoute(route);
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.topRouteId(), route.routeId());
        Route* view = routeAt(navigator, 0);
        QVERIFY(view);
        QCOMPARE(view->kind(), Route::Kind::Dialog);
        QCOMPARE(view->properties().value("title"), QVariant("Rename"));

        // The first close decides. The second value and the dismissal come too late and must
        // change neither the result nor the number of resumptions.
        view->close(QStringLiteral("Office"));
        view->close(QStringLiteral("late"));
        view->dismiss();
        QVERIFY(runUntil([&] { return awaited->resumed > 0; }));
        // Gives a wrong second resumption time to happen; without it the count would be read right
        // after the first.
        settle();
        QCOMPARE(awaited->resumed, 1);
        QCOMPARE(awaited->result, std::optional<QVariant>(QStringLiteral("Office")));
        QCOMPARE(navigator.depth(), 0);
        // The pointer may still be used after closing, because the route stays in the list until
        // the clock moves.
        QVERIFY(view->closing());

        // It plays its way out, then leaves the list.
        QCOMPARE(navigator.routes()->rowCount(), 1);
        // The exit runs on the injected clock, so no real time has to pass.
        clock.advance(Navigator::kExitDuration);
        QCOMPARE(navigator.routes()->rowCount(), 0);
    }

    // A late close of the dialog below must not close the one above it (the pairing page).
    void closingARouteLeavesTheOthers() {
        FakeClock clock;
        Navigator navigator(clock);
        const RouteResult lower = navigator.openDialog(kView);
        const RouteResult upper = navigator.push(kView);
        auto lowerAwaited = awaitRoute(lower);
        auto upperAwaited = awaitRoute(upper);

        // The id names the lower route although another lies on top. Closing it again returns
        // false, which tells the caller that nothing was open under that id.
        QVERIFY(navigator.closeDialog(lower.routeId(), true));
        QVERIFY(!navigator.closeDialog(lower.routeId(), true));
        QVERIFY(navigator.isOpen(upper.routeId()));
        QCOMPARE(navigator.topRouteId(), upper.routeId());
        QVERIFY(runUntil([&] { return lowerAwaited->resumed == 1; }));
        QCOMPARE(lowerAwaited->result, std::optional<QVariant>(true));
        QCOMPARE(upperAwaited->resumed, 0);
    }

    void backClosesTheTopRouteWithoutResult() {
        FakeClock clock;
        Navigator navigator(clock);
        QVERIFY(!navigator.back());
        const RouteResult page = navigator.push(kView);
        const RouteResult dialog = navigator.openDialog(kView);
        auto pageAwaited = awaitRoute(page);
        auto dialogAwaited = awaitRoute(dialog);

        QVERIFY(navigator.back());
        QCOMPARE(navigator.topRouteId(), page.routeId());
        QVERIFY(navigator.back());
        // Both routes are still in the list, since the clock has not moved, but back() counts open
        // ones and finds none.
        QVERIFY(!navigator.back());
        QVERIFY(runUntil([&] { return pageAwaited->resumed == 1 && dialogAwaited->resumed == 1; }));
        QCOMPARE(dialogAwaited->result, std::nullopt);
        QCOMPARE(pageAwaited->result, std::nullopt);
    }

    void theOwnerGoingAwayDismissesItsRoute() {
        FakeClock clock;
        Navigator navigator(clock);
        // A plain heap object, so that it can be deleted while its sheet is still open.
        auto* owner = new QObject;
        auto awaited = awaitRoute(navigator.openSheet(kView, {}, owner));
        delete owner;
        QVERIFY(runUntil([&] { return awaited->resumed == 1; }));
        QCOMPARE(awaited->result, std::nullopt);
        QCOMPARE(navigator.depth(), 0);
    }

    void theWindowOrTheNavigatorGoingAwayDismissesAll() {
        FakeClock clock;
        // Held by pointer so that it can be destroyed before the test ends, while the third route
        // is open. The clock is declared first and outlives it.
        auto navigator = std::make_unique<Navigator>(clock);
        auto first = awaitRoute(navigator->push(kView));
        auto second = awaitRoute(navigator->openDialog(kView));
        navigator->closeAll();
        QCOMPARE(navigator->depth(), 0);
        // closeAll() ends the open routes, not the navigator: a new one can be opened afterwards.
        auto third = awaitRoute(navigator->openDialog(kView));
        navigator.reset();
        // The awaiters must resume even though the navigator no longer exists, so a route's result
        // cannot depend on it being alive.
        QVERIFY(runUntil([&] { return first->resumed == 1 && second->resumed == 1 && third->resumed == 1; }));
    }

    void closedBeforeBeingAwaited() {
        FakeClock clock;
        Navigator navigator(clock);
        const RouteResult route = navigator.openDialog(kView);
        navigator.closeDialog(route.routeId(), 7);
        auto awaited = awaitRoute(route);
        // No event loop runs between the await and this check: a finished route hands over its
        // result straight away.
        QCOMPARE(awaited->resumed, 1);
        QCOMPARE(awaited->result, std::optional<QVariant>(7));
    }

    void sharedDialogsGiveTypedAnswers() {
        FakeClock clock;
        Navigator navigator(clock);
        auto yes = startTask(confirm(navigator, QStringLiteral("Delete?"), QStringLiteral("This action cannot be undone."),
                                     Confirmation::destructive));
        Route* dialog = routeAt(navigator, 0);
        QCOMPARE(dialog->view(), componentView(QStringLiteral("ConfirmDialog")));
        QCOMPARE(dialog->properties().value("message"), QVariant("This action cannot be undone."));
        QCOMPARE(dialog->properties().value("destructive"), QVariant(true));
        dialog->close(true);
        QVERIFY(runUntil([&] { return yes->done; }));
        // Two layers of optional: the outer one is filled when the task has finished, the inner
        // one holds the answer and is empty when the dialog was dismissed.
        QCOMPARE(yes->value, std::optional<std::optional<bool>>(std::optional<bool>(true)));

        auto dismissed = startTask(confirm(navigator, QStringLiteral("Delete?"), {}, Confirmation::plain));
        // The first dialog is still leaving the list at row 0, so the new one is looked up in the
        // last row.
        QCOMPARE(routeAt(navigator, navigator.routes()->rowCount() - 1)->properties().value("destructive"), QVariant(false));
        QVERIFY(navigator.back());
        QVERIFY(runUntil([&] { return dismissed->done; }));
        QCOMPARE(*dismissed->value, std::nullopt);

        auto text = startTask(askText(navigator, {.title = QStringLiteral("Port"), .initialText = QStringLiteral("41286"),
                                                  .digitsOnly = true}));
        Route* input = routeAt(navigator, navigator.routes()->rowCount() - 1);
        QCOMPARE(input->view(), componentView(QStringLiteral("TextInputDialog")));
        QCOMPARE(input->properties().value("digitsOnly"), QVariant(true));
        QCOMPARE(input->properties().value("initialText"), QVariant("41286"));
        input->close(QStringLiteral("8080"));
        QVERIFY(runUntil([&] { return text->done; }));
        // digitsOnly limits what is typed, not the type of the answer: the port comes back as
        // text.
        QCOMPARE(*text->value, std::optional<QString>(QStringLiteral("8080")));
    }
};

PLOVAXEN_TEST(TestNavigator)
#include "tst_navigator.moc"
