/*
 * Builds a complete peer server inside the test process and gives tests short calls to talk to it
 * and see what it did. The constructor fills a provider container with a clock, a store, device
 * info and an identity, then hands the server its test prompt, window and nearby-device callbacks;
 * start() binds it to a free port. Requests go out through send(), over a new TLS client each
 * time, and their effects are read back from the container or from lists the callbacks fill. The
 * destructor depends on its order: stop, run the clock out, drain events, and only then detach the
 * messenger.
 */
#include "ServerFixture.h"

#include "TaskOutcome.h"
#include "core/channel/HostMessengerProvider.h"
#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/notices/CommandNoticeProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QtTest>

namespace plovaxen::testing {

ServerTestIdentities testIdentities() { return {testIdentity(0), testIdentity(1), testIdentity(2)}; }

// The two levels of optional differ: an unset immediate holds the request, while an immediate that
// contains an empty answer ends the prompt at once without one.
QCoro::Task<std::optional<PairingAnswer>> TestApprover::review(PairingRequest request) {
    requests.append(request);
    if (immediate) co_return *immediate;
    auto decision = std::make_shared<PairingAnswerChannel>();
    // Shared by the queue and this coroutine, so the channel outlives decide() taking it off the
    // queue.
    held_.push_back(decision);
    // The limit counts on clock_, so the 48 hours the fixture's destructor adds are enough to end
    // a prompt no test decided.
    auto waiting = decision->waitForAnswer(clock_, std::chrono::hours(24));
    co_return co_await std::move(waiting);
}

// Prompts are decided oldest first. With nothing held, QVERIFY records a failure and returns
// before front() reads an empty deque.
void TestApprover::decide(std::optional<PairingAnswer> answer) {
    QVERIFY(!held_.empty());
    const auto decision = held_.front();
    held_.pop_front();
    if (answer)
        waitForTask(decision->answer(*answer));
    else
        decision->close();
}

QCoro::Task<> TestWindow::showAndFocusWindow() {
    ++shown;
    minimized = false;
    visible = true;
    focused = true;
    co_return;
}

ServerFixture::ServerFixture() : ServerFixture(nullptr) {}

ServerFixture::ServerFixture(Clock& serverClock) : ServerFixture(&serverClock) {}

// A null pointer picks the fixture's own fake clock. That works because clock is declared before
// serverClock, and members initialise in declaration order.
ServerFixture::ServerFixture(Clock* given) : serverClock(given ? *given : *clock), address(privateLoopbackAddress()) {
    container.inject<ClockProvider>(unowned<Clock>(serverClock));
    container.inject<PersistenceProvider>(store.load());
    container.inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::linux, "Test PC"}));
    container.inject<SecurityContextProvider>(std::make_shared<SecurityContextNotifier>(testIdentities().own.stored));
    setHostMessenger(&messenger);
    server().setBindAddress(address);
    // The server answers its first readiness request; without pauses the fake clock can stand
    // still, and with it every rate limiter.
    ReadinessCheckLimits readiness;
    readiness.pause = Millis(0);
    server().setReadinessLimits(readiness);
    server().setPairingApprover(approver);
    server().setWindowPresenter(window);
    // The callbacks capture this, which stays valid since the fixture can be neither copied nor
    // moved.
    server().setNearbyDevices(NearbyDevicesAccess{
        .isDiscoverable = {},
        .upsertDevice = [this](const Device& device) { upserted.append(device); },
        .probeAnnouncer = [this](const QString& ip, int probePort,
                                 const std::optional<QString>& fingerprint) { probes.append({ip, probePort, fingerprint}); },
    });
}

