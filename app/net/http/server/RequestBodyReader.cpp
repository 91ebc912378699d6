#include "net/http/server/RequestBodyReader.h"

#include "net/http/server/JsonReply.h"

#include <QStringDecoder>

#include <boost/json/parse.hpp>

namespace plovaxen {
namespace {

HttpError malformedBody() { return HttpError(400, QStringLiteral("Request body malformed")); }

// Strict: any malformed or truncated sequence is an error, and a leading byte order mark stays
// part of the text rather than being dropped silently.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

QCoro::Task<std::optional<QString>> readBodyLimited(const HttpRequest& request) {
    const std::shared_ptr<RequestBody> body = request.body();
    co_await body->settled();
    switch (body->state()) {
    case RequestBody::State::TooLarge:
        co_return std::nullopt;
    case RequestBody::State::Malformed:
        throw malformedBody();
    case RequestBody::State::Aborted:
    case RequestBody::State::Receiving:
        throw RequestAbortedError();
    case RequestBody::State::Complete:
        break;
    }
    // A body settled as complete is already within the cap; the check keeps in-memory requests
    // to the same rule.
    if (body->bytes().size() > kMaxRequestBodyBytes) co_return std::nullopt;
    auto text = decodeStrictUtf8(body->bytes());
    if (!text) throw malformedBody();
    co_return std::move(*text);
}

HttpResponse bodyRefusalReply(BodyRefusal refusal) {
    const HttpError error = bodyRefusalError(refusal);
    return jsonReply(error.status(), {.message = error.message()});
}

HttpError bodyRefusalError(BodyRefusal refusal) {
    if (refusal == BodyRefusal::TooLarge) return HttpError(413, QStringLiteral("Request body too large"));
    return malformedBody();
}

QCoro::Task<std::variant<boost::json::object, BodyRefusal>> readJsonObjectBody(const HttpRequest& request) {
    const auto text = co_await readBodyLimited(request);
    if (!text) co_return BodyRefusal::TooLarge;
    const QByteArray utf8 = text->toUtf8();
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(std::string_view(utf8.constData(), size_t(utf8.size())), error);
    if (error || !value.is_object()) co_return BodyRefusal::Malformed;
    co_return std::move(value.as_object());
}

}  // namespace plovaxen
