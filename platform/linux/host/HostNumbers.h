#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

// A number from outside (JSON, property lists, tables, the wire, files, URLs) meets a fixed-width
// integer only through these: casting a double out of the target's range is undefined behaviour,
// and narrowing a wider integer silently wraps.
namespace host {

namespace numbers_detail {

// 2^(value bits) of T: the first whole number above T's range, exact as a double.
template <class T> constexpr double EndOfRange() {
    return 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
}

} // namespace numbers_detail

// value as T: a real truncated toward zero, as the cast did; nullopt when it is NaN, infinite or
// outside T's range, or when an integer does not fit.
template <class T, class V> std::optional<T> CheckedInteger(V value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer type");
    static_assert(std::is_arithmetic_v<V>, "a number");
    if constexpr (std::is_floating_point_v<V>) {
        const double whole = std::trunc(static_cast<double>(value));
        if (!(whole >= static_cast<double>(std::numeric_limits<T>::min()) &&
              whole < numbers_detail::EndOfRange<T>())) {
            return std::nullopt;
        }
        return static_cast<T>(whole);
    } else {
        if constexpr (std::is_signed_v<V> && !std::is_signed_v<T>) {
            if (value < 0) {
                return std::nullopt;
            }
        }
        if constexpr (std::is_signed_v<V> && std::is_signed_v<T> && sizeof(T) < sizeof(V)) {
            if (value < static_cast<V>(std::numeric_limits<T>::min())) {
                return std::nullopt;
            }
        }
        if (value > 0 && static_cast<std::make_unsigned_t<V>>(value) >
                             static_cast<std::make_unsigned_t<T>>(std::numeric_limits<T>::max())) {
            return std::nullopt;
        }
        return static_cast<T>(value);
    }
}

// An optional number as T: nullopt when it is absent or does not fit, so that a reader's default
// covers both (`CheckedInteger<int32_t>(archive.FindInteger("seq")).value_or(0)`).
template <class T, class V> std::optional<T> CheckedInteger(const std::optional<V>& value) {
    return value ? CheckedInteger<T>(*value) : std::nullopt;
}

// value as T, held to T's range where the format means a count that saturates; NaN gives
// ifNaN.
template <class T, class V> T SaturatedInteger(V value, T ifNaN = 0) {
    if (const std::optional<T> exact = CheckedInteger<T>(value)) {
        return *exact;
    }
    if constexpr (std::is_floating_point_v<V>) {
        if (std::isnan(value)) {
            return ifNaN;
        }
    }
    if constexpr (std::is_signed_v<V>) {
        if (value < 0) {
            return std::numeric_limits<T>::min();
        }
    }
    return std::numeric_limits<T>::max();
}

// A JSON number (any value with jsoncpp's interface; the host layer does not link it) as T: an
// integer exactly, a real truncated; nullopt for any other kind or a value outside T's range.
// jsoncpp's own asInt()/asInt64() throw on such values.
template <class T, class JsonValue> std::optional<T> CheckedJsonInteger(const JsonValue& value) {
    if (value.isBool() || !value.isNumeric()) {
        return std::nullopt;
    }
    if (value.isInt64()) {
        return CheckedInteger<T>(value.asInt64());
    }
    if (value.isUInt64()) {
        return CheckedInteger<T>(value.asUInt64());
    }
    return CheckedInteger<T>(value.asDouble());
}

// The whole of text as a decimal T (a leading '-' for signed T only); nullopt for an empty text,
// any other character, or a value outside T's range. Never throws, unlike std::stoi.
template <class T> std::optional<T> ParseInteger(std::string_view text, int base = 10) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer type");
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace host
