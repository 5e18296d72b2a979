/*
 * Checks the writer that builds crash text in a buffer of fixed size. The first test compares its
 * number and padding forms with what snprintf gives for the same value, the second covers plain
 * text and bytes, and the last one fills buffers of 8, 0 and 1 bytes to pin down truncation and
 * termination.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CrashTextWriter.h"

namespace CrashTextWriterTestCases {

// Comparing strlen with the reported length shows that the text is terminated right after its last
// character and holds no stray zero byte.
std::string Written(const std::function<void(CrashTextWriter&)>& write) {
    char buffer[256];
    CrashTextWriter out(buffer, sizeof buffer);
    write(out);
    EXPECT_FALSE(out.truncated());
    EXPECT_EQ(std::strlen(buffer), out.length());
    return std::string(buffer, out.length());
}

template <typename... Args> std::string Printf(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

TEST(CrashTextWriterTest, NumbersMatchTheirPrintfForms) {
    const unsigned long long hexValues[] = {0, 1, 0x10, 0x12345, 0xdeadbeef, 0x555555554000, ULLONG_MAX};
    for (unsigned long long v : hexValues) {
        SCOPED_TRACE(v);
        // The width includes the prefix: 18 is "0x" and 16 digits. Zero is the odd case, since
        // printf gives it no prefix and prints 18 zeros. ULLONG_MAX is longer than the width of 10
        // below and must come out whole.
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendHexZeroPadded(v, 18); }), Printf("%#018llx", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendHexZeroPadded(v, 10); }), Printf("%#010llx", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendHexBlankPadded(v, 10); }), Printf("%#10llx", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendPointer(v); }),
                  Printf("%p", reinterpret_cast<void*>(static_cast<uintptr_t>(v))));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendUnsigned(v); }), Printf("%llu", v));
    }
    // LLONG_MIN is listed because its magnitude does not fit a long long. The sign counts towards
    // the width: -6 padded with zeros to 3 is "-06", and 7 in the signed form of 5 is "+0007".
    const long long decimalValues[] = {0, 7, -6, 12, 123, 800, -530, 545, LLONG_MAX, LLONG_MIN};
    for (long long v : decimalValues) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendDecimal(v); }), Printf("%lli", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendDecimalPadded(v, 2, false, true); }),
                  Printf("%-2lld", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendDecimalPadded(v, 3, true, false); }),
                  Printf("%03lld", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendDecimalPadded(v, 4, false, false); }),
                  Printf("%4lld", v));
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendSignedZeroPadded(v, 5); }), Printf("%+05lld", v));
    }
    // The last name has more than 30 characters and must not be cut; the empty one gives 30
    // blanks.
    for (const char* text : {"", "halvorn", "<unknown-name>", "a-name-longer-than-thirty-columns.so"}) {
        EXPECT_EQ(Written([&](CrashTextWriter& o) { o.appendLeftAligned(text, 30); }), Printf("%-30s", text));
    }
}

TEST(CrashTextWriterTest, TextsLinesAndBytes) {
    // A null text is written as "nil", and a byte takes two digits, so 0x0f becomes "0f".
    EXPECT_EQ(Written([](CrashTextWriter& o) {
                  o.line("a");
                  o.append(nullptr);
                  o.appendChar('|');
                  const uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
                  o.appendHexBytes(bytes, sizeof bytes);
              }),
              "a\nnil|000fa0ff");
}

TEST(CrashTextWriterTest, AFullBufferDropsTheRestAndStaysTerminated) {
    // Guard bytes after the given capacity show any write past it.
    std::vector<char> memory(32, '#');
    // Of 8 bytes one is kept for the terminator, so seven characters of the first text fit and the
    // later calls add nothing.
    CrashTextWriter out(memory.data(), 8);
    out.append("0123456789");
    out.appendHexZeroPadded(0xdeadbeef, 18);
    out.line("more");
    EXPECT_TRUE(out.truncated());
    EXPECT_EQ(out.length(), 7u);
    EXPECT_STREQ(memory.data(), "0123456");
    for (size_t i = 8; i < memory.size(); ++i) {
        EXPECT_EQ(memory[i], '#') << i;
    }

    // With no capacity there is no room even for a terminator, so the old '0' must survive; with a
    // capacity of 1, below, the terminator is all that is written.
    CrashTextWriter none(memory.data(), 0);
    none.append("x");
    EXPECT_TRUE(none.truncated());
    EXPECT_EQ(memory[0], '0');

    CrashTextWriter one(memory.data(), 1);
    one.append("x");
    EXPECT_TRUE(one.truncated());
    EXPECT_EQ(memory[0], '\0');
}

} // namespace CrashTextWriterTestCases
