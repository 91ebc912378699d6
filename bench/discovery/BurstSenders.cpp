#include "BurstSenders.h"

#include "BenchNetwork.h"
#include "BenchProcess.h"
#include "TestIdentities.h"
#include "core/records/RecordJson.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"
#include "net/protocol/WireMapping.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace plovaxen::bench {
namespace {

using namespace plovaxen::testing;

// A real peer: answers info and hello with its own description, as an instance does, and says
// when a request comes.
std::unique_ptr<HttpsServer> startPeer(const QHostAddress& address, quint16 port, const TestIdentity& identity,
                                       int index, std::function<void()> requested) {
    auto server = std::make_unique<HttpsServer>(systemClock());
    const RegisterDto self{.alias = QStringLiteral("Peer %1").arg(index), .deviceModel = QStringLiteral("Bench"),
                           .deviceType = DeviceType::windows, .fingerprint = identity.fingerprint,
                           .port = port, .version = QStringLiteral("Q10")};
    const auto describe = [self, requested](const HttpRequest&) -> QCoro::Task<HttpResponse> {
        requested();
        co_return jsonReply(200, {.body = toJson(self)});
    };
    HttpRouter router;
    router.get("/velmor/remote/info", describe);
    router.post("/velmor/remote/hello", describe);
    server->start(address, port, std::move(router), identity.certificate, identity.privateKey);
    return server;
}

// Junk ports that accept TCP connections on every address of the host and never answer: a
// check of one holds its place until its time-out.
class SilentPorts {
public:
    QString listen() {
        for (int n = 0; n < kSilentJunkPorts; ++n) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(QHostAddress(QHostAddress::AnyIPv4), kJunkPorts[size_t(n)]))
                return QStringLiteral("cannot listen on port %1: %2").arg(kJunkPorts[size_t(n)]).arg(server->errorString());
            QTcpServer* listening = server.get();
            QObject::connect(listening, &QTcpServer::newConnection, listening, [this, listening] {
                while (QTcpSocket* socket = listening->nextPendingConnection()) {
                    ++accepted_;
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
            servers_.push_back(std::move(server));
        }
        return {};
    }
    int accepted() const { return accepted_; }

private:
    std::vector<std::unique_ptr<QTcpServer>> servers_;
    int accepted_ = 0;
};

struct Sender {
    QHostAddress address;
    std::unique_ptr<QUdpSocket> socket;
    int peer = -1;  // the real peer at this address, if any
};

// When, in ms after its burst started, a real peer first announced itself and was first asked
// (by hello or info) after that; -1 for not yet.
struct PeerTimes {
    qint64 announced = -1;
    qint64 checked = -1;
};

struct BurstRecord {
    std::vector<PeerTimes> peers;
    int datagrams = 0;
    qint64 sendingMs = 0;
};

// A fingerprint no peer has: one per address, port and round, so that no two junk texts are alike
// unless they are meant to be.
QByteArray junkFingerprint(int source, int port, int round = 0) {
    return QByteArray::number(source, 16).rightJustified(8, '0') + QByteArray::number(port, 16).rightJustified(8, '0') +
           QByteArray::number(round, 16).rightJustified(24, '0');
}

class Load {
public:
    Load(const BurstTargets& targets, const BurstOptions& options) : targets_(targets), options_(options) {}

