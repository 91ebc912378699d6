#pragma once

#include "net/http/client/PeerRequest.h"

#include <QString>

namespace plovaxen {

// A request checked and serialised for the wire, with the endpoint it goes to.
struct WireRequest {
    QString host;  // lower case
    int port = 0;
    QByteArray bytes;
    bool head = false;
    // "GET https://host:port/path" without the query, which may carry pair ids; for messages.
    QString description;
};

// Serialises an HTTP/1.1 request for an https URL. Throws PeerRequestFailure (Other) for what
// cannot be sent: no https URL, an unknown method, a header that is malformed or that the
// client sets itself (Host, Content-Length, Transfer-Encoding, Connection).
WireRequest writeHttpRequest(const PeerRequest& request);

}  // namespace plovaxen
