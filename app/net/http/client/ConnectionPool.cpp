/*
 * Runs peer requests over a bounded set of HTTPS connections for each host and port. submit()
 * tries to place an exchange at once through tryServe(), which reuses an idle connection or opens
 * a new one; if neither is possible, the exchange waits in its endpoint's queue. Connections
 * report back through the events set in openConnection(). A reply, failure or loss frees or
 * removes the slot and schedules pump(), which serves the queues later from the event loop. A
 * connection whose slot is gone no longer belongs to the pool, and its late reports change
 * nothing.
 */
#include "net/http/client/ConnectionPool.h"

#include "core/logging/Log.h"

#include <algorithm>

namespace plovaxen {
namespace {

using Kind = PeerRequestFailure::Kind;

const Logger& log() {
    static const Logger logger(QStringLiteral("PeerHttp"));
    return logger;
}

PeerRequestFailure cancelledFailure(const PendingExchange& exchange, const QString& why) {
    return PeerRequestFailure(Kind::Cancelled, QStringLiteral("%1: %2").arg(exchange.wire.description, why));
}

}  // namespace

ConnectionPool::ConnectionPool(Clock& clock, Settings settings, PinPolicy pinPolicy, QObject* parent)
    : QObject(parent), clock_(clock), settings_(std::move(settings)), pinPolicy_(std::move(pinPolicy)) {}

ConnectionPool::~ConnectionPool() {
    // Moved out first, so that anything close() or fail() sets off finds no slots or queues in the
    // pool while this loop walks them.
    auto endpoints = std::move(endpoints_);
    for (auto& [key, endpoint] : endpoints) {
        for (auto& slot : endpoint.slots) {
            slot->connection->close();
            if (slot->exchange) slot->exchange->fail(cancelledFailure(*slot->exchange, QStringLiteral("the client was closed")));
        }
        for (auto& exchange : endpoint.waiting) {
            exchange->fail(cancelledFailure(*exchange, QStringLiteral("the client was closed")));
        }
    }
}

int ConnectionPool::connectionCount() const {
    int count = 0;
    for (const auto& [key, endpoint] : endpoints_) count += int(endpoint.slots.size());
    return count;
}

void ConnectionPool::submit(const std::shared_ptr<PendingExchange>& exchange, const CancelToken& cancel) {
    // Checked here because onCancel() registers nothing on a token that is already cancelled.
    if (cancel.isCancelled()) {
        exchange->fail(cancelledFailure(*exchange, QStringLiteral("cancelled")));
        return;
    }
    // The exchange holds the subscription, and the token's state holds the callback. A strong
    // pointer in the callback would keep a finished exchange alive for as long as the token's
    // state.
    std::weak_ptr<PendingExchange> weak = exchange;
    exchange->cancelSubscription = cancel.onCancel([this, weak] {
        if (auto exchange = weak.lock()) abandon(exchange);
    });
    if (!tryServe(exchange)) endpoints_[FingerprintCache::keyOf(exchange->wire.host, exchange->wire.port)].waiting.push_back(exchange);
}

// Starts the exchange on a connection, or answers false when it has to wait. Opening or
// starting is the last thing it does: either may report back at once and change the pool.
bool ConnectionPool::tryServe(const std::shared_ptr<PendingExchange>& exchange) {
    const auto& wire = exchange->wire;
    auto& endpoint = endpoints_[FingerprintCache::keyOf(wire.host, wire.port)];
    // An exchange on its second try skips idle connections, since the peer may have closed those
    // as well. For the others, each refused connection is removed, so the loop ends with a match
    // or with no idle connection left.
    if (!exchange->retriedOnFreshConnection) {
        while (auto* idle = mostRecentIdle(endpoint)) {
            if (admits(*exchange, idle->connection->fingerprint())) {
                startOn(*idle, exchange, true);
                return true;
            }
            log().fine(QStringLiteral("Closing an idle connection to %1: its certificate is no longer accepted")
                           .arg(idle->connection->endpoint()));
            removeSlot(idle->connection);
        }
    }
    // At the limit, an idle connection is given up to make room. Only a retried exchange can find
    // one here, as the loop above leaves none for the others. With a limit of 6 and six busy
    // slots, the answer is false and the exchange waits.
    if (int(endpoint.slots.size()) >= settings_.maxConnectionsPerHost) {
        auto* idle = mostRecentIdle(endpoint);
        if (!idle) return false;
        removeSlot(idle->connection);
    }
    openConnection(endpoint, exchange);
    return true;
}

void ConnectionPool::openConnection(Endpoint& endpoint, const std::shared_ptr<PendingExchange>& exchange) {
    const auto& wire = exchange->wire;
    HttpsConnection::Settings connectionSettings{
        .host = wire.host,
        .port = wire.port,
        .tls = settings_.tls,
        .tcpKeepAlive = settings_.tcpKeepAlive,
        .connectTimeout = settings_.connectTimeout,
        .idleTimeout = settings_.idleTimeout,
    };
    HttpsConnection::Events events{
        .admit = [this](HttpsConnection* connection, const QString& fingerprint) {
            // The request the connection was opened for: a cancelled one has taken its slot along.
            const Slot* slot = slotOf(connection);
            return slot && slot->exchange && admits(*slot->exchange, fingerprint);
        },
        .opened = [this](HttpsConnection* connection) { onOpened(connection); },
        .replied = [this](HttpsConnection* connection, PeerResponse response,
                          bool reusable) { onReplied(connection, std::move(response), reusable); },
        .failed = [this](HttpsConnection* connection, PeerRequestFailure failure) { onFailed(connection, std::move(failure)); },
        .lost = [this](HttpsConnection* connection) {
            removeSlot(connection);
            schedulePump();
        },
    };
    // The slot gets its exchange and joins the endpoint before open() is called. The handlers find
    // the connection through slotOf(), and a slot with an exchange counts as busy during the
    // handshake.
    auto slot = std::make_unique<Slot>();
    slot->exchange = exchange;
    slot->connection = new HttpsConnection(clock_, std::move(connectionSettings), std::move(events), this);
    auto* connection = slot->connection;
    endpoint.slots.push_back(std::move(slot));
    connection->open();
}

// A request's own pin narrows what the endpoint policy accepts and never widens it: both must
// agree. The pin is compared without regard to case, so a pin of "AB" matches "ab".
bool ConnectionPool::admits(const PendingExchange& exchange, const QString& fingerprint) {
    const bool endpointAccepts = pinPolicy_(fingerprint, exchange.wire.host, exchange.wire.port);
    if (!exchange.pinnedFingerprint) return endpointAccepts;
    return endpointAccepts && fingerprint.compare(*exchange.pinnedFingerprint, Qt::CaseInsensitive) == 0;
}

void ConnectionPool::startOn(Slot& slot, const std::shared_ptr<PendingExchange>& exchange, bool reused) {
    slot.exchange = exchange;
    // onFailed() reads this flag to decide whether a failure may be retried.
    slot.reused = reused;
    // When bytesFor is set, the request is built for the certificate of this very connection, so a
    // retry on another connection builds its bytes again.
    slot.connection->startExchange({
        .requestBytes = exchange->bytesFor ? exchange->bytesFor(slot.connection->fingerprint()) : exchange->wire.bytes,
        .headRequest = exchange->wire.head,
        .bodyLimit = exchange->bodyLimit,
        .sendTimeout = settings_.sendTimeout,
        .receiveTimeout = exchange->receiveTimeout,
        .description = exchange->wire.description,
    });
}

void ConnectionPool::onOpened(HttpsConnection* connection) {
    auto* slot = slotOf(connection);
    if (slot && slot->exchange) startOn(*slot, slot->exchange, false);
}

void ConnectionPool::onReplied(HttpsConnection* connection, PeerResponse response, bool reusable) {
    auto* slot = slotOf(connection);
    if (!slot) return;
    // Taking the exchange out marks the slot as free before succeed() runs, so the pool is already
    // up to date if the receiver submits another request from there.
    auto exchange = std::move(slot->exchange);
    if (reusable) {
        // A running number serves instead of a clock time: of two connections released as 1 and 2,
        // mostRecentIdle() prefers 2.
        slot->idleSince = ++idleSequence_;
    } else {
        removeSlot(connection);
    }
    if (exchange) exchange->succeed(std::move(response));
    schedulePump();
}

void ConnectionPool::onFailed(HttpsConnection* connection, PeerRequestFailure failure) {
    auto* slot = slotOf(connection);
    if (!slot) return;
    auto exchange = std::move(slot->exchange);
    // Both values are read before removeSlot(), which destroys the slot and closes the connection.
    const bool reused = slot->reused;
    const bool replyStarted = connection->hasReplyBytes();
    removeSlot(connection);
    if (exchange) {
        // The peer may close an idle connection just as a request goes out on it; then the
        // request never reached it, and one new connection is tried, as browsers do.
        if (reused && !replyStarted && failure.kind() == Kind::ConnectionError && !exchange->retriedOnFreshConnection) {
            // Allows a single retry: a second failure is passed on to the exchange.
            exchange->retriedOnFreshConnection = true;
            // The front of the queue keeps the exchange ahead of requests that came later. The
            // pump scheduled below serves it.
            endpoints_[FingerprintCache::keyOf(exchange->wire.host, exchange->wire.port)].waiting.push_front(exchange);
        } else {
            exchange->fail(std::move(failure));
        }
    }
    schedulePump();
}

void ConnectionPool::abandon(const std::shared_ptr<PendingExchange>& exchange) {
    auto endpoint = endpoints_.find(FingerprintCache::keyOf(exchange->wire.host, exchange->wire.port));
    if (endpoint != endpoints_.end()) {
        auto& waiting = endpoint->second.waiting;
        // The exchange may still be queued or may already hold a slot, so both places are
        // searched.
        std::erase(waiting, exchange);
        for (auto& slot : endpoint->second.slots) {
            if (slot->exchange != exchange) continue;
            // A half-done exchange leaves the connection out of step: it cannot be reused.
            removeSlot(slot->connection);
            // removeSlot() has just erased an element of the vector this loop walks, so the loop
            // must not go on.
            break;
        }
    }
    exchange->fail(cancelledFailure(*exchange, QStringLiteral("cancelled")));
    schedulePump();
}

// A slot qualifies only when it has no exchange and its connection also reports itself idle. Gives
// null when none does.
ConnectionPool::Slot* ConnectionPool::mostRecentIdle(Endpoint& endpoint) {
    Slot* best = nullptr;
    for (auto& slot : endpoint.slots) {
        if (!slot->exchange && slot->connection->isIdle() && (!best || slot->idleSince > best->idleSince)) best = slot.get();
    }
    return best;
}

// Searches every endpoint, because a report carries only the connection. Null means the slot was
// removed earlier, and the handlers then drop the report.
ConnectionPool::Slot* ConnectionPool::slotOf(HttpsConnection* connection) {
    for (auto& [key, endpoint] : endpoints_) {
        for (auto& slot : endpoint.slots) {
            if (slot->connection == connection) return slot.get();
        }
    }
    return nullptr;
}

// Pointers to the slot are invalid after this call. No exchange is failed here, so a caller that
// still needs it must hold its own pointer, as onFailed() and abandon() do. An unknown connection
// is ignored.
void ConnectionPool::removeSlot(HttpsConnection* connection) {
    for (auto& [key, endpoint] : endpoints_) {
        auto& slots = endpoint.slots;
        auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& slot) { return slot->connection == connection; });
        if (it == slots.end()) continue;
        connection->close();
        // Reports come from inside the connection's own handlers: never delete it there.
        connection->deleteLater();
        slots.erase(it);
        return;
    }
}

