/*
 * Runs NetworkStateNotifier against a scripted machine and a clock moved by hand, so no real
 * interface, host or timer takes part. A refresh asks the host for its addresses, falls back to
 * the platform's list when that gives nothing usable, adds the Wi-Fi address and publishes the
 * state if it changed. It also starts the connectivity watch, whose events lead to another
 * computation once they settle. A test sets up the fake first, builds the notifier from its
 * sources, then attaches listeners and refreshes.
 */
#include "FakeClock.h"
#include "HostInterfaceMaps.h"
#include "TestMain.h"
#include "core/channel/Completion.h"
#include "core/logging/Log.h"
#include "net/network/NetworkStateNotifier.h"

#include <QtTest>

#include <deque>
#include <memory>
#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

using Ips = std::vector<QString>;

namespace {

// The machine as the notifier sees it; every source counts its calls.
struct FakeNetwork {
    // Answers returns hostReply, Throws fails, and Waits parks the call until resolve(). These are
    // read at each call, but Absent leaves the source unset and so has to be chosen before
    // sources() is called.
    enum class Host { Answers, Throws, Absent, Waits };
    Host host = Host::Answers;
    QVariant hostReply;
    // Calls parked by Waits, in the order they were made; resolve() picks one by its position.
    std::deque<Completion<QVariant>> pendingHostCalls;
    std::vector<InterfaceAddressRecord> platform;
    bool platformThrows = false;
    int platformCalls = 0;
    std::optional<QString> wifi;
    bool wifiThrows = false;
    bool watchThrows = false;
    int watchAttempts = 0;
    // Set while a watch is running. A test calls it to report a connectivity change and checks it
    // to see whether the watch started.
    std::function<void()> changed;

    // Takes the fake as a parameter, which the coroutine frame copies, so a waiting call does not
    // depend on the lambda that started it. That lambda may be gone when the reply comes, as in
    // aComputationMayOutliveTheNotifier.
    static QCoro::Task<QVariant> answer(FakeNetwork* network) {
        // Thrown inside the coroutine, so the error reaches the notifier when it awaits the task
        // and not at the call itself.
        if (network->host == Host::Throws) throw std::runtime_error("getNetworkInterfaceAddresses is not implemented");
        if (network->host == Host::Waits) {
            network->pendingHostCalls.emplace_back();
            // The copy lives in the coroutine frame and shares its result with the one in the
            // deque, so resolving the stored one wakes this call.
            Completion<QVariant> reply = network->pendingHostCalls.back();
            co_return co_await reply;
        }
        // A copy: QCoro moves from whatever co_return names.
        QVariant reply = network->hostReply;
        // hostReply has to survive the call, because tests refresh several times with the same
        // reply.
        co_return reply;
    }

    // The functions keep a pointer to this object and read its fields when called. It must
    // therefore stay in place and outlive them, and a test can change most fields between
    // refreshes.
    NetworkSources sources() {
        NetworkSources sources;
        if (host != Host::Absent) sources.hostInterfaceReply = [this] { return answer(this); };
        sources.platformInterfaces = [this] {
            // Counted before the throw, so a failed attempt counts too.
            ++platformCalls;
            if (platformThrows) throw std::runtime_error("no interface list");
            return platform;
        };
        sources.wifiAddress = [this]() -> std::optional<QString> {
            if (wifiThrows) throw std::runtime_error("no Wi-Fi plug-in");
            return wifi;
        };
        // After a refusal the attempt is counted but changed stays unset, which is how the retry
        // test tells a failed start from a good one.
        sources.watchConnectivity = [this](std::function<void()> onChange) {
            ++watchAttempts;
            if (watchThrows) throw std::runtime_error("netlink refused");
            changed = std::move(onChange);
            // Ending the subscription clears the callback, so it cannot reach into a notifier that
            // stopped watching.
            return Subscription([this] { changed = nullptr; });
        };
        return sources;
    }

