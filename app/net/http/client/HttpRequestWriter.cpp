/*
 * Turns a peer request into the exact bytes that go on the connection, together with the endpoint
 * and a description for messages. The URL, the method and the header fields are checked before
 * anything is built, so a refused request leaves as an exception with no partial result. Host
 * comes from the URL and the length from the finished body, which is why callers may not supply
 * those fields.
 */
#include "net/http/client/HttpRequestWriter.h"

#include "net/http/client/PeerRequestFailure.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace plovaxen {
namespace http = boost::beast::http;
namespace {

[[noreturn]] void refuse(const QString& message) {
    throw PeerRequestFailure(PeerRequestFailure::Kind::Other, message);
}

// The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte is where
// char is signed.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

void checkHeader(const HttpHeaders::Field& header) {
    const auto& [name, value] = header;
    const bool validName = !name.isEmpty() && std::all_of(name.begin(), name.end(), isTokenChar);
    // A line break in a value would end the field early and turn the rest into another header
    // line. An empty value passes, an empty name does not.
    const bool validValue = std::none_of(value.begin(), value.end(),
                                         [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    if (!validName || !validValue) {
        refuse(QStringLiteral("Request header \"%1\" is not a valid HTTP header field").arg(QString::fromLatin1(name)));
    }
    // Compared ignoring case, as HTTP field names are: "content-length" is refused just like
    // "Content-Length".
    for (const auto* reserved : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0) {
            refuse(QStringLiteral("Request header \"%1\" is set by the client itself").arg(QString::fromLatin1(name)));
        }
    }
}

}  // namespace

WireRequest writeHttpRequest(const PeerRequest& request) {
    const auto& url = request.url;
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        refuse(QStringLiteral("Not a peer URL: \"%1\" (expected https://<address>:<port>/...)")
                   .arg(url.toDisplayString(QUrl::RemoveQuery)));
    }
    // The lookup is case-sensitive, so "get" is refused as unknown while "GET" passes.
    const auto verb = http::string_to_verb({request.method.constData(), size_t(request.method.size())});
    if (verb == http::verb::unknown) refuse(QStringLiteral("Unknown HTTP method \"%1\"").arg(QString::fromLatin1(request.method)));
    for (const auto& header : request.headers.fields()) checkHeader(header);

    WireRequest wire;
    wire.host = url.host().toLower();
    wire.port = url.port(443);
    wire.head = verb == http::verb::head;
    const auto hostText = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 host needs brackets to keep its colons apart from the port: "::1" with port 8443
    // becomes "[::1]:8443". The port is written even when it is the default 443.
    const auto authority = (hostText.contains(':') ? '[' + hostText + ']' : hostText) + ':' + QByteArray::number(wire.port);
    const auto path = url.path(QUrl::FullyEncoded).isEmpty() ? QByteArray("/") : url.path(QUrl::FullyEncoded).toLatin1();
    wire.description = QStringLiteral("%1 https://%2%3").arg(QString::fromLatin1(request.method),
                                                              QString::fromLatin1(authority), QString::fromLatin1(path));
    // The query joins the target after the description was made, which keeps it out of messages.
    auto target = path;
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    http::request<http::string_body> message{verb, std::string_view(target.constData(), size_t(target.size())), 11};
    message.set(http::field::host, std::string_view(authority.constData(), size_t(authority.size())));
    // Inserting instead of setting keeps repeated fields of the same name as separate lines.
    for (const auto& [name, value] : request.headers.fields()) {
        message.insert(std::string_view(name.constData(), size_t(name.size())),
                       std::string_view(value.constData(), size_t(value.size())));
    }
    if (request.json) {
        // Setting replaces a Content-Type the caller gave, so the header matches the JSON body.
        message.set(http::field::content_type, "application/json");
        message.body() = boost::json::serialize(*request.json);
    }
    // Derives the length header from the body, so it has to come after the body is assigned.
    message.prepare_payload();
    std::ostringstream stream;
    stream << message;
    wire.bytes = QByteArray::fromStdString(stream.str());
    return wire;
}

}  // namespace plovaxen
