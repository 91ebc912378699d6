#pragma once

#include "net/http/HttpTypes.h"
#include "net/http/server/ClientPresence.h"
#include "net/http/server/RequestBody.h"

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace plovaxen {

// Everything of a request that arrives before its body, plus what the connection knows of the
// peer.
struct HttpRequestHead {
    QByteArray method;  // as sent, e.g. "GET"
    QByteArray target;  // origin form "/path?query" (the absolute form is accepted too)
    int version = 11;   // 10 or 11
    HttpHeaders headers;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    // Lower-case hex SHA-1 of the DER of the certificate the client presented; empty without one.
    QString clientFingerprint;
    // Shared by the requests of one connection; none for a request built in memory.
    std::shared_ptr<ClientPresence> client;
};

// One request as a handler sees it. The body is read with readBodyLimited (RequestBodyReader.h).
class HttpRequest {
public:
    // Throws HttpError 400 when the target is not a path with an optional query.
    HttpRequest(HttpRequestHead head, std::shared_ptr<RequestBody> body);
    // A request whose body is already complete (requests built in memory).
    static HttpRequest withBody(HttpRequestHead head, QByteArray body = {});

    HttpMethod method() const { return method_; }
    const QByteArray& methodName() const { return head_.method; }
    const QByteArray& target() const { return head_.target; }
    int version() const { return head_.version; }

    // The percent-decoded path and its segments ("/a/b" gives "a", "b").
    const QString& path() const { return path_; }
    const QStringList& pathSegments() const { return segments_; }
    // The first value of a query parameter, percent-decoded; nothing when absent.
    std::optional<QString> query(QStringView name) const;

    const HttpHeaders& headers() const { return head_.headers; }
    std::optional<QByteArray> header(QByteArrayView name) const { return head_.headers.value(name); }

    // The value of a ":name" segment of the route that matched; empty when there is none.
    QString pathParameter(const QString& name) const { return pathParameters_.value(name); }
    void setPathParameters(QHash<QString, QString> parameters) { pathParameters_ = std::move(parameters); }

    const QHostAddress& remoteAddress() const { return head_.remoteAddress; }
    quint16 remotePort() const { return head_.remotePort; }
    const QString& clientFingerprint() const { return head_.clientFingerprint; }
    // Tells whether the client is still connected; never null (the client of a request built in
    // memory stays).
    const std::shared_ptr<ClientPresence>& client() const { return head_.client; }

    const std::shared_ptr<RequestBody>& body() const { return body_; }

private:
    HttpRequestHead head_;
    HttpMethod method_;
    QString path_;
    QStringList segments_;
    QList<std::pair<QString, QString>> queryItems_;
    QHash<QString, QString> pathParameters_;
    std::shared_ptr<RequestBody> body_;
};

}  // namespace plovaxen
