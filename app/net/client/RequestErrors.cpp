/*
 * Turns a failed peer request into a text for the user and a short code for the history. Both
 * public functions first separate failures without a reply from those with one, then read the
 * reply's JSON body through the small helpers. The text keeps whatever the peer said, while the
 * code is chosen from ever less specific sources: the peer's code, its message, then the status.
 */
#include "net/client/RequestErrors.h"

#include <boost/json/serialize.hpp>

#include <array>
#include <optional>
#include <utility>

namespace plovaxen {
namespace {

QString textOf(const boost::json::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString serialized(const boost::json::value& value) { return QString::fromStdString(boost::json::serialize(value)); }

// The peer's message as shown: the `message` member of a map body, or a text body itself.
std::optional<QString> replyMessage(const boost::json::value& body) {
    if (const auto* text = body.if_string()) return textOf(*text);
    if (const auto* map = body.if_object()) {
        // A null message counts as absent, and a message that is not text is shown as JSON, so
        // {"message": 5} gives "5".
        if (const auto* message = map->if_contains("message"); message && !message->is_null())
            return message->is_string() ? textOf(message->get_string()) : serialized(*message);
    }
    return std::nullopt;
}

// The peer's message when it is text, the only form the reason rules read.
std::optional<QString> replyMessageText(const boost::json::value& body) {
    if (const auto* text = body.if_string()) return textOf(*text);
    if (const auto* map = body.if_object()) {
        // Unlike replyMessage, this ignores a message that is not text, so the rules never run on
        // serialized JSON.
        if (const auto* message = map->if_contains("message"); message && message->is_string())
            return textOf(message->get_string());
    }
    return std::nullopt;
}

// The peer's code: the text `code` member of a map body.
std::optional<QString> replyCode(const boost::json::value& body) {
    if (const auto* map = body.if_object()) {
        if (const auto* code = map->if_contains("code")) {
            if (const auto* text = code->if_string()) return textOf(*text);
        }
    }
    return std::nullopt;
}

// With no reply, these four kinds become "network-error" and the others "request-failed".
bool isNetworkKind(PeerRequestFailure::Kind kind) {
    using Kind = PeerRequestFailure::Kind;
    return kind == Kind::ConnectTimeout || kind == Kind::SendTimeout || kind == Kind::ReceiveTimeout ||
           kind == Kind::ConnectionError;
}

// Messages of the peer's routes and the reason each stands for.
enum class Match { Exact, Prefix, Contains, Suffix };
struct MessageRule {
    Match match;
    const char* text;
    const char* code;
};
// Rules are tried from the top and the first match wins, so order matters: "Too many uploads
// failed" gives "rate-limit", not "server-error". Comparison is case-sensitive, and "failed." with
// a full stop misses the suffix rule.
constexpr std::array<MessageRule, 9> kMessageRules{{
    {Match::Exact, "Request body malformed", "malformed"},
    {Match::Exact, "Media action mismatch", "action-mismatch"},
    {Match::Exact, "Unpaired devices", "unpaired"},
    {Match::Exact, "Only http/https URLs are allowed", "invalid-url"},
    {Match::Exact, "File not available", "invalid-file"},
    {Match::Prefix, "No permission", "no-permission"},
    {Match::Prefix, "Too many", "rate-limit"},
    {Match::Contains, "not supported", "unsupported"},
    {Match::Suffix, "failed", "server-error"},
}};

bool matches(const QString& message, const MessageRule& rule) {
    const auto text = QLatin1String(rule.text);
    switch (rule.match) {
    case Match::Exact: return message == text;
    case Match::Prefix: return message.startsWith(text);
    case Match::Contains: return message.contains(text);
    case Match::Suffix: return message.endsWith(text);
    }
    return false;
}

// Only these exact statuses are known; 503, for instance, falls through to "request-failed".
constexpr std::array<std::pair<int, const char*>, 6> kStatusCodes{{
    {400, "bad-request"},
    {401, "unpaired"},
    {403, "no-permission"},
    {429, "rate-limit"},
    {500, "server-error"},
    {501, "unsupported"},
}};

}  // namespace

// Status 403 with code "no-permission" and message "No permission" gives "[403/no-permission] No
// permission". A map without a message, such as {"a":1}, is shown whole as JSON after the status.
QString describeRequestError(const std::exception& error) {
    const auto* failure = dynamic_cast<const PeerRequestFailure*>(&error);
    if (!failure) return QString::fromUtf8(error.what());
    if (!failure->reply()) return failure->message();
    const auto& [status, body] = *failure->reply();
    // An empty body has nothing to show beside the status.
    const QString message = body.is_null() ? QString() : replyMessage(body).value_or(serialized(body));
    QString prefix = QStringLiteral("[") + QString::number(status);
    if (const auto code = replyCode(body)) prefix += QLatin1Char('/') + *code;
    prefix += QLatin1Char(']');
    // Without a message the prefix stands alone, with no trailing space: a 500 with a null body
    // gives "[500]".
    return message.isEmpty() ? prefix : prefix + QLatin1Char(' ') + message;
}

// A 403 whose body is the text "Unpaired devices" has no code, matches an exact rule and gives
// "unpaired"; the status table, which would say "no-permission", is not reached.
QString requestErrorCode(const PeerRequestFailure& failure) {
    if (!failure.reply())
        return isNetworkKind(failure.kind()) ? QStringLiteral("network-error") : QStringLiteral("request-failed");
    const auto& [status, body] = *failure.reply();
    // An empty code is treated as absent, so the history does not get a blank reason.
    if (const auto code = replyCode(body); code && !code->isEmpty()) return *code;
    if (const auto message = replyMessageText(body)) {
        for (const auto& rule : kMessageRules)
            if (matches(*message, rule)) return QString::fromLatin1(rule.code);
    }
    for (const auto& [known, code] : kStatusCodes)
        if (status == known) return QString::fromLatin1(code);
    return QStringLiteral("request-failed");
}

}  // namespace plovaxen
