#pragma once

#include "core/time/Clock.h"
#include "net/http/HttpTypes.h"

#include <QString>
#include <QUrl>

#include <boost/json/value.hpp>

#include <functional>
#include <optional>

namespace plovaxen {

// Reply bodies are read into memory, so every request caps them.
inline constexpr qint64 kDefaultReplyBodyLimit = 64 * 1024;

// One HTTPS request to a peer. A JSON body is sent with the content type "application/json";
// the client adds Host and Content-Length itself.
struct PeerRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    std::optional<boost::json::value> json;
    // Replaces the client's receive time-out for this request only.
    std::optional<Millis> receiveTimeout;
    qint64 bodyLimit = kDefaultReplyBodyLimit;
    // The certificate this request is meant for (compared ignoring case). Only a connection that
    // presented exactly it carries the request, even while the endpoint also accepts others: a
    // peer that changed its identity at that address within the pinning window never gets a
    // request that was meant for the one before.
    std::optional<QString> pinnedFingerprint;
    // For a request that pins no certificate: its JSON body made for the certificate the
    // connection carrying it presented, once that is known and before any byte of the request
    // leaves (what this instance tells a peer may depend on who the peer proves to be). Takes
    // the place of `json`.
    std::function<boost::json::value(const QString& presentedFingerprint)> jsonFor;

    static PeerRequest get(QUrl url) { return {.method = "GET", .url = std::move(url)}; }
    static PeerRequest post(QUrl url, std::optional<boost::json::value> json = std::nullopt) {
        return {.method = "POST", .url = std::move(url), .json = std::move(json)};
    }
};

}  // namespace plovaxen
