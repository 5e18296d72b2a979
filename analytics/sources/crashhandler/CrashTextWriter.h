#pragma once

#include <cstddef>
#include <cstdint>

/// Text written into a caller-given fixed buffer with its own number formatting: no heap, no locks,
/// no stdio and no locale, so a signal handler may use it in a damaged process. What does not fit is
/// dropped; the buffer always stays zero-terminated.
class CrashTextWriter {
public:
    /// The buffer is not owned; a capacity of 0 writes nothing at all.
    CrashTextWriter(char* buffer, size_t capacity);

    void append(const char* text);
    void append(const char* text, size_t length);
    void appendChar(char c);
    /// A line: the text, then "\n".
    void line(const char* text);
    void newline() { appendChar('\n'); }

    /// printf's "%d"/"%lli" and, with a width, "%-Nd" (left) or "%0Nd" (zero padded).
    void appendDecimal(int64_t value);
    void appendUnsigned(uint64_t value);
    void appendDecimalPadded(int64_t value, int width, bool zeroPad, bool leftAlign);
    /// printf's "%+05d": the sign always, zero padded to the width (sign included).
    void appendSignedZeroPadded(int64_t value, int width);
    /// printf's "%#0Nllx": "0x" and lower-case digits zero padded to the width ("0x" included); 0 is
    /// written as zeros alone, as printf does for the alternate form of zero.
    void appendHexZeroPadded(uint64_t value, int width);
    /// printf's "%#Nllx": "0x" and lower-case digits, blank padded on the left to the width.
    void appendHexBlankPadded(uint64_t value, int width);
    /// glibc's "%p": "0x" and the digits, "(nil)" for a null pointer.
    void appendPointer(uint64_t value);
    /// printf's "%-Ns": the text, blanks up to the width; a longer text is kept whole.
    void appendLeftAligned(const char* text, int width);
    /// Lower-case hex of every byte, two digits each.
    void appendHexBytes(const uint8_t* bytes, size_t count);

    const char* data() const { return buffer_; }
    size_t length() const { return length_; }
    /// Whether some text did not fit.
    bool truncated() const { return truncated_; }

private:
    void appendRepeated(char c, int count);
    // Digits of value in the base, written backwards into out; returns how many.
    static int Digits(uint64_t value, unsigned base, char* out);

    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
    bool truncated_ = false;
};
