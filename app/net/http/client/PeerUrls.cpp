/*
 * Builds peer URLs as already encoded bytes, checking host, port and path first, so that QUrl only
 * has to parse the result.
 */
#include "net/http/client/PeerUrls.h"

#include <QHostAddress>

namespace plovaxen {
namespace {

bool isIpv4Literal(const QString& host) {
    QHostAddress address;
    // QHostAddress also takes shortened forms like "127.1"; a peer address is dotted-quad text.
    return address.setAddress(host) && address.protocol() == QAbstractSocket::IPv4Protocol &&
           address.toString() == host;
}

QByteArray encodeComponent(const QString& text) { return QUrl::toPercentEncoding(text); }

}  // namespace

QUrl peerUrl(QStringView routePath, const QString& host, int port, const QueryParameters& query) {
    if (!isIpv4Literal(host) || port < 1 || port > 65535 || !routePath.startsWith(u'/')) return {};
    QByteArray text = "https://" + host.toLatin1() + ':' + QByteArray::number(port);
    // The leading slash is dropped before the split, or an empty first segment would double it.
    // Encoding by segment keeps the separators: "/a b/c" becomes "/a%20b/c".
    for (const auto& segment : routePath.mid(1).split(u'/')) text += '/' + encodeComponent(segment.toString());
    if (!query.isEmpty()) {
        QByteArrayList items;
        for (const auto& [key, value] : query) items << encodeComponent(key) + '=' + encodeComponent(value);
        text += '?' + items.join('&');
    }
    // Parsed as encoded text, so a "%26" made above stays as it is and does not become a
    // separator.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

}  // namespace plovaxen
