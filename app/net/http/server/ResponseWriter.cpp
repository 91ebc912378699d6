/*
 * Turns a handler's reply into the bytes for the client: it checks the status and fields, copies
 * the fields into a Beast header, sets the framing fields itself and appends the body. The check
 * covers the whole reply before any byte is produced, so a rejected one leaves no trace in the
 * output.
 */
#include "net/http/server/ResponseWriter.h"

#include "core/logging/Log.h"
#include "net/http/server/JsonReply.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/write.hpp>

#include <sstream>

namespace plovaxen {
namespace {

namespace http = boost::beast::http;

bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isSendable(const HttpResponse& response) {
    if (response.status < 100 || response.status > 599) return false;
    for (const auto& [name, value] : response.headers.fields()) {
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isTokenChar)) return false;
        // A CR or LF would end the field early and let the rest of the value pass for another
        // field.
        if (value.contains('\r') || value.contains('\n') || value.contains('\0')) return false;
    }
    return true;
}

boost::beast::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

}  // namespace

QByteArray serializeResponse(const HttpResponse& given, const ResponseFraming& framing) {
    if (!isSendable(given)) {
        Logger("Server").warning(QStringLiteral("A handler built a reply that cannot be sent (status %1)")
                                     .arg(given.status));
        // Recurses once at most, since the 500 reply passes the check; keeping the framing means a
        // HEAD request still gets no body.
        return serializeResponse(internalServerErrorReply(), framing);
    }
    http::response_header<> head;
    head.version(framing.version == 10 ? 10 : 11);
    head.result(unsigned(given.status));
    for (const auto& [name, value] : given.headers.fields()) {
        const auto field = http::string_to_field(view(name));
        if (field == http::field::content_length || field == http::field::connection ||
            field == http::field::transfer_encoding)
            continue;  // framing is the server's business
        // insert keeps earlier fields of the same name, so repeated ones such as set-cookie all go
        // out.
        head.insert(view(name), view(value));
    }
    head.set(http::field::content_length, std::to_string(given.body.size()));
    if (!framing.keepAlive) {
        // HTTP/1.1 connections persist unless told otherwise, while 1.0 needs keep-alive spelled
        // out.
        head.set(http::field::connection, "close");
    } else if (framing.version == 10) {
        head.set(http::field::connection, "keep-alive");
    }
    std::ostringstream out;
    out << head;
    const std::string text = out.str();
    QByteArray bytes(text.data(), qsizetype(text.size()));
    if (!framing.headRequest) bytes += given.body;
    return bytes;
}

}  // namespace plovaxen
