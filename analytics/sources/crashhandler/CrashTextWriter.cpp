/*
 * Formats text and numbers into a buffer the caller supplies. The writing methods all end in the
 * two-argument append, which alone cuts text at the capacity, advances length_ and sets
 * truncated_. Number methods have Digits fill a small stack array lowest digit first, then send it
 * out from the end, with appendRepeated supplying the padding before or after it.
 */
#include "CrashTextWriter.h"

CrashTextWriter::CrashTextWriter(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
    if (capacity_ > 0) {
        buffer_[0] = '\0';
    }
}

// Copies as much as fits, so the first text that is too long is kept in part. length_ never passes
// capacity_ - 1, which keeps the subtraction for room from wrapping. With capacity 4 and "ab"
// stored, "cd" adds only "c".
void CrashTextWriter::append(const char* text, size_t length) {
    if (capacity_ == 0) {
        truncated_ = truncated_ || length > 0;
        return;
    }
    // One byte always stays for the terminating zero.
    size_t room = capacity_ - 1 - length_;
    size_t n = length < room ? length : room;
    for (size_t i = 0; i < n; ++i) {
        buffer_[length_ + i] = text[i];
    }
    length_ += n;
    buffer_[length_] = '\0';
    if (n < length) {
        truncated_ = true;
    }
}

void CrashTextWriter::append(const char* text) {
    if (text == nullptr) {
        text = "nil";
    }
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    append(text, length);
}

void CrashTextWriter::appendChar(char c) {
    append(&c, 1);
}

void CrashTextWriter::line(const char* text) {
    append(text);
    newline();
}

// A count of zero or less writes nothing, so callers pass width minus length without checking its
// sign.
void CrashTextWriter::appendRepeated(char c, int count) {
    for (int i = 0; i < count; ++i) {
        appendChar(c);
    }
}

int CrashTextWriter::Digits(uint64_t value, unsigned base, char* out) {
    static const char kDigits[] = "0123456789abcdef";
    int n = 0;
    // The body runs once even for 0, which therefore gives one digit. 120 in base 10 is stored as
    // '0', '2', '1'.
    do {
        out[n++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    return n;
}

void CrashTextWriter::appendUnsigned(uint64_t value) {
    // 64 bits need at most 20 decimal or 16 hex digits; no terminator is stored.
    char digits[24];
    int n = Digits(value, 10, digits);
    while (n > 0) {
        appendChar(digits[--n]);
    }
}

void CrashTextWriter::appendDecimal(int64_t value) {
    appendDecimalPadded(value, 0, false, false);
}

void CrashTextWriter::appendDecimalPadded(int64_t value, int width, bool zeroPad, bool leftAlign) {
    char digits[24];
    bool negative = value < 0;
    // Through unsigned so that the most negative value keeps its digits.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = Digits(magnitude, 10, digits);
    int used = n + (negative ? 1 : 0);
    int pad = width > used ? width - used : 0;
    if (!leftAlign && !zeroPad) {
        appendRepeated(' ', pad);
    }
    if (negative) {
        appendChar('-');
    }
    // Zeros go after the sign and blanks before it: -5 in width 4 gives "-005" or "  -5". Left
    // alignment overrides zeroPad.
    if (!leftAlign && zeroPad) {
        appendRepeated('0', pad);
    }
    while (n > 0) {
        appendChar(digits[--n]);
    }
    if (leftAlign) {
        appendRepeated(' ', pad);
    }
}

void CrashTextWriter::appendSignedZeroPadded(int64_t value, int width) {
    char digits[24];
    bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = Digits(magnitude, 10, digits);
    appendChar(negative ? '-' : '+');
    // The sign takes one column: 800 in width 5 gives "+0800".
    appendRepeated('0', width - 1 - n);
    while (n > 0) {
        appendChar(digits[--n]);
    }
}

void CrashTextWriter::appendHexZeroPadded(uint64_t value, int width) {
    char digits[24];
    int n = Digits(value, 16, digits);
    int prefix = value != 0 ? 2 : 0;
    if (prefix != 0) {
        append("0x", 2);
    }
    // 0x12a4 in width 10 has four digits and the prefix, so four zeros give "0x000012a4".
    appendRepeated('0', width - prefix - n);
    while (n > 0) {
        appendChar(digits[--n]);
    }
}

void CrashTextWriter::appendHexBlankPadded(uint64_t value, int width) {
    char digits[24];
    int n = Digits(value, 16, digits);
    int prefix = value != 0 ? 2 : 0;
    appendRepeated(' ', width - prefix - n);
    if (prefix != 0) {
        append("0x", 2);
    }
    while (n > 0) {
        appendChar(digits[--n]);
    }
}

void CrashTextWriter::appendPointer(uint64_t value) {
    if (value == 0) {
        append("(nil)", 5);
        return;
    }
    appendHexBlankPadded(value, 0);
}

void CrashTextWriter::appendLeftAligned(const char* text, int width) {
    if (text == nullptr) {
        text = "nil";
    }
    int length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    append(text, static_cast<size_t>(length));
    appendRepeated(' ', width - length);
}

void CrashTextWriter::appendHexBytes(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        char pair[2] = {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0xF]};
        append(pair, 2);
    }
}
