#pragma once

#include "net/http/HttpTypes.h"
#include "net/http/server/HttpError.h"
#include "net/http/server/HttpRequest.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <utility>
#include <variant>

namespace plovaxen {

// Request bodies above this many bytes are refused, whether declared or counted (chunked).
inline constexpr qsizetype kMaxRequestBodyBytes = 65536;

// The body as text, or nothing when it is larger than kMaxRequestBodyBytes. A declared oversized
// body is refused at once, without waiting for its bytes. Bytes that are not strict UTF-8, and a
// body whose chunked framing is broken, throw HttpError 400 "Request body malformed"; a
// connection that closes before the body is complete throws RequestAbortedError.
QCoro::Task<std::optional<QString>> readBodyLimited(const HttpRequest& request);

// Why a JSON record body was refused.
enum class BodyRefusal {
    TooLarge,   // 413 "Request body too large"
    Malformed,  // 400 "Request body malformed": not JSON, not an object, or not the record
};

HttpResponse bodyRefusalReply(BodyRefusal refusal);
HttpError bodyRefusalError(BodyRefusal refusal);

// The body as a JSON object, or why it is refused. Errors of readBodyLimited propagate.
QCoro::Task<std::variant<boost::json::object, BodyRefusal>> readJsonObjectBody(const HttpRequest& request);

// The body decoded as a record: decode(const boost::json::object&) returns the record and throws
// on a missing field or a wrong type, which counts as Malformed.
template <typename T, typename Decode>
QCoro::Task<std::variant<T, BodyRefusal>> readRecordBody(const HttpRequest& request, Decode decode) {
    auto body = co_await readJsonObjectBody(request);
    if (auto* refusal = std::get_if<BodyRefusal>(&body)) co_return *refusal;
    try {
        co_return decode(std::as_const(std::get<boost::json::object>(body)));
    } catch (const std::exception&) {
        co_return BodyRefusal::Malformed;
    }
}

// readRecordBody for handlers that answer a refused body with bodyRefusalReply and nothing else:
// the refusal is thrown as an HttpError, which the router turns into that reply.
template <typename T, typename Decode>
QCoro::Task<T> requireRecordBody(const HttpRequest& request, Decode decode) {
    // Made before the co_await: g++ 12 destroys temporaries of a co_await operand twice.
    auto reading = readRecordBody<T>(request, std::move(decode));
    auto result = co_await reading;
    if (auto* refusal = std::get_if<BodyRefusal>(&result)) throw bodyRefusalError(*refusal);
    co_return std::move(std::get<T>(result));
}

}  // namespace plovaxen
