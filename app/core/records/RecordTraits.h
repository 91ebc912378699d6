#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>

// What the generic JSON and text forms need to know about a record or an enumeration beyond
// its described members. A record declares, as static members:
//   recordName       the name used in its text form and in decode errors (required);
//   optionalFields   names of fields that take their default when absent or null;
//   redactedFields   names of fields whose value never appears in the text form.
namespace plovaxen {

template <class T>
concept DescribedRecord =
    std::is_class_v<T> &&
    boost::describe::has_describe_members<T>::value && requires {
        { T::recordName } -> std::convertible_to<std::string_view>;
    };

// A record whose JSON form is written by hand (it leaves absent members out, say) sets this
// to true and brings its own functions; the generic codec then refuses it.
template <class T>
inline constexpr bool hasHandWrittenJson = false;

template <class T>
concept MappedRecord = DescribedRecord<T> && !hasHandWrittenJson<T>;

template <class T>
constexpr bool isOptionalField(std::string_view name) {
    if constexpr (requires { T::optionalFields; }) {
        for (std::string_view field : T::optionalFields)
            if (field == name) return true;
    }
    return false;
}

template <class T>
constexpr bool isRedactedField(std::string_view name) {
    if constexpr (requires { T::redactedFields; }) {
        for (std::string_view field : T::redactedFields)
            if (field == name) return true;
    }
    return false;
}

template <class T>
constexpr bool isDescribedField(std::string_view name) {
    using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
    bool found = false;
    boost::mp11::mp_for_each<Members>([&](auto member) {
        if (std::string_view(member.name) == name) found = true;
    });
    return found;
}

// Catches a misspelt name in optionalFields or redactedFields at compile time.
template <class T>
constexpr bool fieldListsNameMembers() {
    bool ok = true;
    if constexpr (requires { T::optionalFields; }) {
        for (std::string_view field : T::optionalFields) ok = ok && isDescribedField<T>(field);
    }
    if constexpr (requires { T::redactedFields; }) {
        for (std::string_view field : T::redactedFields) ok = ok && isDescribedField<T>(field);
    }
    return ok;
}

// Enumerations: EnumTypeName gives the prefix of the text form ("DeviceType."), EnumDecoding
// the member that a JSON value matching no member reads as. Without a fallback such a value
// is a decode error.
template <class E>
struct EnumTypeName;

template <class E>
struct EnumDecoding {
    static constexpr std::optional<E> fallback = std::nullopt;
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value &&
                        requires { EnumTypeName<E>::value; };

}  // namespace plovaxen

// Describes an enumeration declared in namespace plovaxen and records its type name.
#define PLOVAXEN_DESCRIBE_ENUM(E, ...)                       \
    BOOST_DESCRIBE_ENUM(E, __VA_ARGS__)                      \
    template <>                                              \
    struct EnumTypeName<E> {                                 \
        static constexpr std::string_view value = #E;        \
    };
