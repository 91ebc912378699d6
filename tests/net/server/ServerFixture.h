#pragma once

#include "FakeClock.h"
#include "FakeHost.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TlsTestClient.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/notices/CommandNotice.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppContainer.h"
#include "net/http/server/HttpRequest.h"
#include "net/server/PairingApprover.h"
#include "net/server/PeerServer.h"
#include "net/server/WindowPresenter.h"

#include <QHostAddress>
#include <QStringList>

#include <boost/json.hpp>

#include <deque>
#include <memory>
#include <optional>

namespace plovaxen::testing {

// The identities of one test run: this instance's and those of two other instances.
struct ServerTestIdentities {
    const TestIdentity& own;
    const TestIdentity& peer;      // paired in most tests
    const TestIdentity& stranger;  // another instance on the network
};
ServerTestIdentities testIdentities();

// A pairing prompt for tests: answers at once with `immediate`, or holds each request until the
// test decides it.
class TestApprover final : public PairingApprover {
public:
    explicit TestApprover(Clock& clock) : clock_(clock) {}

    QCoro::Task<std::optional<PairingAnswer>> review(PairingRequest request) override;

    // Closes the oldest held prompt with this answer (none: closed without one).
    void decide(std::optional<PairingAnswer> answer);
    int heldCount() const { return int(held_.size()); }

    std::optional<std::optional<PairingAnswer>> immediate;
    QList<PairingRequest> requests;

private:
    Clock& clock_;
    std::deque<std::shared_ptr<PairingAnswerChannel>> held_;
};

// The window, counting how often it was brought forward.
class TestWindow final : public WindowPresenter {
public:
    bool isMinimized() const override { return minimized; }
    bool isVisible() const override { return visible; }
    bool isFocused() const override { return focused; }
    QCoro::Task<> showAndFocusWindow() override;

    bool minimized = false;
    bool visible = false;
    bool focused = false;
    int shown = 0;
};

// One instance's server on a loopback address of its own, with a fake clock, a fake host behind
// the method channel, a private store and a paired peer at hand.
class ServerFixture {
public:
    // The server runs on the fake clock below.
    ServerFixture();
    // The server runs on `serverClock` (benchmarks use the system clock, so its timers and
    // deadlines act in real time); the fake clock then drives the test prompt only.
    explicit ServerFixture(Clock& serverClock);
    ~ServerFixture();
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    PeerServer& server() { return container.read<ServerProvider>(); }
    const QString& ownFingerprint() const { return testIdentities().own.fingerprint; }

    // Starts the server on a free port of `address`; false (with a test failure) when it does not.
    bool start(const QString& alias = QStringLiteral("Studio"));
    void stop();

    // The entry of the paired peer (pair id set, every right granted) and its stored form.
    PairedDevice peerEntry() const;
    void storePairedDevices(const QList<PairedDevice>& devices);
    QList<PairedDevice> pairedDevices();

    // One request over a new TLS connection that presents `identity` (none: no certificate).
    std::optional<TestHttpResponse> send(const QByteArray& rawRequest, const TestIdentity* identity,
                                         bool headRequest = false);
    TestHttpResponse get(const QByteArray& target, const TestIdentity* identity);
    TestHttpResponse post(const QByteArray& target, const QByteArray& body, const TestIdentity* identity);

    QStringList networkLog();
    QList<MediaHistoryEntry> history();
    std::optional<CommandNotice> notice();
    void setSettings(const std::function<void(SettingsNotifier&)>& change);

    // An in-memory request from `from` with the peer's certificate, for checks that depend on
    // the sender's address.
    HttpRequest memoryRequest(const QByteArray& method, const QByteArray& target, const QHostAddress& from,
                              const QString& clientFingerprint, const QByteArray& body = {}) const;

    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    Clock& serverClock;  // the fake clock unless another was given
    TempStore store;
    LocalBinaryMessenger messenger;
    FakeHost host{messenger};
    QHostAddress address;
    quint16 port = 0;
    std::shared_ptr<TestApprover> approver = std::make_shared<TestApprover>(*clock);
    std::shared_ptr<TestWindow> window = std::make_shared<TestWindow>();
    QList<Device> upserted;  // what hello handed to the nearby devices
    struct Probe {
        QString ip;
        int port;
        std::optional<QString> fingerprint;
    };
    QList<Probe> probes;
    AppContainer container;

private:
    explicit ServerFixture(Clock* serverClock);
};

// A free TCP port on `address`, found by binding port 0.
quint16 freePort(const QHostAddress& address);
// A loopback address of its own per fixture, so parallel tests do not meet.
QHostAddress privateLoopbackAddress();

QByteArray getRequest(const QByteArray& target);
QByteArray postRequest(const QByteArray& target, const QByteArray& body);
QByteArray jsonText(const boost::json::value& value);
boost::json::object jsonObject(const TestHttpResponse& response);
// The reply's "message", empty without one.
QString messageOf(const TestHttpResponse& response);

}  // namespace plovaxen::testing
