#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/channel/HostChannelName.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "net/server/WindowPresenter.h"
#include "ui/theme/icons/ApplicationImages.h"
#include "ui/window/AppTray.h"
#include "ui/window/WindowServices.h"
#include "ui/window/WindowWatcher.h"

#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The window services over a real (offscreen) window, wired as the interface start-up wires
// them; the host centres by answering, and the process's end is recorded.
struct ServicesRig {
    FakeClock clock;
    TempStore temp;
    std::shared_ptr<PersistenceService> persistence = temp.load();
    LocalBinaryMessenger host;
    QWindow window;
    QList<int> processEnds;
    SettingsState settings;
    std::unique_ptr<WindowServices> services;

    ServicesRig() {
        setMethodCallHandler(host, QString::fromLatin1(kHostChannelName),
                             [](const MethodCall&, MethodResponse response) { response.success(true); });
        window.create();
        QPixmap icon(32, 32);
        icon.fill(Qt::darkCyan);
        services = std::make_unique<WindowServices>(WindowServices::Parts{
            .window = window,
            .hostMessenger = host,
            .persistence = persistence,
            .trayIcon = QIcon(icon),
            .windowIcon = windowIcon(),
            .clock = clock,
            .endProcess = [this](int code) { processEnds << code; },
        });
    }
};

}  // namespace

class TestWindowServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Task bars, Alt+Tab and title bars show the application's tile from the start.
    void theWindowCarriesTheApplicationIcon() {
        ServicesRig rig;
        QCOMPARE(rig.window.icon().availableSizes(), QList<QSize>{QSize(256, 256)});
        QCOMPARE(rig.window.icon().pixmap(256).toImage(), QImage(applicationIconPath(256)).convertToFormat(
                                                               rig.window.icon().pixmap(256).toImage().format()));
    }

    // From the start-up's set-up to the user's close with close-to-tray off: the window is
    // placed, shown, hidden, its bounds kept, the tray icon gone and the window destroyed.
    void startsAndQuitsThroughTheWholeChain() {
        ServicesRig rig;
        rig.settings.closeToTray = false;
        rig.services->tray().setUpTray();
        const auto setUp = finishTask(rig.services->setUpWindow());
        QVERIFY2(!setUp.error, qPrintable(setUp.errorText()));
        const QSize work = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(rig.window.size(), QSize(std::clamp(work.width(), 400, 820), std::clamp(work.height(), 500, 680)));
        rig.services->showAndFocusWindow();
        QVERIFY(rig.window.isVisible());

        const auto listener = rig.services->listenToTray();
        const auto watcher = rig.services->watchWindow([&rig] { return rig.settings; });
        rig.window.close();

        QTRY_VERIFY(!rig.window.handle());
        QVERIFY(!rig.window.isVisible());
        QVERIFY(rig.persistence->windowDimensions().has_value());
        QVERIFY(rig.services->exit().hasStarted());
        QCOMPARE(rig.processEnds, QList<int>{});
    }

    // No desktop tray here (offscreen): a close into the tray minimises instead, and the
    // window stays.
    void withoutATrayClosingMinimises() {
        ServicesRig rig;
        rig.services->tray().setUpTray();
        QVERIFY(!rig.services->tray().isAvailable());
        rig.services->showAndFocusWindow();
        const auto watcher = rig.services->watchWindow([&rig] { return rig.settings; });
        rig.window.close();
        QVERIFY(rig.window.handle());
        QVERIFY(rig.window.windowStates() & Qt::WindowMinimized);
        QVERIFY(!watcher->isClosing());
    }

    // The server's second start and pairing prompt bring the window forward.
    void thePresenterBringsTheWindowForward() {
        ServicesRig rig;
        const std::shared_ptr<WindowPresenter> presenter = rig.services->presenter();
        QVERIFY(!presenter->isVisible());
        const auto shown = finishTask(bringWindowForward(*presenter));
        QVERIFY(shown.done && !shown.error);
        QVERIFY(rig.window.isVisible());
        QVERIFY(!presenter->isMinimized());
    }
};

PLOVAXEN_WIDGETS_TEST(TestWindowServices)
#include "tst_window_services.moc"
