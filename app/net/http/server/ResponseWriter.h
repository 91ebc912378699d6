#pragma once

#include "net/http/HttpTypes.h"

#include <QByteArray>

namespace plovaxen {

// How a reply goes on the wire besides its own content.
struct ResponseFraming {
    int version = 11;          // the request's HTTP version, 10 or 11
    bool headRequest = false;  // send the fields (with the full Content-Length) but no body
    bool keepAlive = true;     // false adds "Connection: close"
};

// The bytes of a reply: status line, the handler's fields, Content-Length and, where needed,
// Connection. A reply that cannot be sent as given (a status outside 100..599, a field name that
// is not a token, a value with a line break) is replaced by the framework's 500.
QByteArray serializeResponse(const HttpResponse& response, const ResponseFraming& framing);

}  // namespace plovaxen
