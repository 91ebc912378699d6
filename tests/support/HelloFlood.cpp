/*
 * Loads a server with numbered renames and works out from the answers which number its store must
 * hold. connect() has to fill clients_ before run(), which draws its numbers from sent_ and adds a
 * round to answers_ only when none of its hellos was refused. The rounds stand in rising order of
 * number and time, which the searches in HelloRounds rely on. storedRename() reads the number back
 * from the store file for the comparison.
 */
#include "HelloFlood.h"

#include "core/records/PairedDevice.h"
#include "core/records/RecordJson.h"
#include "net/protocol/WireRecords.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>

#include <time.h>

namespace plovaxen::testing {

qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before the multiplication, which a 32-bit tv_sec would overflow.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

HelloFlood::HelloFlood(Options options) : options_(std::move(options)) {}

bool HelloFlood::connect(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Counts the connections already open, so a second call after a timeout opens just those still
    // lacking. The deadline is looked at after a failed attempt, so a timeout of 0 still makes one
    // try.
    while (int(clients_.size()) < options_.connections) {
        auto client = std::make_unique<TlsTestClient>(options_.peer);
        if (client->connectTo(options_.port, options_.server, 5'000)) {
            clients_.push_back(std::move(client));
        } else if (deadline.hasExpired()) {
            return false;
        } else {
            QThread::msleep(50);
        }
    }
    return true;
}

QByteArray HelloFlood::hello(qint64 rename) const {
    RegisterDto self{.alias = QStringLiteral("%1 %2").arg(options_.prefix).arg(rename),
                     .deviceModel = QStringLiteral("Test"),
                     .deviceType = DeviceType::windows,
                     .fingerprint = options_.peer->fingerprint,
                     .port = 41286,
                     .version = QStringLiteral("Q10")};
    // Content-Length counts bytes, so the size is taken after the conversion to UTF-8.
    const QByteArray body = toJsonText(self).toUtf8();
    return "POST /velmor/remote/hello HTTP/1.1\r\nHost: peer\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

bool HelloFlood::run(const std::function<bool()>& stop) {
    while (!stop()) {
        const qint64 first = sent_ + 1;
        for (const auto& client : clients_) client->send(hello(++sent_));
        bool refused = false;
        for (const auto& client : clients_) {
            const std::optional<TestHttpResponse> answer = client->readResponse(false, 10'000);
            if (!answer) return false;
            if (answer->status == 200) {
                ++answered_;
            } else {
                ++refused_;
                refused = true;
            }
        }
        // A refused name need not be stored, so the first of such a round would be no sure lower
        // bound. With four connections the second round carries 5 to 8.
        if (!refused) answers_.rounds.push_back({first, sent_, monotonicNs()});
    }
    return true;
}

qint64 HelloRounds::answeredBy(qint64 ns) const {
    // Finds the first round answered later than `ns` and steps back one. Rounds from 1, 5 and 9,
    // answered at 100, 200 and 300, give 5 for 250 and 0 for 50.
    const auto after = std::ranges::upper_bound(rounds, ns, {}, &Round::answeredNs);
    return after == rounds.begin() ? 0 : std::prev(after)->first;
}

std::optional<qint64> HelloRounds::oldestUnstored(qint64 stored) const {
    // A round counts as stored once `stored` reaches its first: with rounds from 1, 5 and 9, a
    // stored 6 yields the time of the third.
    const auto found = std::ranges::upper_bound(rounds, stored, {}, &Round::first);
    return found == rounds.end() ? std::nullopt : std::optional(found->answeredNs);
}

std::optional<qint64> HelloFlood::renameIn(const QString& alias) const {
    const QString start = options_.prefix + QLatin1Char(' ');
    if (!alias.startsWith(start)) return std::nullopt;
    bool ok = false;
    const qint64 rename = alias.mid(start.size()).toLongLong(&ok);
    return ok ? std::optional(rename) : std::nullopt;
}

std::optional<qint64> HelloFlood::storedRename(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Each device is JSON text inside a JSON string, hence the second decoding below. A file that
    // does not parse gives an empty array and so no number.
    const QJsonArray devices = QJsonDocument::fromJson(file.readAll()).object().value("prefs.devices").toArray();
    if (devices.size() != 1) return std::nullopt;
    try {
        return renameIn(fromJsonText<PairedDevice>(devices.first().toString()).alias);
    } catch (const RecordDecodeError&) {
        return std::nullopt;
    }
}

QByteArray HelloFlood::storeWithPeer(const TestIdentity& peer) {
    const PairedDevice entry{.id = QString(32, QLatin1Char('e')),
                             .fingerprint = peer.fingerprint,
                             .ip = QStringLiteral("127.0.0.1"),
                             .port = 41286,
                             .alias = QStringLiteral("Paired peer"),
                             .deviceType = DeviceType::windows,
                             .pairId = QString(32, QLatin1Char('f'))};
    // The device goes in as a string, the form storedRename() reads.
    const QJsonObject store{{"prefs.version", 2},           {"prefs.welcome_completed", true},
                            {"prefs.multicast_scan", false}, {"prefs.mdns_scan", false},
                            {"prefs.full_net_scan", false},  {"prefs.devices", QJsonArray{toJsonText(entry)}}};
    return QJsonDocument(store).toJson();
}

}  // namespace plovaxen::testing