void ConnectionPool::schedulePump() {
    // Several changes share one run: if three replies arrive before the event loop gets to pump(),
    // only the first queues a call.
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    QMetaObject::invokeMethod(this, &ConnectionPool::pump, Qt::QueuedConnection);
}

// Serves waiting requests from the event loop, outside every connection handler.
void ConnectionPool::pump() {
    // Cleared before any work, so a change made during this run can queue another one.
    pumpScheduled_ = false;
    // The walk uses copied keys and looks each endpoint up again every round, because serving an
    // exchange may report back at once and change the map.
    std::vector<QString> keys;
    for (const auto& [key, endpoint] : endpoints_) keys.push_back(key);
    for (const auto& key : keys) {
        for (;;) {
            auto endpoint = endpoints_.find(key);
            if (endpoint == endpoints_.end() || endpoint->second.waiting.empty()) break;
            auto exchange = endpoint->second.waiting.front();
            endpoint->second.waiting.pop_front();
            if (!tryServe(exchange)) {
                // Put back at the front to keep the order. The endpoint has no room, so the
                // requests behind it must wait too.
                endpoints_[key].waiting.push_front(exchange);
                break;
            }
        }
    }
    // Empty endpoints are dropped here and not in removeSlot(), because tryServe() keeps using its
    // endpoint reference after removing slots.
    std::erase_if(endpoints_, [](const auto& entry) { return entry.second.slots.empty() && entry.second.waiting.empty(); });
}

}  // namespace plovaxen