ServerFixture::~ServerFixture() {
    server().stop();
    // Let handlers that still wait end, and closed connections go, while the clock exists.
    clock->advance(std::chrono::hours(48));
    settle(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Last, because messenger is a member and is destroyed soon after this body.
    setHostMessenger(nullptr);
}

bool ServerFixture::start(const QString& alias) {
    port = freePort(address);
    const auto started = finishTask(server().start(alias, port));
    // A timeout leaves done false with no error, so errorText() is then empty; the inner bool is
    // read only once a value is known to exist.
    if (!started.done || started.error || !started.value || !*started.value) {
        qWarning("The server did not start: %s", qPrintable(started.errorText()));
        return false;
    }
    return true;
}

void ServerFixture::stop() { server().stop(); }

PairedDevice ServerFixture::peerEntry() const {
    return PairedDevice{
        .id = QStringLiteral("0123456789abcdef0123456789abcdef"),
        .fingerprint = testIdentities().peer.fingerprint,
        .ip = QStringLiteral("127.0.0.1"),
        .port = 41286,
        .alias = QStringLiteral("Office"),
        .deviceType = DeviceType::mac,
        .deviceModel = QStringLiteral("MacBook"),
        .pairId = QStringLiteral("fedcba9876543210fedcba9876543210"),
    };
}

// Replaces the list rather than adding to it; each upsert is awaited, so a request sent after this
// returns meets the new entries.
void ServerFixture::storePairedDevices(const QList<PairedDevice>& devices) {
    auto& pairedDevices = container.read<PairedDevicesProvider>();
    for (const auto& device : pairedDevices.state()) pairedDevices.removeWhere(device.fingerprint);
    for (const auto& device : devices) plovaxen::testing::waitForTask(pairedDevices.upsert(device));
}

QList<PairedDevice> ServerFixture::pairedDevices() { return container.read<PairedDevicesProvider>().state(); }

std::optional<TestHttpResponse> ServerFixture::send(const QByteArray& rawRequest, const TestIdentity* identity,
                                                    bool headRequest) {
    TlsTestClient client(identity);
    // No connection gives nullopt, which get() and post() turn into a default response, so their
    // callers have something to check either way.
    if (!client.connectTo(port, address)) return std::nullopt;
    return client.request(rawRequest, headRequest);
}

TestHttpResponse ServerFixture::get(const QByteArray& target, const TestIdentity* identity) {
    return send(getRequest(target), identity).value_or(TestHttpResponse{});
}

TestHttpResponse ServerFixture::post(const QByteArray& target, const QByteArray& body,
                                     const TestIdentity* identity) {
    return send(postRequest(target, body), identity).value_or(TestHttpResponse{});
}

QStringList ServerFixture::networkLog() {
    QStringList lines;
    for (const auto& entry : container.read<NetworkLogProvider>().state()) lines.append(entry.log);
    return lines;
}

QList<MediaHistoryEntry> ServerFixture::history() {
    // Let handlers that still run record what they do.
    settle(20);
    return container.read<HistoryProvider>().state().toList();
}

std::optional<CommandNotice> ServerFixture::notice() { return container.read<CommandNoticeProvider>().state(); }

void ServerFixture::setSettings(const std::function<void(SettingsNotifier&)>& change) {
    change(container.read<SettingsProvider>());
}

// Skips sockets and TLS, so the sender can be an address a loopback client could not have, such as
// 192.168.1.20.
HttpRequest ServerFixture::memoryRequest(const QByteArray& method, const QByteArray& target, const QHostAddress& from,
                                         const QString& clientFingerprint, const QByteArray& body) const {
    HttpRequestHead head;
    head.method = method;
    head.target = target;
    head.remoteAddress = from;
    head.remotePort = 50000;
    head.clientFingerprint = clientFingerprint;
    return HttpRequest::withBody(std::move(head), body);
}

// The probe closes on return and so gives the port back for the server to bind; 0 means that
// listening failed.
quint16 freePort(const QHostAddress& address) {
    QTcpServer probe;
    if (!probe.listen(address, 0)) return 0;
    return probe.serverPort();
}

// Yields 127.net.7.host with net from 10 to 249 and host from 2 to 249, as the upper bound of
// bounded() is exclusive: net 10 and host 2 give 127.10.7.2.
QHostAddress privateLoopbackAddress() {
    const quint32 host = QRandomGenerator::global()->bounded(2u, 250u);
    const quint32 net = QRandomGenerator::global()->bounded(10u, 250u);
    return QHostAddress((127u << 24) | (net << 16) | (7u << 8) | host);
}

QByteArray getRequest(const QByteArray& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: peer\r\n\r\n";
}

QByteArray postRequest(const QByteArray& target, const QByteArray& body) {
    return "POST " + target + " HTTP/1.1\r\nHost: peer\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray jsonText(const boost::json::value& value) {
    const std::string text = boost::json::serialize(value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

boost::json::object jsonObject(const TestHttpResponse& response) {
    boost::system::error_code error;
    // The error_code overload reports bad JSON without throwing; broken text and non-objects such
    // as [] both become an empty object.
    auto value = boost::json::parse(std::string_view(response.body.constData(), size_t(response.body.size())), error);
    if (error || !value.is_object()) return {};
    return value.as_object();
}

QString messageOf(const TestHttpResponse& response) {
    const auto body = jsonObject(response);
    const auto* message = body.if_contains("message");
    if (!message || !message->is_string()) return {};
    return QString::fromUtf8(message->as_string().data(), qsizetype(message->as_string().size()));
}

}  // namespace plovaxen::testing
