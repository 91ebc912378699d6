#pragma once

#include "net/http/HttpTypes.h"

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace plovaxen {

// What a JSON reply carries: a message (with an optional code) or a body map; neither gives {}.
struct JsonReplyContent {
    std::optional<QString> message;
    std::optional<QString> code;
    std::optional<boost::json::object> body;
};

// A reply with the given status whose body is the JSON encoding (UTF-8) of
// {"message": message[, "code": code]} when a message is given, else of the body map, else {}.
HttpResponse jsonReply(int status, const JsonReplyContent& content = {});

}  // namespace plovaxen

namespace plovaxen {

// The replies the server framework gives on its own, outside any route handler.
HttpResponse badRequestReply();           // 400: a request head or target that does not parse
HttpResponse notFoundReply();             // 404: no route for the method and path
HttpResponse headerTooLargeReply();       // 431: a request head over the size limit
HttpResponse internalServerErrorReply();  // 500: a handler failed

}  // namespace plovaxen