    QString setUp() {
        const int floodSources = options_.sources;
        const bool peersApart = options_.load == BurstLoad::elsewhere;
        // Spread: every `spacing`-th address is a peer; same-address: all of them; elsewhere: the
        // flood's addresses are forged and the peers have addresses of their own, after them.
        const int spacing = std::max(1, options_.sources / std::max(1, options_.peers));
        std::vector<QHostAddress> addresses;
        for (int i = 0; i < floodSources; ++i)
            addresses.emplace_back(peersApart ? BenchNetwork::forgedAddress(i)
                                              : QHostAddress(targets_.firstSource.toIPv4Address() + quint32(i)).toString());
        for (int k = 0; peersApart && k < options_.peers; ++k)
            addresses.emplace_back(targets_.firstSource.toIPv4Address() + quint32(k));

        prepareTestIdentities(10, options_.peers);
        for (int i = 0; i < int(addresses.size()); ++i) {
            Sender sender{addresses[size_t(i)], nullptr};
            if (peersApart && i < floodSources) {
                sender.socket = BenchNetwork::forgedSender(sender.address);
            } else {
                sender.socket = std::make_unique<QUdpSocket>();
                if (!sender.socket->bind(sender.address, 0)) sender.socket.reset();
            }
            if (!sender.socket) return QStringLiteral("cannot send from %1").arg(sender.address.toString());
            const bool isPeer = peersApart ? i >= floodSources
                                           : i % spacing == 0 && int(peerSenders_.size()) < options_.peers;
            if (isPeer) {
                const int peer = int(peerSenders_.size());
                const TestIdentity& identity = testIdentity(10 + peer);
                sender.peer = peer;
                peerSenders_.push_back(i);
                fingerprints_.push_back(identity.fingerprint.toLatin1());
                try {
                    servers_.push_back(startPeer(sender.address, peerPortOf(options_.load), identity, peer,
                                                 [this, peer] { noteChecked(peer); }));
                } catch (const std::exception& error) {
                    return QStringLiteral("peer %1 did not start: %2").arg(peer).arg(QString::fromUtf8(error.what()));
                }
            }
            senders_.push_back(std::move(sender));
        }
        if (options_.load == BurstLoad::sameAddress) return silent_.listen();
        return {};
    }

    void runBurst() {
        records_.push_back(BurstRecord{std::vector<PeerTimes>(peerSenders_.size()), 0, 0});
        clock_.start();
        switch (options_.load) {
        case BurstLoad::spread: sendSpread(); break;
        case BurstLoad::sameAddress: sendSameAddress(); break;
        case BurstLoad::elsewhere: sendElsewhere(); break;
        }
        records_.back().sendingMs = clock_.elapsed();
    }

    void printFigures() const {
        std::printf("load (host 1)\n");
        for (size_t b = 0; b < records_.size(); ++b) {
            const BurstRecord& record = records_[b];
            std::vector<double> delays;
            for (const PeerTimes& times : record.peers)
                if (times.checked >= 0) delays.push_back(double(times.checked - times.announced) / 1000);
            std::printf("  burst %zu: %d datagrams in %.1f s; %zu of %zu real peers checked", b + 1, record.datagrams,
                        double(record.sendingMs) / 1000, delays.size(), record.peers.size());
            if (!delays.empty()) {
                std::sort(delays.begin(), delays.end());
                const double median = delays[size_t(0.5 * double(delays.size() - 1) + 0.5)];
                std::printf(", their first check %.2f s (p50), %.2f s (max) after their first announcement", median,
                            delays.back());
            }
            std::printf("\n");
        }
        if (options_.load == BurstLoad::sameAddress)
            std::printf("  silent junk ports    %d connections accepted (never answered)\n", silent_.accepted());
        std::fflush(stdout);
    }

private:
    void noteChecked(int peer) {
        if (records_.empty()) return;
        PeerTimes& times = records_.back().peers[size_t(peer)];
        if (times.announced >= 0 && times.checked < 0) times.checked = clock_.elapsed();
    }

    void send(int sender, const QByteArray& fingerprint, int tcpPort) {
        senders_[size_t(sender)].socket->writeDatagram("Q10|" + fingerprint + "|" + QByteArray::number(tcpPort),
                                                       targets_.instance, targets_.udpPort);
        ++records_.back().datagrams;
    }
    void sendJunk(int sender, int tcpPort, int round = 0) { send(sender, junkFingerprint(sender, tcpPort, round), tcpPort); }
    void announcePeer(int peer) {
        PeerTimes& times = records_.back().peers[size_t(peer)];
        if (times.announced < 0) times.announced = clock_.elapsed();
        send(peerSenders_[size_t(peer)], fingerprints_[size_t(peer)], peerPortOf(options_.load));
    }

