#include "TextFormat.h"

#include "r3aLog.h"

#include <cstring>

namespace HalvornGame {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Formatted texts are cut at 511 bytes, so no width or precision needs more; a larger one only
// makes the C library build a huge buffer (a precision of a billion asks for gigabytes).
constexpr int kMaxFieldDigits = 511;

// Skips a run of digits; false when its value exceeds kMaxFieldDigits.
bool SkipSmallNumber(const char*& p) {
    int value = 0;
    while (IsDigit(*p)) {
        value = value * 10 + (*p - '0');
        if (value > kMaxFieldDigits) {
            return false;
        }
        ++p;
    }
    return true;
}

} // namespace

bool TextFormat::Accepts(const char* format, const Arg* args, size_t count) {
    if (format == nullptr) {
        return false;
    }
    size_t used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            ++p;
        }
        if (!SkipSmallNumber(p)) {
            return false;
        }
        if (*p == '.') {
            ++p;
            if (!SkipSmallNumber(p)) {
                return false;
            }
        }
        // '*' takes an argument of its own and '$' reorders them: neither is checked, so neither
        // is accepted.
        if (*p == '*' || *p == '$') {
            return false;
        }
        int longs = 0;
        int shortCount = 0;
        while (*p == 'l' || *p == 'h') {
            longs += *p == 'l' ? 1 : 0;
            shortCount += *p == 'h' ? 1 : 0;
            ++p;
        }
        // hh, h, l and ll only: the C library reads a longer run as something else altogether.
        const bool shorts = shortCount > 0;
        if (longs > 2 || shortCount > 2 || (longs > 0 && shorts)) {
            return false;
        }
        if (*p == '\0' || std::strchr("diouxXcfFeEgGaAs", *p) == nullptr) {
            return false; // %n, %p, other length modifiers, a cut conversion
        }
        if (used == count) {
            return false;
        }
        const Arg given = args[used++];
        Arg wanted;
        if (*p == 's') {
            if (longs > 0 || shorts) {
                return false;
            }
            wanted = Arg::String;
        } else if (std::strchr("fFeEgGaA", *p) != nullptr) {
            if (shorts || longs > 1) {
                return false;
            }
            wanted = Arg::Double;
        } else if (*p == 'c') {
            if (longs > 0 || shorts) {
                return false;
            }
            wanted = Arg::Int;
        } else {
            // Long arguments are passed as long long, which l reads alike on this platform.
            wanted = longs > 0 ? Arg::Long : Arg::Int;
        }
        if (given != wanted) {
            return false;
        }
    }
    return true;
}

std::string TextFormat::Cut(std::string text, size_t limit) {
    if (text.size() > limit) {
        text.resize(limit);
    }
    // Drop a last character whose bytes the cut did not keep whole.
    size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0u) == 0x80u &&
           text.size() - start < 3) {
        --start;
    }
    if (start > 0) {
        const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
        const size_t need = lead >= 0xF0u ? 4 : lead >= 0xE0u ? 3 : lead >= 0xC0u ? 2 : 1;
        if (need > 1 && text.size() - (start - 1) < need) {
            text.resize(start - 1);
        }
    }
    return text;
}

std::string TextFormat::Rejected(const std::string& format, size_t limit) {
    r3aLog("Text \"%.64s\" does not fit its arguments; shown unformatted", format.c_str());
    return Cut(format, limit);
}

} // namespace HalvornGame
