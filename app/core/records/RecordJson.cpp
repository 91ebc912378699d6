/*
 * Holds the parts of the record codec that do not depend on the record type: conversions of single
 * values, parsing, and the wording of errors. The decoders here throw a ValueError, which knows
 * neither record nor key. The templates in the header catch it and hand it to throwBadField, which
 * turns it into a RecordDecodeError.
 */
#include "core/records/RecordJson.h"

namespace plovaxen::records_detail {

namespace {

constexpr std::size_t kMaxQuotedLength = 60;

const char* kindName(const boost::json::value& value) {
    switch (value.kind()) {
    case boost::json::kind::null:
        return "null";
    case boost::json::kind::bool_:
        return "a bool";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return "a number";
    case boost::json::kind::string:
        return "text";
    case boost::json::kind::array:
        return "an array";
    case boost::json::kind::object:
        return "an object";
    }
    return "an unknown value";
}

}  // namespace

std::string_view viewOf(const boost::json::string& text) {
    return std::string_view(text.data(), text.size());
}

// The length is passed along, so a null character inside the text does not cut it short.
boost::json::value encodeText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return boost::json::value(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString decodeText(const boost::json::value& value) {
    const auto* text = value.if_string();
    if (!text) throw ValueError{"must be text"};
    return QString::fromUtf8(text->data(), qsizetype(text->size()));
}

bool decodeBool(const boost::json::value& value) {
    if (!value.is_bool()) throw ValueError{"must be a bool"};
    return value.get_bool();
}

boost::json::value encodeDateTime(const QDateTime& dateTime) {
    // A non-optional field written as null this way is refused on reading unless optionalFields
    // names it.
    if (!dateTime.isValid()) return nullptr;
    return encodeText(dateTime.toUTC().toString(Qt::ISODateWithMs));
}

QDateTime decodeDateTime(const boost::json::value& value) {
    if (value.is_string()) {
        const QDateTime parsed = QDateTime::fromString(decodeText(value), Qt::ISODateWithMs);
        if (parsed.isValid()) return parsed;
        throw ValueError{"must be an ISO-8601 date-time, got " + quoted(value)};
    }
    if (value.is_int64()) {
        // The result is in local time but denotes the same instant; encodeDateTime converts it
        // back to UTC.
        const QDateTime parsed = QDateTime::fromMSecsSinceEpoch(value.get_int64());
        if (parsed.isValid()) return parsed;
    }
    throw ValueError{"must be an ISO-8601 date-time or an integer of milliseconds since the epoch"};
}

// Returns the value as JSON, so text keeps its quotation marks. The limit counts bytes: a
// serialized form of 200 bytes comes back as its first 60 plus three dots.
std::string quoted(const boost::json::value& value) {
    std::string text = boost::json::serialize(value);
    if (text.size() > kMaxQuotedLength) {
        text.resize(kMaxQuotedLength);
        text += "...";
    }
    return text;
}

// The bounds differ in type so that both the lowest int64 and the highest uint64 fit.
void throwIntegerRange(long long min, unsigned long long max) {
    throw ValueError{"must be an integer from " + std::to_string(min) + " to " + std::to_string(max)};
}

void throwNotObject(std::string_view record, const boost::json::value& value) {
    throw RecordDecodeError(std::string(record) + ": expected a JSON object, got " + kindName(value));
}

// `present` tells a key that holds null from one that is not there, which get different messages.
void throwMissing(std::string_view record, std::string_view key, bool present) {
    if (present) throw RecordDecodeError(std::string(record) + ": key \"" + std::string(key) + "\" must not be null");
    throw RecordDecodeError(std::string(record) + ": missing required key \"" + std::string(key) + "\"");
}

void throwBadField(std::string_view record, std::string_view key, const ValueError& error) {
    // The path goes inside the quotation marks: key "list" with path "[2]" reads as "list[2]".
    throw RecordDecodeError(std::string(record) + ": key \"" + std::string(key) + error.path + "\" " + error.detail);
}

boost::json::value parseJsonText(std::string_view record, QByteArrayView utf8) {
    // With an error code the parser reports bad text without throwing its own exception, so
    // callers get a RecordDecodeError here as well.
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(
        boost::json::string_view(utf8.data(), std::size_t(utf8.size())), error);
    if (error) throw RecordDecodeError(std::string(record) + ": not valid JSON text: " + error.message());
    return value;
}

}  // namespace plovaxen::records_detail
