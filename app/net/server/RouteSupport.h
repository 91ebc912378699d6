#pragma once

#include "core/records/RecordJson.h"
#include "net/http/HttpTypes.h"
#include "net/http/server/HttpError.h"
#include "net/http/server/HttpRequest.h"
#include "net/http/server/RequestBodyReader.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <variant>

// Small pieces every route of the peer server uses.
namespace plovaxen {

// jsonReply with a message: {"message": message}.
HttpResponse messageReply(int status, const QString& message);

// 200 {"performed": true}: the peer's command was carried out.
HttpResponse performedReply();

// "true" or "false", as the network log writes rights.
QString flagText(bool value);

// Whether a fingerprint named in a request is the one of the client certificate on the
// connection. Fingerprints compare without regard to letter case; a connection without a
// certificate matches nothing.
bool matchesClientCertificate(const QString& claimedFingerprint, const HttpRequest& request);

// The refusal of a hello or pair whose fingerprint is not the client certificate's.
HttpResponse certificateMismatchReply();

template <MappedRecord T>
T decodeWireRecord(const boost::json::object& object) {
    return fromJson<T>(object);
}

// The body as the route's wire record; a refused body is thrown as its HttpError (413 or 400).
template <MappedRecord T>
QCoro::Task<T> requireWireRecord(const HttpRequest& request) {
    auto reading = requireRecordBody<T>(request, &decodeWireRecord<T>);
    co_return co_await std::move(reading);
}

// The body as the route's wire record, or why it was refused. Bytes that are not UTF-8, and
// broken chunk framing, count as malformed.
template <MappedRecord T>
QCoro::Task<std::variant<T, BodyRefusal>> readWireRecord(const HttpRequest& request) {
    try {
        auto reading = readRecordBody<T>(request, &decodeWireRecord<T>);
        co_return co_await std::move(reading);
    } catch (const HttpError& error) {
        if (error.status() != 400) throw;
    }
    co_return BodyRefusal::Malformed;
}

}  // namespace plovaxen
