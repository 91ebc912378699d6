#pragma once

#include "net/http/HttpTypes.h"

#include <QString>

#include <boost/json/value.hpp>

namespace plovaxen {

// A complete reply, with the fingerprint of the certificate that the connection which carried
// it presented. Checks of what a peer claims to be belong against that fingerprint: it is
// tied to this reply, unlike any per-endpoint record that later handshakes overwrite.
struct PeerResponse {
    int status = 0;
    QByteArray reason;
    HttpHeaders headers;
    QByteArray body;
    QString peerFingerprint;

    // The body as JSON when it is JSON, else as a JSON string of its text; null when empty.
    boost::json::value json() const;
};

boost::json::value decodeReplyBody(const QByteArray& body);

}  // namespace plovaxen
