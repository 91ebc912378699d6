#pragma once

#include "core/records/EnumNames.h"
#include "core/records/RecordDecodeError.h"
#include "core/records/RecordTraits.h"
#include "core/records/ValueKinds.h"

#include <boost/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

// The JSON form of every mapped record, driven by its described members:
//  - encoding writes every field in declaration order, absent optionals as null;
//  - decoding ignores unknown members; a field named in optionalFields keeps its default when
//    absent or null; any other field must be present and non-null unless its type is
//    std::optional, which reads absent or null as null; a member of the wrong JSON type, an
//    integer outside the field's range and an unknown enum name (for enums without a fallback)
//    throw RecordDecodeError naming the record and the key.
// Texts are UTF-8; date-times are written as UTC ISO-8601 with milliseconds and read from
// ISO-8601 text or from milliseconds since the epoch; enums are written by member name.
namespace plovaxen {

template <MappedRecord T>
boost::json::object toJson(const T& record);

template <class T>
    requires requires(const T& record) {
        { toJson(record) } -> std::same_as<boost::json::object>;
    }
QString toJsonText(const T& record) {
    const std::string text = boost::json::serialize(toJson(record));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <MappedRecord T>
T fromJson(const boost::json::object& object);
template <MappedRecord T>
T fromJson(const boost::json::value& value);
template <MappedRecord T>
T fromJsonText(QByteArrayView utf8);
template <MappedRecord T>
T fromJsonText(QStringView text) {
    return fromJsonText<T>(QByteArrayView(text.toUtf8()));
}

namespace records_detail {

// A value that does not fit its field; the record decoder adds the record and key.
struct ValueError {
    std::string detail;     // e.g. "must be an integer"
    std::string path = {};  // position inside the member, e.g. "[2]"
};

boost::json::value encodeText(const QString& text);
QString decodeText(const boost::json::value& value);
boost::json::value encodeDateTime(const QDateTime& dateTime);
QDateTime decodeDateTime(const boost::json::value& value);
bool decodeBool(const boost::json::value& value);
std::string quoted(const boost::json::value& value);
[[noreturn]] void throwIntegerRange(long long min, unsigned long long max);
[[noreturn]] void throwNotObject(std::string_view record, const boost::json::value& value);
[[noreturn]] void throwMissing(std::string_view record, std::string_view key, bool present);
[[noreturn]] void throwBadField(std::string_view record, std::string_view key, const ValueError& error);
std::string_view viewOf(const boost::json::string& text);

template <class I>
I decodeInteger(const boost::json::value& value) {
    if (value.is_int64()) {
        if (std::in_range<I>(value.get_int64())) return static_cast<I>(value.get_int64());
    } else if (value.is_uint64()) {
        if (std::in_range<I>(value.get_uint64())) return static_cast<I>(value.get_uint64());
    } else {
        throw ValueError{"must be an integer"};
    }
    throwIntegerRange(std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
}

template <DescribedEnum E>
E decodeEnum(const boost::json::value& value) {
    if (value.is_string()) {
        if (auto member = enumFromName<E>(viewOf(value.get_string()))) return *member;
    }
    if constexpr (EnumDecoding<E>::fallback.has_value()) {
        return *EnumDecoding<E>::fallback;
    } else {
        throw ValueError{"must be a " + std::string(EnumTypeName<E>::value) + " name, got " + quoted(value)};
    }
}

template <class T>
boost::json::value encodeValue(const T& value) {
    if constexpr (std::is_same_v<T, QString>) {
        return encodeText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return boost::json::value(value);
    } else if constexpr (std::is_integral_v<T>) {
        return boost::json::value(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return encodeDateTime(value);
    } else if constexpr (DescribedEnum<T>) {
        return boost::json::value(enumName(value));
    } else if constexpr (isOptional<T>) {
        return value ? encodeValue(*value) : boost::json::value(nullptr);
    } else if constexpr (isVector<T>) {
        boost::json::array array;
        array.reserve(value.size());
        for (const auto& element : value) array.push_back(encodeValue(element));
        return array;
    } else if constexpr (MappedRecord<T>) {
        return toJson(value);
    } else {
        static_assert(unsupportedField<T>, "field type has no JSON form");
    }
}

template <class T>
T decodeValue(const boost::json::value& value) {
    if constexpr (std::is_same_v<T, QString>) {
        return decodeText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value);
    } else if constexpr (std::is_integral_v<T>) {
        return decodeInteger<T>(value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return decodeDateTime(value);
    } else if constexpr (DescribedEnum<T>) {
        return decodeEnum<T>(value);
    } else if constexpr (isOptional<T>) {
        if (value.is_null()) return std::nullopt;
        return decodeValue<typename T::value_type>(value);
    } else if constexpr (isVector<T>) {
        const auto* array = value.if_array();
        if (!array) throw ValueError{"must be an array"};
        T result;
        result.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            try {
                result.push_back(decodeValue<typename T::value_type>((*array)[i]));
            } catch (ValueError& error) {
                error.path = "[" + std::to_string(i) + "]" + error.path;
                throw;
            }
        }
        return result;
    } else if constexpr (MappedRecord<T>) {
        const auto* object = value.if_object();
        if (!object) throw ValueError{"must be a JSON object"};
        try {
            return fromJson<T>(*object);
        } catch (const RecordDecodeError& error) {
            throw ValueError{std::string("is invalid: ") + error.what()};
        }
    } else {
        static_assert(unsupportedField<T>, "field type has no JSON form");
    }
}

template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public>;

}  // namespace records_detail

template <MappedRecord T>
boost::json::object toJson(const T& record) {
    boost::json::object object;
    object.reserve(boost::mp11::mp_size<records_detail::Members<T>>::value);
    boost::mp11::mp_for_each<records_detail::Members<T>>([&](auto member) {
        object.emplace(member.name, records_detail::encodeValue(record.*member.pointer));
    });
    return object;
}

template <MappedRecord T>
T fromJson(const boost::json::object& object) {
    using namespace records_detail;
    T record{};
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        using Field = std::remove_cvref_t<decltype(record.*member.pointer)>;
        const boost::json::value* value = object.if_contains(member.name);
        if (!value || value->is_null()) {
            if (isOptionalField<T>(member.name)) return;  // keeps its default
            if constexpr (isOptional<Field>) {
                record.*member.pointer = std::nullopt;
                return;
            } else {
                throwMissing(T::recordName, member.name, value != nullptr);
            }
        }
        try {
            record.*member.pointer = decodeValue<Field>(*value);
        } catch (const ValueError& error) {
            throwBadField(T::recordName, member.name, error);
        }
    });
    return record;
}

template <MappedRecord T>
T fromJson(const boost::json::value& value) {
    const auto* object = value.if_object();
    if (!object) records_detail::throwNotObject(T::recordName, value);
    return fromJson<T>(*object);
}

namespace records_detail {
boost::json::value parseJsonText(std::string_view record, QByteArrayView utf8);
}

template <MappedRecord T>
T fromJsonText(QByteArrayView utf8) {
    return fromJson<T>(records_detail::parseJsonText(T::recordName, utf8));
}

}  // namespace plovaxen
