#pragma once

#include "core/time/Clock.h"
#include "net/http/HttpTypes.h"

#include <QUrl>

#include <boost/json/value.hpp>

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

    static PeerRequest get(QUrl url) { return {.method = "GET", .url = std::move(url)}; }
    static PeerRequest post(QUrl url, std::optional<boost::json::value> json = std::nullopt) {
        return {.method = "POST", .url = std::move(url), .json = std::move(json)};
    }
};

}  // namespace plovaxen
