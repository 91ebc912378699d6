#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace plovaxen {

// Query parameters in the order they are sent.
using QueryParameters = QList<std::pair<QString, QString>>;

// "https://<ip>:<port><route path>" with the parameters as "?k=v&k=v", each key and value
// percent-encoded as a query component (so "&", "=", "#" and "+" stay inside their value).
// Peers are addressed by IPv4 address only: any other host, or a port outside 1..65535, gives
// an empty URL, which the peer clients refuse with a clear failure.
QUrl peerUrl(QStringView routePath, const QString& host, int port, const QueryParameters& query = {});

// The same for anything that carries a peer's `ip` and `port`, such as a device.
template <typename PeerAddress>
QUrl deviceUrl(QStringView routePath, const PeerAddress& device, const QueryParameters& query = {}) {
    return peerUrl(routePath, device.ip, device.port, query);
}

}  // namespace plovaxen
