#include "NPStringUtil.h"

#include <cstdint>

namespace {

bool IsContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// Continuation bytes a lead byte announces; 0 for a byte that cannot start a sequence. The 5- and
// 6-byte forms of early UTF-8 are still recognised so that each becomes a single space.
size_t ContinuationCount(uint8_t b) {
    if ((b & 0xE0) == 0xC0) {
        return 1;
    }
    if ((b & 0xF0) == 0xE0) {
        return 2;
    }
    if ((b & 0xF8) == 0xF0) {
        return 3;
    }
    if ((b & 0xFC) == 0xF8) {
        return 4;
    }
    if (b >= 0xFC) {
        return 5;
    }
    return 0;
}

} // namespace

std::wstring NPStringUtil::UTF8ToUnicode(const std::string& text) {
    std::wstring out;
    UTF8ToUnicode(text, out);
    return out;
}

void NPStringUtil::UTF8ToUnicode(std::string_view text, std::wstring& out) {
    out.clear();
    out.reserve(text.size());
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size) {
        const uint8_t b = static_cast<uint8_t>(text[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++pos;
            continue;
        }
        const size_t wanted = ContinuationCount(b);
        if (wanted == 0) {
            // A continuation byte where a character should start.
            out.push_back(L' ');
            ++pos;
            continue;
        }
        // Only the continuation bytes that are really there belong to this sequence; a truncated
        // sequence must not swallow the character that follows it.
        size_t have = 0;
        while (have < wanted && pos + 1 + have < size &&
               IsContinuation(static_cast<uint8_t>(text[pos + 1 + have]))) {
            ++have;
        }
        if (have == wanted && wanted == 1) {
            const uint32_t c1 = static_cast<uint8_t>(text[pos + 1]) & 0x3Fu;
            out.push_back(static_cast<wchar_t>(((b & 0x1Fu) << 6) | c1));
        } else if (have == wanted && wanted == 2) {
            const uint32_t c1 = static_cast<uint8_t>(text[pos + 1]) & 0x3Fu;
            const uint32_t c2 = static_cast<uint8_t>(text[pos + 2]) & 0x3Fu;
            out.push_back(static_cast<wchar_t>(((b & 0x0Fu) << 12) | (c1 << 6) | c2));
        } else {
            // Wide strings hold no characters above U+FFFF: those, like broken sequences, become
            // one space.
            out.push_back(L' ');
        }
        pos += 1 + have;
    }
}

std::string NPStringUtil::UnicodeToUTF8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        const int32_t c = static_cast<int32_t>(unit);
        if (c <= 0x7F) {
            out.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFFu));
        } else if (c <= 0x7FF) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c <= 0xFFFF) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        // Units of 0x10000 and above have no place in the engine's text and are dropped.
    }
    return out;
}

std::vector<std::string> NPStringUtil::Split(const std::string& text, char separator) {
    std::vector<std::string_view> views;
    SplitViews(text, separator, views);
    return std::vector<std::string>(views.begin(), views.end());
}

void NPStringUtil::SplitViews(std::string_view text, char separator, std::vector<std::string_view>& pieces) {
    pieces.clear();
    size_t start = 0;
    for (size_t sep = text.find(separator); sep != std::string_view::npos;
         sep = text.find(separator, start)) {
        pieces.push_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
}

std::vector<std::string> NPStringUtil::ListLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        size_t first = start;
        size_t last = end;
        while (last > first && (text[last - 1] == '\r' || text[last - 1] == ' ' || text[last - 1] == '\t')) {
            --last;
        }
        while (first < last && (text[first] == ' ' || text[first] == '\t')) {
            ++first;
        }
        if (first < last && text[first] != '#') {
            lines.push_back(text.substr(first, last - first));
        }
        start = end + 1;
    }
    return lines;
}

bool NPStringUtil::StartWith(const std::string& text, const std::string& prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) {
        return false;
    }
    for (size_t i = 0; i < at; ++i) {
        // Signed on purpose: bytes 0x80..0xFF count as blanks too.
        if (static_cast<int8_t>(text[i]) > 32) {
            return false;
        }
    }
    return true;
}

std::string NPStringUtil::SetUpper(const std::string& text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return out;
}
