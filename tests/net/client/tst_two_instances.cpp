/*
 * Runs two complete instances in one process and lets them talk over real loopback sockets:
 * discovery, pairing, commands, history and the loss of a peer. Each instance has its own
 * container, store, identity and address, while both share one fake clock, so advancing it moves
 * the timers of both. The steps of the test build on each other: the device found first is the
 * target of the later calls, and commands follow the pairing.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestIdentities.h"
#include "TestMain.h"
#include "core/channel/HostMessengerProvider.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "shell/wiring/ServiceWiring.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// One instance of the application as far as peers see it: its own store, identity, host,
// server on a loopback address of its own and the requesting side, all from its container,
// wired as the program wires it.
class RunningInstance {
public:
    // The wiring comes first, then the test's own clock, store, identity and messenger are
    // injected, and only then is the server read from the container and configured. The clock and
    // messenger are passed as unowned, so they must outlive the container.
    RunningInstance(FakeClock& clock, const TestIdentity& identity)
        : clock_(clock), address_(privateLoopbackAddress()) {
        wireServices(container);
        container.inject<ClockProvider>(unowned<Clock>(clock));
        container.inject<PersistenceProvider>(store_.load());
        container.inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::linux, "Test PC"}));
        container.inject<SecurityContextProvider>(std::make_shared<SecurityContextNotifier>(identity.stored));
        container.inject<HostMessengerProvider>(unowned<BinaryMessenger>(messenger_));
        // An address of its own for each instance keeps the two apart, since peers are looked up
        // by host.
        server().setBindAddress(address_);
        ReadinessCheckLimits readiness;
        readiness.pause = Millis(0);
        server().setReadinessLimits(readiness);
        server().setPairingApprover(approver);
        server().setWindowPresenter(std::make_shared<TestWindow>());
        // There is no user to click, so pairing requests are accepted at once; the approver still
        // records them for the test to count.
        approver->immediate = PairingAnswer{.approved = true};
        nearby();  // installs itself in the server and starts its heartbeat
    }

    // Stops the server, then moves the clock far ahead so that waits still pending on it run out
    // while the members exist. Objects marked with deleteLater() are removed last, since no event
    // loop may run afterwards to do it. The clock is shared: Bravo is destroyed first, so its jump
    // of 48 hours also reaches Alpha.
    ~RunningInstance() {
        server().stop();
        clock_.advance(std::chrono::hours(48));
        settle(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Takes a free port on this instance's address and succeeds only if the task ended, without an
    // error, with the value true. An unfinished task therefore counts as a failed start.
    bool start(const QString& alias) {
        port_ = freePort(address_);
        const auto started = finishTask(server().start(alias, port_));
        return started.done && !started.error && started.value && *started.value;
    }

    PeerServer& server() { return container.read<ServerProvider>(); }
    NearbyDevicesNotifier& nearby() { return container.read<NearbyDevicesProvider>(); }
    RemoteCommandNotifier& commands() { return container.read<RemoteCommandProvider>(); }
    QList<PairedDevice> pairedDevices() { return container.read<PairedDevicesProvider>().state(); }
    QList<MediaHistoryEntry> history() {
        settle(20);  // entries are stored before they are published
        return container.read<HistoryProvider>().state().toList();
    }
    QStringList networkLog() {
        QStringList lines;
        for (const auto& entry : container.read<NetworkLogProvider>().state()) lines << entry.log;
        return lines;
    }
    SettingsNotifier& settings() { return container.read<SettingsProvider>(); }

    QString host() const { return address_.toString(); }
    int port() const { return port_; }
    FakeHost& hostProgram() { return host_; }

private:
    FakeClock& clock_;
    // Members are destroyed in reverse order, so the container, declared last, goes first while
    // the store, messenger, host and approver it may still use exist. The host needs the messenger
    // and has to stay below it.
    TempStore store_;
    LocalBinaryMessenger messenger_;
    FakeHost host_{messenger_};
    QHostAddress address_;
    quint16 port_ = 0;

public:
    std::shared_ptr<TestApprover> approver = std::make_shared<TestApprover>(clock_);
    AppContainer container;
};

// Receives what the desktop would open in a browser.
class BrowserSink : public QObject {
    Q_OBJECT

public Q_SLOTS:
    // Must remain a slot with this name, because QDesktopServices calls it by the name given to
    // setUrlHandler().
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

// Unwraps a task's result. A task that did not end or failed only logs a warning and, having no
// value, gives a default one, such as false or an empty optional, which the caller's own check
// then has to catch.
template <typename T>
T valueOf(const TaskOutcome<T>& outcome) {
    if (!outcome.done) qWarning("The task did not end");
    if (outcome.error) qWarning("The task failed: %s", qPrintable(outcome.errorText()));
    return outcome.value.value_or(T{});
}

}  // namespace

class TestTwoInstances : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(QSslSocket::supportsSsl()); }

    // Alpha finds Bravo, pairs with it once Bravo's user accepts, controls it over pinned TLS,
    // and lets it go when Bravo stops answering its heartbeat.
    void pairCommandAndLoseAPeer() {
        // Declared before the instances so that it is destroyed after them: their destructors
        // still advance it.
        FakeClock clock;
        RunningInstance alpha(clock, testIdentity(0));
        RunningInstance bravo(clock, testIdentity(1));
        QVERIFY(alpha.start("Alpha"));
        QVERIFY(bravo.start("Bravo"));
        QTemporaryDir media;
        QFile movie(media.filePath("Holiday.mkv"));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        movie.write("not really a film");
        // Closing writes the buffered content to disk before the folder is shared and listed.
        movie.close();
        plovaxen::testing::waitForTask(bravo.settings().addMediaFolder(media.path()));

        // Discovery: a hello to the address Bravo announced.
        const auto found = valueOf(finishTask(alpha.nearby().verifyEndpoint(bravo.host(), bravo.port(),
                                                                             testIdentity(1).fingerprint)));
        QVERIFY(found);
        const Device bravoDevice = *found;
        QCOMPARE(bravoDevice.alias, QStringLiteral("Bravo"));
        QCOMPARE(bravoDevice.fingerprint, testIdentity(1).fingerprint);
        QCOMPARE(alpha.nearby().state().deviceAt(bravo.host()), found);

        // Pairing: Bravo's user accepts; each side keeps the other's id for it.
        QVERIFY(finishTask(alpha.commands().requestPairing(bravoDevice, false)).done);
        QCOMPARE(alpha.pairedDevices().size(), 1);
        QCOMPARE(bravo.pairedDevices().size(), 1);
        const auto alphaEntry = alpha.pairedDevices()[0];
        const auto bravoEntry = bravo.pairedDevices()[0];
        QCOMPARE(alphaEntry.fingerprint, testIdentity(1).fingerprint);
        QCOMPARE(bravoEntry.fingerprint, testIdentity(0).fingerprint);
        // The ids are stored crosswise: if Alpha's entry has id A and Bravo's has id B, Alpha's
        // pairId is B and Bravo's is A.
        QCOMPARE(alphaEntry.pairId, std::optional(bravoEntry.id));
        QCOMPARE(bravoEntry.pairId, std::optional(alphaEntry.id));
        QCOMPARE(bravo.approver->requests.size(), 1);

        // Every media command reaches Bravo's host.
        for (const auto action : {MediaAction::previous, MediaAction::playPause, MediaAction::next,
                                  MediaAction::volumeDown, MediaAction::mute, MediaAction::volumeUp,
                                  MediaAction::fullScreen}) {
            const auto sent = finishTask(alpha.commands().sendMediaAction(action, bravoDevice));
            QVERIFY2(valueOf(sent), qPrintable(routeSegment(action)));
            // Looks for the method anywhere among the recorded calls, so other calls to the host
            // in between do not matter.
            QVERIFY2(bravo.hostProgram().calls.contains(*nativeMediaMethod(action)), qPrintable(routeSegment(action)));
        }

        BrowserSink browser;
        // The handler applies to the whole process, and Bravo runs in this one, so the address it
        // opens lands in the sink instead of a real browser. It has to be set before the command
        // is sent.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        const auto urlSent = finishTask(alpha.commands().sendOpenUrl(bravoDevice, "https://example.org/watch?v=1"));
        // Removed before the checks, because a failing check returns at once and would leave the
        // handler pointing at a destroyed sink.
        QDesktopServices::unsetUrlHandler("https");
        QVERIFY(valueOf(urlSent));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://example.org/watch?v=1")});

        const auto listed = valueOf(finishTask(alpha.commands().fetchMediaFiles(bravoDevice)));
        QCOMPARE(listed.files.size(), size_t(1));
        QCOMPARE(listed.files[0].name, QStringLiteral("Holiday.mkv"));
        const auto& file = listed.files[0];
        // Alpha sends only the id and name from the listing; the check on the host's arguments
        // shows that Bravo turned them into the full path.
        QVERIFY(valueOf(finishTask(alpha.commands().sendOpenFile(file.id, file.name, bravoDevice))));
        QCOMPARE(bravo.hostProgram().calls.last(), QStringLiteral("openFile"));
        QCOMPARE(bravo.hostProgram().arguments.last().toMap().value("path").toString(), movie.fileName());

        const auto polled = valueOf(finishTask(alpha.commands().fetchPeerMediaState(bravoDevice)));
        QVERIFY(polled.reachable);
        QVERIFY(polled.state);
        QCOMPARE(polled.state->playbackState, MediaPlaybackState::playing);

        const auto sentHistory = alpha.history();
        // Seven media actions, one address and one file make nine. Pairing, listing the files and
        // polling the state add no entry.
        QCOMPARE(sentHistory.size(), 9);
        for (const auto& entry : sentHistory) {
            QCOMPARE(entry.direction, MediaHistoryDirection::outgoing);
            QCOMPARE(entry.result, MediaHistoryResult::performed);
        }
        QCOMPARE(bravo.history().size(), 9);

        // The heartbeat: Bravo answers while it runs, and goes at its first unanswered probe.
        clock.advance(30s);
        QVERIFY(runUntil([&] { return !alpha.nearby().heartbeat().isRoundRunning(); }));
        QVERIFY(alpha.nearby().state().deviceAt(bravo.host()));
        bravo.server().stop();
        // Only half of the 30 seconds between rounds: no round may run yet, and the stopped Bravo
        // is still listed.
        clock.advance(15s);
        QVERIFY(!alpha.nearby().heartbeat().isRoundRunning());
        QVERIFY(alpha.nearby().state().deviceAt(bravo.host()));
        // 15 plus 15 seconds make the next round due. Its probe gets no answer, and this single
        // failure is enough to remove Bravo, as the log line confirms.
        clock.advance(15s);
        QVERIFY(runUntil([&] { return !alpha.nearby().state().deviceAt(bravo.host()); }));
        QCOMPARE(alpha.networkLog().last(),
                 QStringLiteral("[TCP] Removed Bravo, %1 after 1 failed heartbeat checks").arg(bravo.host()));
    }
};

// The GUI variant is used here because QDesktopServices belongs to Qt Gui.
PLOVAXEN_GUI_TEST(TestTwoInstances)
#include "tst_two_instances.moc"
