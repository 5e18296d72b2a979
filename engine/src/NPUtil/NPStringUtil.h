#pragma once

#include <string>
#include <string_view>
#include <vector>

/// UTF-8 and wide-string conversion and small byte-string helpers. Wide strings hold one code point
/// per 32-bit unit and never surrogate pairs. Stateless; safe from any thread.
class NPStringUtil {
public:
    /// Decodes UTF-8. Characters above U+FFFF and malformed sequences each become one space; a
    /// malformed sequence never swallows a byte that could start the next character.
    static std::wstring UTF8ToUnicode(const std::string& text);
    /// The same into `out` (replacing its contents), reusing its storage: no allocation once it
    /// has room.
    static void UTF8ToUnicode(std::string_view text, std::wstring& out);
    /// Encodes to UTF-8. Units at most 127 (negative ones too) become their low byte; units of
    /// 0x10000 and above are dropped.
    static std::string UnicodeToUTF8(const std::wstring& text);
    /// Pieces between separators, empty pieces included, except an empty piece after the last one.
    static std::vector<std::string> Split(const std::string& text, char separator);
    /// The same pieces into `pieces` (replacing its contents) as views into `text`: no copies.
    static void SplitViews(std::string_view text, char separator, std::vector<std::string_view>& pieces);
    /// The lines of a list file that are neither blank nor comments (a '#' first), without the
    /// spaces and tabs around them or the carriage return that may end them.
    static std::vector<std::string> ListLines(const std::string& text);
    /// True when `text` starts with `prefix` after any bytes of value at most 32 (as signed bytes).
    static bool StartWith(const std::string& text, const std::string& prefix);
    /// ASCII a-z to A-Z; every other byte unchanged.
    static std::string SetUpper(const std::string& text);
};