    // Position 0 is the first call made, and at() throws if there was no such call. The waiting
    // refresh runs on inside this call, so tests check the outcome right after it without an event
    // loop.
    void resolve(std::size_t call, const QVariant& reply) { pendingHostCalls.at(call).resolver()(reply); }
};

// Collects what the NetworkInfo logger writes from its creation on. The listener points to this
// object, so it must not be moved, and records stands before token so that it exists first and is
// destroyed last.
struct LogCapture {
    std::vector<LogRecord> records;
    std::shared_ptr<void> token = LogRoot::addListener([this](const LogRecord& record) {
        if (record.loggerName == QLatin1String("NetworkInfo")) records.push_back(record);
    });
    // Finds the first record with exactly this message, or null. The pointer leads into the
    // vector, so read it before anything more is logged: a growing vector moves its records.
    const LogRecord* find(const QString& message) const {
        for (const LogRecord& record : records)
            if (record.message == message) return &record;
        return nullptr;
    }
};

// Records the states published after it was created. As in LogCapture, the list is declared before
// the subscription that writes to it.
struct Published {
    std::vector<NetworkState> states;
    Subscription subscription;
    explicit Published(NetworkStateNotifier& notifier)
        : subscription(notifier.listen([this](const NetworkState&, const NetworkState& next) { states.push_back(next); })) {}
};

// With a host that does not wait, a refresh completes within the call, so an unfinished task is a
// failure. QVERIFY returns from this helper only; the calling test is marked failed but runs on.
void finish(QCoro::Task<> task) { QVERIFY(task.isReady()); }

}  // namespace

// Each test declares the clock, then the network, then the notifier. Locals are destroyed in
// reverse, so the notifier goes before the things it refers to.
class TestNetworkStateNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstComputationPublishesSameAddressesDoNot() {
        testing::FakeClock clock;
        FakeNetwork network;
        network.hostReply = QVariantList{hostMap("192.168.1.20", 24), hostMap("10.8.0.6", 32, "tun0")};
        NetworkStateNotifier notifier(clock, network.sources());
        // Before the first refresh the state is empty and not initialized, so even an empty first
        // result is a change.
        QCOMPARE(notifier.state(), (NetworkState{{}, false}));
        Published published(notifier);

        finish(notifier.refreshNetwork());
        QCOMPARE(notifier.state(), (NetworkState{{"192.168.1.20", "10.8.0.6"}, true}));
        // The tunnel address has a /32 prefix, so it is local but not swept.
        QCOMPARE(notifier.legacyScanIps(), (Ips{"192.168.1.20"}));
        // Called directly, this recomputes at once; the settling delay applies to events from the
        // watch.
        finish(notifier.refreshAfterConnectivityChange());
        finish(notifier.refreshNetwork());
        // Three computations with equal results make one publication.
        QCOMPARE(published.states.size(), std::size_t(1));
        // Later refreshes keep the running watch instead of starting a second one.
        QCOMPARE(network.watchAttempts, 1);

