#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

namespace HalvornGame {

// printf-style texts from the tables. A text comes from data, so before it is used as a format
// its conversions are checked against the arguments it will get; a text that does not match is
// shown as it stands.
class TextFormat {
public:
    enum class Arg : unsigned char { Int, Long, Double, String };

    // True when format's conversions take, in order, arguments of the given kinds: at most count
    // conversions, each of a plain width and precision (no '*', no positions), no %n or %p.
    // Fewer conversions than arguments is fine: printf ignores the rest.
    static bool Accepts(const char* format, const Arg* args, size_t count);

    // format expanded with args, cut to at most limit bytes (never inside a UTF-8 character).
    // A format that does not take args is logged and returned unformatted (cut the same way).
    template <typename... Args>
    static std::string Format(const std::string& format, size_t limit, const Args&... args) {
        const Arg kinds[] = {KindOf<Args>()..., Arg::Int};
        if (!Accepts(format.c_str(), kinds, sizeof...(Args))) {
            return Rejected(format, limit);
        }
        std::string out(limit + 1, '\0');
        // The format comes from the string tables, but Accepts has checked each of its conversions
        // against the arguments given, so it is safe to pass on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int written = std::snprintf(&out[0], out.size(), format.c_str(), Pass(args)...);
#pragma GCC diagnostic pop
        out.resize(written < 0                            ? 0
                   : static_cast<size_t>(written) < limit ? static_cast<size_t>(written)
                                                          : limit);
        return Cut(std::move(out), limit);
    }

    // text cut to at most limit bytes, dropping a UTF-8 character the cut would split.
    static std::string Cut(std::string text, size_t limit);

private:
    static std::string Rejected(const std::string& format, size_t limit);

    template <typename T> static constexpr Arg KindOf() {
        using U = std::decay_t<T>;
        if constexpr (std::is_floating_point_v<U>) {
            return Arg::Double;
        } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
            return sizeof(U) > sizeof(int) ? Arg::Long : Arg::Int;
        } else {
            static_assert(std::is_same_v<U, std::string> || std::is_same_v<U, const char*> ||
                              std::is_same_v<U, char*>,
                          "texts take numbers and strings only");
            return Arg::String;
        }
    }

    // Arguments as printf reads them: small integers promoted as the conversions expect, long
    // ones as long long, strings as their bytes.
    template <typename T> static auto Pass(const T& value) {
        using U = std::decay_t<T>;
        if constexpr (std::is_same_v<U, std::string>) {
            return value.c_str();
        } else if constexpr (std::is_array_v<T>) {
            return static_cast<const char*>(value);
        } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            return value != nullptr ? static_cast<const char*>(value) : "";
        } else if constexpr (std::is_floating_point_v<U>) {
            return static_cast<double>(value);
        } else if constexpr (sizeof(U) > sizeof(int)) {
            return static_cast<long long>(value);
        } else if constexpr (std::is_unsigned_v<U> && sizeof(U) == sizeof(int)) {
            return static_cast<unsigned>(value);
        } else {
            return static_cast<int>(value);
        }
    }
};

} // namespace HalvornGame
