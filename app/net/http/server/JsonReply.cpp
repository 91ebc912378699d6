/*
 * Encodes a message or a body map into an HttpResponse with a JSON content type. The framework's
 * fixed error replies are calls to the same function with a status and a message, so they share
 * one shape.
 */
#include "net/http/server/JsonReply.h"

#include <boost/json/serialize.hpp>

namespace plovaxen {

HttpResponse jsonReply(int status, const JsonReplyContent& content) {
    boost::json::object body;
    // A message wins when both it and a body map are given, and a code without a message is left
    // out.
    if (content.message) {
        body["message"] = content.message->toStdString();
        if (content.code) body["code"] = content.code->toStdString();
    } else if (content.body) {
        body = *content.body;
    }
    const std::string encoded = boost::json::serialize(body);
    HttpResponse response;
    response.status = status;
    response.headers.set("content-type", "application/json");
    response.body = QByteArray(encoded.data(), qsizetype(encoded.size()));
    return response;
}

}  // namespace plovaxen

namespace plovaxen {

HttpResponse badRequestReply() { return jsonReply(400, {.message = QStringLiteral("Bad request")}); }
HttpResponse notFoundReply() { return jsonReply(404, {.message = QStringLiteral("Not found")}); }
HttpResponse headerTooLargeReply() {
    return jsonReply(431, {.message = QStringLiteral("Request header fields too large")});
}
HttpResponse internalServerErrorReply() {
    return jsonReply(500, {.message = QStringLiteral("Internal server error")});
}

}  // namespace plovaxen