        // Nothing found at all is a computed state too.
        network.hostReply = QVariantList{};
        finish(notifier.refreshAfterConnectivityChange());
        QCOMPARE(published.states.back(), (NetworkState{{}, true}));
        QCOMPARE(notifier.legacyScanIps(), Ips{});
    }

    // In each row the local addresses come out the same; only the sweep list shows which source
    // was used.
    void hostListOrPlatformFallback_data() {
        QTest::addColumn<int>("host");
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<Ips>("legacyScan");
        const QVariantList good{hostMap("10.8.0.6", 32, "tun0"), hostMap("192.168.1.20", 24)};
        QVariantMap noPrefix = hostMap("192.168.1.20", 24);
        noPrefix.remove("prefixLength");
        // The fallback knows no prefix, so the /32 tunnel address counts as usable there.
        const Ips fallback{"10.8.0.6", "192.168.1.20"};
        QTest::newRow("host list") << int(FakeNetwork::Host::Answers) << QVariant(good) << Ips{"192.168.1.20"};
        // One incomplete map discards the whole host reply, so the good /32 entry is not used
        // either and its address is swept.
        QTest::newRow("a map without prefixLength")
            << int(FakeNetwork::Host::Answers) << QVariant(QVariantList{good[0], noPrefix}) << fallback;
        QTest::newRow("host answers null") << int(FakeNetwork::Host::Answers) << QVariant() << fallback;
        QTest::newRow("host fails") << int(FakeNetwork::Host::Throws) << QVariant() << fallback;
        QTest::newRow("no host") << int(FakeNetwork::Host::Absent) << QVariant() << fallback;
    }
    void hostListOrPlatformFallback() {
        QFETCH(int, host);
        QFETCH(QVariant, reply);
        QFETCH(Ips, legacyScan);
        testing::FakeClock clock;
        FakeNetwork network;
        network.host = FakeNetwork::Host(host);
        network.hostReply = reply;
        // The loopback entry must be filtered out here as well, since the expected local addresses
        // do not contain it.
        network.platform = {{"127.0.0.1", "lo", 1, std::nullopt, true, true},
                            {"10.8.0.6", "tun0", 5, std::nullopt, true, true},
                            {"192.168.1.20", "eth0", 2, std::nullopt, true, true}};
        NetworkStateNotifier notifier(clock, network.sources());
        LogCapture logs;
        finish(notifier.refreshNetwork());
        QCOMPARE(notifier.state().localIps, (Ips{"10.8.0.6", "192.168.1.20"}));
        QCOMPARE(notifier.legacyScanIps(), legacyScan);
        // One expected sweep address means the host list was used and the platform left alone; two
        // mean one call to the fallback.
        QCOMPARE(network.platformCalls, legacyScan.size() == 1 ? 0 : 1);
        // Falling back is silent.
        for (const LogRecord& record : logs.records) QVERIFY2(record.level < LogLevel::Warning, qPrintable(record.message));
    }

    void logsWhatItFoundAndWhatFailed() {
        testing::FakeClock clock;
        FakeNetwork network;
        network.hostReply = QVariantList{hostMap("10.8.0.6", 32, "tun0"), hostMap("192.168.1.20", 24)};
        // A failing Wi-Fi lookup costs only the preference: the addresses are still computed and
        // logged below.
        network.wifiThrows = true;
        NetworkStateNotifier notifier(clock, network.sources());
        LogCapture logs;
        finish(notifier.refreshNetwork());

        const LogRecord* wifi = logs.find("Failed to get wifi IP");
        QVERIFY(wifi);
        QCOMPARE(wifi->level, LogLevel::Warning);
        QCOMPARE(wifi->error, QStringLiteral("no Wi-Fi plug-in"));
        // The tunnel shows #2 because hostMap was given a name but no index, and 2 is its default.
        const LogRecord* ignored =
            logs.find("Ignoring automatic legacy scan addresses: [10.8.0.6/32 (tun0 #2, up: true, preferred: true)]");
        QVERIFY(ignored);
        QCOMPARE(ignored->level, LogLevel::Info);
        QVERIFY(logs.find("Network state: [10.8.0.6, 192.168.1.20], legacy scan: [192.168.1.20]"));

        // Without a host and with a failing platform list nothing is found, and that is said.
        FakeNetwork broken;
        // This notifier writes to the same logger, so the capture above sees it too. The first
        // notifier had a good host list and did not ask the platform, so the message below can
        // come only from this one.
        broken.host = FakeNetwork::Host::Absent;
        broken.platformThrows = true;
        NetworkStateNotifier lonely(clock, broken.sources());
        finish(lonely.refreshNetwork());
        // The computation counts as done even when every source came up empty, so initialized is
        // true.
        QCOMPARE(lonely.state(), (NetworkState{{}, true}));
        const LogRecord* interfaces = logs.find("Failed to get network interfaces");
        QVERIFY(interfaces);
        QCOMPARE(interfaces->level, LogLevel::Info);
        QCOMPARE(interfaces->error, QStringLiteral("no interface list"));
    }

    // Events must be quiet for 400 ms before the notifier recomputes, and each new event starts
    // the wait again.
    void connectivityBurstRecomputesOnceAfterItSettles() {
        testing::FakeClock clock;
        FakeNetwork network;
        network.host = FakeNetwork::Host::Absent;
        network.platform = {{"192.168.1.20", "eth0", 2, std::nullopt, true, true}};
        NetworkStateNotifier notifier(clock, network.sources());
        finish(notifier.refreshNetwork());
        QCOMPARE(network.platformCalls, 1);
        QVERIFY(network.changed);

        // The new address becomes visible only through a recomputation, so the state below proves
        // that one took place.
        network.platform.push_back({"10.0.0.5", "wlan0", 3, std::nullopt, true, true});
        // Events fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500. If the wait were
        // not restarted, the first event would fire at 400 ms and the next check would see two
        // calls.
        for (int event = 0; event < 5; ++event) {
            network.changed();
            clock.advance(100ms);
        }
        QCOMPARE(network.platformCalls, 1);
        clock.advance(299ms);  // 399 ms after the fifth event
        QCOMPARE(network.platformCalls, 1);
        // Now 400 ms have passed since the fifth event, at 900 ms overall.
        clock.advance(1ms);
        QCOMPARE(network.platformCalls, 2);
        QCOMPARE(notifier.state().localIps, (Ips{"192.168.1.20", "10.0.0.5"}));
        // Leaves time for any wait still pending from the earlier events; none may fire.
        clock.advance(10s);
        QCOMPARE(network.platformCalls, 2);

        // A single event later on is a burst of its own.
        network.changed();
        clock.advance(400ms);
        QCOMPARE(network.platformCalls, 3);
    }

    // A watch that fails to start must not spoil the refresh: the state is still published, the
    // error is logged as a warning, and the next refresh tries again.
    void aWatchThatCannotStartIsRetriedOnTheNextRefresh() {
        testing::FakeClock clock;
        FakeNetwork network;
        network.host = FakeNetwork::Host::Absent;
        network.platform = {{"192.168.1.20", "eth0", 2, std::nullopt, true, true}};
        network.watchThrows = true;
        NetworkStateNotifier notifier(clock, network.sources());
        LogCapture logs;
        finish(notifier.refreshNetwork());
        QCOMPARE(notifier.state().localIps, (Ips{"192.168.1.20"}));
        QVERIFY(std::any_of(logs.records.begin(), logs.records.end(), [](const LogRecord& record) {
            return record.level == LogLevel::Warning && record.error == QLatin1String("netlink refused");
        }));
        network.watchThrows = false;
        finish(notifier.refreshNetwork());
        // One refused attempt and one that worked.
        QCOMPARE(network.watchAttempts, 2);
        QVERIFY(network.changed);
    }

    void anOlderComputationNeverOverwritesANewerOne_data() {
        QTest::addColumn<bool>("newerFinishesFirst");
        QTest::newRow("newer finishes first") << true;
        QTest::newRow("in order") << false;
    }
    // Two computations overlap and their replies arrive in either order; the newer one's result
    // has to be what remains.
    void anOlderComputationNeverOverwritesANewerOne() {
        QFETCH(bool, newerFinishesFirst);
        testing::FakeClock clock;
        FakeNetwork network;
        network.host = FakeNetwork::Host::Waits;
        NetworkStateNotifier notifier(clock, network.sources());
        Published published(notifier);

        // Tasks start running when called, so both have reached the host before either is
        // answered: call 0 belongs to the older, call 1 to the newer.
        QCoro::Task<> older = notifier.refreshNetwork();
        QCoro::Task<> newer = notifier.refreshAfterConnectivityChange();
        QCOMPARE(network.pendingHostCalls.size(), std::size_t(2));
        const QVariant olderReply = QVariantList{hostMap("192.168.1.20", 24)};
        const QVariant newerReply = QVariantList{hostMap("10.0.0.9", 24)};
        if (newerFinishesFirst) {
            network.resolve(1, newerReply);
            // The older reply comes after a newer result and is dropped without being published.
            network.resolve(0, olderReply);
            QCOMPARE(published.states, (std::vector<NetworkState>{{{"10.0.0.9"}, true}}));
        } else {
            // Nothing newer has finished yet, so the older result is published although a newer
            // computation is already under way.
            network.resolve(0, olderReply);
            network.resolve(1, newerReply);
            QCOMPARE(published.states,
                     (std::vector<NetworkState>{{{"192.168.1.20"}, true}, {{"10.0.0.9"}, true}}));
        }
        // The dropped computation must complete as well, or whoever awaits it would hang.
        QVERIFY(older.isReady() && newer.isReady());
        QCOMPARE(notifier.legacyScanIps(), (Ips{"10.0.0.9"}));
    }

    // The notifier may be destroyed while a refresh waits for the host, and the refresh must still
    // run to its end without touching it.
    void aComputationMayOutliveTheNotifier() {
        testing::FakeClock clock;
        FakeNetwork network;
        network.host = FakeNetwork::Host::Waits;
        network.platform = {{"192.168.1.20", "eth0", 2, std::nullopt, true, true}};
        // Held by pointer so that it can be destroyed in the middle of the test, while clock and
        // network live on.
        auto notifier = std::make_unique<NetworkStateNotifier>(clock, network.sources());
        QCoro::Task<> refresh = notifier->refreshNetwork();
        notifier.reset();
        network.resolve(0, QVariant());  // falls back to the platform list after the notifier went
        QVERIFY(refresh.isReady());
        // The platform was asked after the notifier was gone, so the computation has to hold the
        // sources itself and not reach them through the notifier.
        QCOMPARE(network.platformCalls, 1);
    }
};

PLOVAXEN_TEST(TestNetworkStateNotifier)
#include "tst_network_state_notifier.moc"
