#pragma once

#include "core/time/Clock.h"
#include "net/http/client/CancelToken.h"
#include "net/http/client/HttpsConnection.h"
#include "net/http/client/PendingExchange.h"
#include "net/http/client/PinPolicy.h"

#include <QObject>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace plovaxen {

// The connections of one client, by endpoint (host:port): at most `maxConnectionsPerHost`
// each, idle ones kept for reuse until the idle time-out, requests beyond the limit queued in
// order. A connection carries a request only while the pin policy accepts the certificate it
// presented and, when the request is pinned to one certificate, only when it is that one; an idle
// connection that fails this is closed and a new one is made, so a changed expectation is never
// bypassed by an older connection.
class ConnectionPool final : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QSslConfiguration tls;
        Millis connectTimeout{};
        Millis sendTimeout{};
        bool tcpKeepAlive = false;
        int maxConnectionsPerHost = 6;
        Millis idleTimeout{};
    };

    ConnectionPool(Clock& clock, Settings settings, PinPolicy pinPolicy, QObject* parent = nullptr);
    // Fails every request still in flight as cancelled and closes every connection.
    ~ConnectionPool() override;

    void submit(const std::shared_ptr<PendingExchange>& exchange, const CancelToken& cancel);
    int connectionCount() const;

private:
    struct Slot {
        HttpsConnection* connection = nullptr;
        std::shared_ptr<PendingExchange> exchange;  // none while idle
        bool reused = false;
        quint64 idleSince = 0;
    };
    struct Endpoint {
        std::vector<std::unique_ptr<Slot>> slots;
        std::deque<std::shared_ptr<PendingExchange>> waiting;
    };

    bool tryServe(const std::shared_ptr<PendingExchange>& exchange);
    void openConnection(Endpoint& endpoint, const std::shared_ptr<PendingExchange>& exchange);
    bool admits(const PendingExchange& exchange, const QString& fingerprint);
    void startOn(Slot& slot, const std::shared_ptr<PendingExchange>& exchange, bool reused);
    void abandon(const std::shared_ptr<PendingExchange>& exchange);
    Slot* mostRecentIdle(Endpoint& endpoint);
    Slot* slotOf(HttpsConnection* connection);
    void removeSlot(HttpsConnection* connection);
    void schedulePump();
    void pump();

    void onOpened(HttpsConnection* connection);
    void onReplied(HttpsConnection* connection, PeerResponse response, bool reusable);
    void onFailed(HttpsConnection* connection, PeerRequestFailure failure);


    Clock& clock_;
    Settings settings_;
    PinPolicy pinPolicy_;
    std::map<QString, Endpoint> endpoints_;
    quint64 idleSequence_ = 0;
    bool pumpScheduled_ = false;
};

}  // namespace plovaxen
