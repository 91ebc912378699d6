/*
 * Builds the short JSON replies that routes share and compares a claimed fingerprint with the
 * connection's certificate.
 */
#include "net/server/RouteSupport.h"

#include "net/http/server/JsonReply.h"

namespace plovaxen {

HttpResponse messageReply(int status, const QString& message) { return jsonReply(status, {.message = message}); }

HttpResponse performedReply() {
    boost::json::object body;
    body["performed"] = true;
    return jsonReply(200, {.body = std::move(body)});
}

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool matchesClientCertificate(const QString& claimedFingerprint, const HttpRequest& request) {
    const QString& presented = request.clientFingerprint();
    // Without the empty check, an empty claim would equal the empty fingerprint of a connection
    // without a certificate and count as a match.
    return !presented.isEmpty() && claimedFingerprint.compare(presented, Qt::CaseInsensitive) == 0;
}

HttpResponse certificateMismatchReply() {
    return messageReply(403, QStringLiteral("Certificate does not match fingerprint"));
}

}  // namespace plovaxen