    // After every few datagrams: wait until the rate allows the next, serving the peers meanwhile.
    void pace(int sent) {
        const int batch = std::max(1, options_.rate / 100);
        if (sent % batch != 0) return;
        const qint64 due = qint64(sent) * 1000 / options_.rate;
        spinUntil([&] { return clock_.elapsed() >= due; }, 2000);
    }

    // Each address in turn names another port each time; a peer announces once.
    void sendSpread() {
        std::vector<bool> announced(peerSenders_.size(), false);
        for (int n = 0; n < options_.announcements; ++n) {
            const int i = n % options_.sources;
            const int peer = senders_[size_t(i)].peer;
            if (peer < 0) {
                sendJunk(i, 41286 + (n / options_.sources) % 1000);
            } else if (!announced[size_t(peer)]) {
                announced[size_t(peer)] = true;
                announcePeer(peer);
            }
            pace(n + 1);
        }
    }

    // Each address in turn, one datagram per round: its junk ports one after the other, with
    // another fingerprint each round. In a round drawn at random for each address (seeded, anew
    // for each burst), a junk announcement of its peer's own endpoint with another fingerprint
    // and right after it the peer's announcement take that round's place.
    void sendSameAddress() {
        const int junkPorts = int(kJunkPorts.size());
        std::vector<int> peerRound(senders_.size(), -1);
        for (int i = 0; i < options_.sources; ++i) {
            const int rounds = (options_.announcements - i + options_.sources - 1) / options_.sources;
            if (senders_[size_t(i)].peer >= 0 && rounds > 0)
                peerRound[size_t(i)] = std::uniform_int_distribution<int>(0, rounds - 1)(random_);
        }
        for (int n = 0; n < options_.announcements; ++n) {
            const int i = n % options_.sources;
            const int round = n / options_.sources;
            const int peer = senders_[size_t(i)].peer;
            if (peer >= 0 && round == peerRound[size_t(i)]) {
                sendJunk(i, kDefaultPeerPort, round);
                announcePeer(peer);
            } else {
                sendJunk(i, kJunkPorts[size_t(round % junkPorts)], round);
            }
            pace(n + 1);
        }
    }

    // The flood's addresses in turn, each naming its junk ports one after the other, for the
    // whole duration; the peers announce themselves every 2 s, starting a few seconds apart.
    void sendElsewhere() {
        const qint64 end = qint64(options_.durationS) * 1000;
        std::vector<qint64> nextAnnouncement;
        for (size_t k = 0; k < peerSenders_.size(); ++k) nextAnnouncement.push_back(qint64(k) * kPeerStaggerMs);
        for (int n = 0; clock_.elapsed() < end; ++n) {
            for (size_t k = 0; k < peerSenders_.size(); ++k) {
                if (clock_.elapsed() < nextAnnouncement[k]) continue;
                announcePeer(int(k));
                nextAnnouncement[k] += kPeerAnnouncementIntervalMs;
            }
            const int i = n % options_.sources;
            sendJunk(i, kJunkPorts[size_t((n / options_.sources) % int(kJunkPorts.size()))]);
            pace(n + 1);
        }
    }

    BurstTargets targets_;
    BurstOptions options_;
    std::vector<Sender> senders_;
    std::vector<int> peerSenders_;  // by peer: its sender
    std::vector<QByteArray> fingerprints_;  // by peer
    std::vector<std::unique_ptr<HttpsServer>> servers_;
    SilentPorts silent_;
    std::mt19937 random_{kSameAddressSeed};
    std::vector<BurstRecord> records_;
    QElapsedTimer clock_;  // since the burst started
};

}  // namespace

int runBurstSenders(const BurstTargets& targets, const BurstOptions& options) {
    Load load(targets, options);
    if (const QString error = load.setUp(); !error.isEmpty()) return fail(error);
    std::printf("senders ready\n");
    std::fflush(stdout);

    StdinLines commands;
    for (int burst = 0; burst < options.bursts; ++burst) {
        if (commands.wait() == QLatin1String("stop")) break;
        load.runBurst();
        std::printf("burst %d sent\n", burst + 1);
        std::fflush(stdout);
    }
    commands.wait();
    load.printFigures();
    return 0;
}

}  // namespace plovaxen::bench
