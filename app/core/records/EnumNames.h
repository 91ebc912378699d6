#pragma once

#include "core/records/RecordTraits.h"

#include <optional>
#include <string_view>

namespace plovaxen {

// The member's name ("playPause"); empty for a value that is no member.
template <DescribedEnum E>
constexpr std::string_view enumName(E value) {
    std::string_view name;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (member.value == value) name = member.name;
    });
    return name;
}

// Exact, case-sensitive match against the member names.
template <DescribedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    std::optional<E> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (!found && name == member.name) found = member.value;
    });
    return found;
}

}  // namespace plovaxen
