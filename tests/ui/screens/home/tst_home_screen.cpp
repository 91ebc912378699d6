/*
 * Puts the home page in a gallery window, its media tab fitted with a floating button, and checks
 * that a snackbar stays above that button until a dialog covers the page. GallerySession::load
 * calls the scene builder, which wires a HomeViewModel to fakes. The scene driver then finds the
 * button and the toast by accessible role and name, and their positions are compared in scene
 * coordinates. The window has to be loaded and exposed before anything is looked up.
 */
#include "CaughtWarnings.h"
#include "FrameFakes.h"
#include "GallerySession.h"
#include "SceneDriver.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/coming/ComingTabViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QQuickItem>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace homescreentest {

// The home page with a floating button on its media tab, as the media, history and devices tabs
// have one.
GalleryScene homeWithFloatingButton(GalleryContext& context) {
    auto* fakes = new FrameFakes(context.owner);
    std::vector<HomeTabSlot*> tabs;
    for (const HomeTab tab : kHomeTabs) {
        HomeTabSlot::Parts parts{.tab = tab, .view = screenView(QStringLiteral("ComingTabPage")),
                                 .model = new ComingTabViewModel(tab)};
        // A tab here gets either a floating action or a pushStandalone callback that does nothing,
        // so the media tab alone puts a button on the page.
        if (tab == HomeTab::media)
            parts.floatingAction = HomeTabSlot::FloatingAction{
                .icon = QStringLiteral("quickOptions"),
                .label = [] { return QStringLiteral("Quick Options"); },
                .run = []() -> QCoro::Task<> { co_return; },
            };
        else
            parts.pushStandalone = [](Navigator&) {};
        tabs.push_back(new HomeTabSlot(std::move(parts)));
    }
    auto* home = new HomeViewModel(
        HomeViewModel::Services{
            .navigator = context.navigator,
            .snackbars = context.snackbars,
            .homeTab = fakes->homeTab,
            .server = fakes->server,
            .restartServer = []() -> QCoro::Task<> { co_return; },
            .quickScan = []() -> QCoro::Task<> { co_return; },
        },
        std::move(tabs), fakes);
    home->markStartupFinished();
    // The view model was given this same fake as its server, so it sees a running server without
    // one being started.
    fakes->server.set(FrameFakes::runningServer());
    return GalleryScene{screenView(QStringLiteral("HomePage")), {{"model", QVariant::fromValue<QObject*>(home)}}};
}

}  // namespace homescreentest

// The home page on screen: what floats over it keeps clear of its floating button.
class TestHomeScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toastsAtTheBottomFloatAboveTheFloatingButton_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("wide") << QSize(960, 640);
        QTest::newRow("narrow") << QSize(420, 720);
    }
    void toastsAtTheBottomFloatAboveTheFloatingButton() {
        QFETCH(QSize, window);
        // Declared before the session, so it already exists when the page loads and outlives the
        // window.
        CaughtWarnings warnings;
        GallerySession session({});
        QVERIFY2(session.load({.name = QStringLiteral("home"), .make = homescreentest::homeWithFloatingButton,
                               .windowSize = window}),
                 qPrintable(session.error()));
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        SceneDriver driver(session.window());
        QTRY_VERIFY(driver.find(QAccessible::Button, QStringLiteral("Quick Options")));
        QQuickItem* fab = driver.find(QAccessible::Button, QStringLiteral("Quick Options"));
        // The top edge of the button. Scene y grows downwards, so a smaller value is higher up.
        const qreal fabTop = fab->mapToScene({}).y();

        session.snackbars().showSnackbar(QStringLiteral("Volume up command received from Den"));
        QTRY_VERIFY(driver.find(QAccessible::AlertMessage, QStringLiteral("Volume up command received from Den")));
        QQuickItem* toast = driver.find(QAccessible::AlertMessage, QStringLiteral("Volume up command received from Den"));
        // The lower edge of the toast has to end at least 12 above the button: with the button at
        // 560, at 548 or less. It is polled because the toast may still be moving when it is first
        // found.
        QTRY_VERIFY2(toast->mapToScene(QPointF(0, toast->height())).y() <= fabTop - 12,
                     qPrintable(QStringLiteral("the toast ends at %1, the button starts at %2")
                                    .arg(toast->mapToScene(QPointF(0, toast->height())).y())
                                    .arg(fabTop)));

        // Over a dialog the button is out of play, and the toast takes its usual place.
        const qreal aboveButton = toast->mapToScene({}).y();
        // The dialog stays open while the task waits for an answer, so the task is kept in a
        // variable and not awaited here.
        auto asking = startTask(confirm(session.navigator(), QStringLiteral("Delete Den?"), QString(),
                                        Confirmation::destructive));
        QTRY_VERIFY(toast->mapToScene({}).y() > aboveButton);
        // The dialog is closed while the session still lives, and the warnings are checked last so
        // that those from opening and closing it count too.
        session.navigator().closeAll();
        warnings.verifyNone();
    }
};

// Qt Quick picks its renderer when the first window sets up its scene graph, so the variable has
// to be set before that. The software renderer needs no GPU.
PLOVAXEN_GUI_TEST(TestHomeScreen, [] { qputenv("QT_QUICK_BACKEND", "software"); })
#include "tst_home_screen.moc"
