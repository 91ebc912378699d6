/*
 * Lets templates branch at compile time on whether a type is a std::optional or a std::vector;
 * const and reference forms count as neither.
 */
#pragma once

#include <optional>
#include <type_traits>
#include <vector>

namespace plovaxen::records_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool isOptional = IsOptional<T>::value;
template <class T>
inline constexpr bool isVector = IsVector<T>::value;

// Depends on a template parameter, so a static_assert on it fails only when its branch is
// instantiated.
template <class>
inline constexpr bool unsupportedField = false;

}  // namespace plovaxen::records_detail
