/*
 * Runs the multicast service on a simulated machine and application, with a fake clock and a
 * socket that records datagrams instead of sending them. MulticastFixture owns the parts and
 * builds the service from them; tests change the public fields, call the service or receive(), and
 * read the recorded results. Most fields are read at the moment the service asks, while
 * acceptLoopback takes effect only through rebuild().
 */
#pragma once

#include "FakeClock.h"
#include "core/logging/Log.h"
#include "net/multicast/MulticastService.h"
#include "net/network/Ipv4Address.h"

#include <QtTest>

#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace plovaxen::testing {

inline const QString kOwnFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
inline const QString kPeerFingerprint = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");

// The result is dereferenced without a check, so pass only valid dotted addresses.
inline quint32 ip(const char* text) { return *ipv4ToInt(QString::fromLatin1(text)); }

// The task ended without waiting.
inline void finish(QCoro::Task<> task) { QVERIFY(task.isReady()); }

// Sets both flags. An interface that needs another combination is written out by hand, as docker0
// is below.
inline MulticastInterface interfaceOf(const QString& name, int index, const char* address, int prefix) {
    return MulticastInterface{name, index, true, true, {{ip(address), prefix}}};
}

// The rest of the application as the service sees it: settings, server, nearby devices and
// the network log, all recorded.
struct FakeApplication {
    SettingsState settings;
    std::optional<int> serverPort = 41286;
    bool discoverable = true;
    // What the removeDevice hook returns; the request is recorded either way.
    bool removes = true;
    // If not empty, each verification fails with this text, after it has been recorded.
    QString verifyFailure;
    QStringList networkLog;
    std::vector<std::pair<QString, QString>> removed;
    QStringList seen;
    std::vector<std::tuple<QString, int, QString>> verified;

    static QCoro::Task<> verify(FakeApplication* app, QString ip, int port, QString fingerprint) {
        app->verified.emplace_back(ip, port, fingerprint);
        if (!app->verifyFailure.isEmpty()) throw std::runtime_error(app->verifyFailure.toStdString());
        // Makes this a coroutine even though it never waits, so the exception above ends up in the
        // task and is not thrown at the caller.
        co_return;
    }

    // The hooks keep a pointer to this object, so it must outlive the service and must not move.
    MulticastHooks hooks() {
        MulticastHooks hooks;
        hooks.settings = [this] { return settings; };
        hooks.ownFingerprint = [] { return kOwnFingerprint; };
        hooks.serverPort = [this] { return serverPort; };
        hooks.isDiscoverable = [this] { return discoverable; };
        hooks.appendNetworkLog = [this](const QString& line) { networkLog << line; };
        hooks.removeDevice = [this](const QString& address, const QString& fingerprint) {
            removed.emplace_back(address, fingerprint);
            return removes;
        };
        hooks.markSeenUdp = [this](const QString& fingerprint) { seen << fingerprint; };
        hooks.verifyEndpoint = [this](QString address, int port, QString fingerprint) {
            return verify(this, std::move(address), port, std::move(fingerprint));
        };
        return hooks;
    }
};

// Records every datagram instead of sending it.
struct SentDatagrams {
    struct Datagram {
        Millis at;
        QByteArray payload;
        quint32 group;
        quint16 port;
        std::optional<quint32> via;
    };
    std::vector<Datagram> sent;
    // Interface addresses through which sending fails; defaultRouteFails does the same for
    // datagrams sent without one.
    std::vector<quint32> failingVias;
    bool defaultRouteFails = false;
    bool openFails = false;
    // Counts every socket ever opened, while open counts those alive now. Both live outside the
    // socket so that they survive it.
    int opened = 0;
    int open = 0;

    QStringList vias() const {
        QStringList out;
        for (const Datagram& datagram : sent) out << (datagram.via ? intToIpv4(*datagram.via) : QStringLiteral("default"));
        return out;
    }
};

class FakeAnnouncementSocket final : public AnnouncementSocket {
public:
    FakeAnnouncementSocket(FakeClock& clock, SentDatagrams& record) : clock_(clock), record_(record) {
        ++record_.opened;
        ++record_.open;
    }
    ~FakeAnnouncementSocket() override { --record_.open; }

    qint64 send(const QByteArray& payload, quint32 group, quint16 port, std::optional<quint32> via) override {
        const bool fails = via ? std::find(record_.failingVias.begin(), record_.failingVias.end(), *via) !=
                                     record_.failingVias.end()
                               : record_.defaultRouteFails;
        // A failed send leaves no record, so sent holds only what would have gone out.
        if (fails) return -1;
        const auto at = std::chrono::duration_cast<Millis>(clock_.now().time_since_epoch());
        record_.sent.push_back({at, payload, group, port, via});
        return payload.size();
    }
    QString errorString() const override { return QStringLiteral("Network is unreachable"); }

private:
    FakeClock& clock_;
    SentDatagrams& record_;
};

// A service on a fake machine with eth0 (192.168.1.20/24), wlan0 (10.0.0.5/24), a link-local
// eth1, the loopback and some interfaces it must not use.
struct MulticastFixture {
    FakeClock clock;
    FakeApplication app;
    SentDatagrams datagrams;
    // awdl0 has the same flags as eth1 and also a 169.254 address, so the flags cannot rule it
    // out; docker0 differs in its first flag.
    std::vector<MulticastInterface> machine{
        interfaceOf("lo", 1, "127.0.0.1", 8),
        interfaceOf("eth0", 2, "192.168.1.20", 24),
        interfaceOf("wlan0", 3, "10.0.0.5", 24),
        interfaceOf("eth1", 4, "169.254.10.10", 16),
        interfaceOf("awdl0", 9, "169.254.99.1", 16),
        MulticastInterface{"docker0", 10, false, true, {{ip("172.17.0.1"), 16}}},
    };
    int interfaceListings = 0;
    bool acceptLoopback = false;
    // Destroyed first, since its hooks and sockets refer to the members above.
    std::unique_ptr<MulticastService> service;

    MulticastFixture() { rebuild(); }

    // Replaces the service with a new one; the recorded data stays.
    void rebuild() {
        MulticastPlatform platform;
        platform.listInterfaces = [this] {
            ++interfaceListings;
            return machine;
        };
        platform.openAnnouncementSocket = [this]() -> std::unique_ptr<AnnouncementSocket> {
            if (datagrams.openFails) throw std::runtime_error("Cannot open the announcement socket: no buffer space");
            return std::make_unique<FakeAnnouncementSocket>(clock, datagrams);
        };
        platform.acceptLoopbackSources = acceptLoopback;
        service = std::make_unique<MulticastService>(clock, app.hooks(), std::move(platform));
    }

    // Hands a datagram straight to the service, without a network. The caller gets the task and
    // has to check or await it.
    QCoro::Task<> receive(const QByteArray& payload, const char* sender, uint interfaceIndex) {
        QNetworkDatagram datagram(payload);
        datagram.setSender(QHostAddress(QLatin1String(sender)), 50123);
        datagram.setInterfaceIndex(interfaceIndex);
        return service->handleDatagram(std::move(datagram));
    }
};

struct WarningCapture {
    QStringList lines;  // "message: error"
    // The listener captures this, so the object must stay in place. Declared after lines, it is
    // released before them.
    std::shared_ptr<void> token = LogRoot::addListener([this](const LogRecord& record) {
        if (record.loggerName == QLatin1String("Multicast") && record.level >= LogLevel::Warning)
            lines << (record.error.isEmpty() ? record.message : record.message + QStringLiteral(": ") + record.error);
    });
};

}  // namespace plovaxen::testing
