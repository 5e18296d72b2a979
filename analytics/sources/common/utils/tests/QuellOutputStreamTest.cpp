/*
 * Checks the exact bytes QuellOutputStream produces against hex written by hand, so a changed
 * encoding shows even if a reader changed along with it. Golden() pairs writes with their expected
 * hex, and one loop runs each pair and compares both sides as text. Two more tests cover what
 * single writes cannot show: reset() keeping its array, and a refused string leaving earlier
 * output alone. In the expected bytes a value starts with a head: the tag in the high four bits,
 * the form in the low four, as in 3C for a zero at tag 3.
 */
#include "QuellOutputStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "QuellDecodeException.h"
#include "QuellTestSupport.h"

namespace QuellOutputStreamTestCases {

namespace {

using analyticsvmr::QuellDecodeException;
using analyticsvmr::QuellOutputStream;
using quelltest::Hex;
using quelltest::Sample;
using quelltest::ToHex;

// The write is held as a function so that the loop can hand it a stream of its own; name is what a
// failed comparison prints.
struct GoldenCase {
    const char* name;
    std::function<void(QuellOutputStream&)> write;
    std::string expected; // hex pairs, built by hand from the wire format
};

// Puts a space before each pair, so the result can be appended straight to a prefix: "06 FF" +
// Repeat("78", 2) gives "06 FF 78 78".
std::string Repeat(const std::string& pair, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += " " + pair;
    }
    return text;
}

// Integers go through the int64 writer, which narrows down the chain to the shortest form.
const std::vector<GoldenCase>& Golden() {
    // Built once, on the first call. A tag up to 14 fits the head byte; from 15 on the high four
    // bits are F and the tag takes the next byte, so int8 5 at tag 20 is F0 14 05.
    static const std::vector<GoldenCase> cases = {
        {"zero", [](QuellOutputStream& o) { o.write(int64_t{0}, 0); }, "0C"},
        {"zero int8", [](QuellOutputStream& o) { o.write(int8_t{0}, 3); }, "3C"},
        {"int8 max", [](QuellOutputStream& o) { o.write(int64_t{127}, 0); }, "00 7F"},
        {"int8 min", [](QuellOutputStream& o) { o.write(int64_t{-128}, 0); }, "00 80"},
        {"int16 above int8", [](QuellOutputStream& o) { o.write(int64_t{128}, 0); }, "01 00 80"},
        {"int16 below int8", [](QuellOutputStream& o) { o.write(int64_t{-129}, 0); }, "01 FF 7F"},
        {"int32 above int16", [](QuellOutputStream& o) { o.write(int64_t{32768}, 0); }, "02 00 00 80 00"},
        {"int32 below int16", [](QuellOutputStream& o) { o.write(int64_t{-32769}, 0); }, "02 FF FF 7F FF"},
        {"int64 above int32", [](QuellOutputStream& o) { o.write(int64_t{2147483648LL}, 0); },
         "03 00 00 00 00 80 00 00 00"},
        {"int64 below int32", [](QuellOutputStream& o) { o.write(int64_t{-2147483649LL}, 0); },
         "03 FF FF FF FF 7F FF FF FF"},
        // Both ends of each narrower form stay in it, from every writer's width; one past an end
        // takes the next longer form.
        {"int16 max", [](QuellOutputStream& o) { o.write(int64_t{32767}, 0); }, "01 7F FF"},
        {"int16 min", [](QuellOutputStream& o) { o.write(int64_t{-32768}, 0); }, "01 80 00"},
        {"int32 max", [](QuellOutputStream& o) { o.write(int64_t{2147483647}, 0); }, "02 7F FF FF FF"},
        {"int32 min", [](QuellOutputStream& o) { o.write(int64_t{-2147483647LL - 1}, 0); }, "02 80 00 00 00"},
        {"int8 min from int16", [](QuellOutputStream& o) { o.write(int16_t{-128}, 0); }, "00 80"},
        {"int8 max from int16", [](QuellOutputStream& o) { o.write(int16_t{127}, 0); }, "00 7F"},
        {"int16 below int8 from int16", [](QuellOutputStream& o) { o.write(int16_t{-129}, 0); }, "01 FF 7F"},
        {"int16 above int8 from int16", [](QuellOutputStream& o) { o.write(int16_t{128}, 0); }, "01 00 80"},
        {"int16 min from int16", [](QuellOutputStream& o) { o.write(int16_t{-32768}, 0); }, "01 80 00"},
        {"int16 min from int32", [](QuellOutputStream& o) { o.write(int32_t{-32768}, 0); }, "01 80 00"},
        {"int16 max from int32", [](QuellOutputStream& o) { o.write(int32_t{32767}, 0); }, "01 7F FF"},
        {"int32 below int16 from int32", [](QuellOutputStream& o) { o.write(int32_t{-32769}, 0); },
         "02 FF FF 7F FF"},
        {"int32 above int16 from int32", [](QuellOutputStream& o) { o.write(int32_t{32768}, 0); },
         "02 00 00 80 00"},
        {"int32 min from int32",
         [](QuellOutputStream& o) { o.write(std::numeric_limits<int32_t>::min(), 0); }, "02 80 00 00 00"},
        {"int32 max from int32",
         [](QuellOutputStream& o) { o.write(std::numeric_limits<int32_t>::max(), 0); }, "02 7F FF FF FF"},
        {"int64 min", [](QuellOutputStream& o) { o.write(std::numeric_limits<int64_t>::min(), 0); },
         "03 80 00 00 00 00 00 00 00"},
        {"int64 max", [](QuellOutputStream& o) { o.write(std::numeric_limits<int64_t>::max(), 0); },
         "03 7F FF FF FF FF FF FF FF"},
        {"int64 high word first", [](QuellOutputStream& o) { o.write(int64_t{0x0102030405060708LL}, 0); },
         "03 01 02 03 04 05 06 07 08"},
        {"int32 narrowed from its own width", [](QuellOutputStream& o) { o.write(int32_t{5}, 1); }, "10 05"},
        {"tag 14 one-byte head", [](QuellOutputStream& o) { o.write(int8_t{7}, 14); }, "E0 07"},
        {"tag 15 two-byte head", [](QuellOutputStream& o) { o.write(int8_t{7}, 15); }, "F0 0F 07"},
        {"tag 20", [](QuellOutputStream& o) { o.write(int8_t{5}, 20); }, "F0 14 05"},
        {"tag 255 int64", [](QuellOutputStream& o) { o.write(int64_t{1LL << 32}, 255); },
         "F3 FF 00 00 00 01 00 00 00 00"},
        {"float zero in full", [](QuellOutputStream& o) { o.write(0.0f, 0); }, "04 00 00 00 00"},
        {"float one", [](QuellOutputStream& o) { o.write(1.0f, 2); }, "24 3F 80 00 00"},
        {"empty string", [](QuellOutputStream& o) { o.write(std::string(), 0); }, "06 00"},
        {"string abc at tag 1", [](QuellOutputStream& o) { o.write(std::string("abc"), 1); },
         "16 03 61 62 63"},
        {"255-byte string is short", [](QuellOutputStream& o) { o.write(std::string(255, 'x'), 0); },
         "06 FF" + Repeat("78", 255)},
        {"256-byte string is long", [](QuellOutputStream& o) { o.write(std::string(256, 'x'), 0); },
         "07 00 00 01 00" + Repeat("78", 256)},
        {"empty list", [](QuellOutputStream& o) { o.write(std::vector<int32_t>(), 0); }, "09 0C"},
        {"list of int16",
         [](QuellOutputStream& o) {
             // The count after head 09 is itself an integer at tag 0 (00 02), which is why an
             // empty list ends in 0C. Elements also carry tag 0 and narrow one by one: 1 becomes
             // 00 01, while 300 (0x012C) needs 01 01 2C.
             o.write(std::vector<int16_t>{1, 300}, 0);
         },
         "09 00 02 00 01 01 01 2C"},
        {"list of strings",
         [](QuellOutputStream& o) {
             // Tag 4 belongs to the list alone (head 49); the count and the elements inside it use
             // tag 0.
             o.write(std::vector<std::string>{"a", ""}, 4);
         },
         "49 00 02 06 01 61 06 00"},
        {"empty bytes", [](QuellOutputStream& o) { o.write(std::vector<uint8_t>(), 0); }, "0D 00 0C"},
        {"bytes",
         [](QuellOutputStream& o) {
             o.write(std::vector<uint8_t>{0xFF, 0x00}, 5);
         },
         "5D 00 00 02 FF 00"},
        {"map in ascending key order",
         [](QuellOutputStream& o) {
             // Key 2 is listed first, but std::map sorts, so key 1 goes out first. A key is
             // written at tag 0 and its value at tag 1: 00 01, then 16 01 61.
             o.write(std::map<int32_t, std::string>{{2, "b"}, {1, "a"}}, 0);
         },
         "08 00 02 00 01 16 01 61 00 02 16 01 62"},
        {"map of maps of bytes",
         [](QuellOutputStream& o) {
             // Tags start again at each level: the inner map is the value of "k", hence head 18,
             // and the bytes are the value of "t", hence head 1D.
             o.write(
                 std::map<std::string, std::map<std::string, std::vector<uint8_t>>>{{"k", {{"t", {0x07}}}}},
                 0);
         },
         "08 00 01 06 01 6B 18 00 01 06 01 74 1D 00 00 01 07"},
        {"struct field",
         [](QuellOutputStream& o) {
             // number stays 0 and still goes out, as 0C. As a field the struct is framed by 0A and
             // 0B; the bare row below calls writeTo directly and so has no frame.
             Sample s;
             s.text = "abc";
             s.wide = 300;
             s.blob = {0x01, 0x02};
             o.write(s, 0);
         },
         "0A 0C 16 03 61 62 63 21 01 2C 3D 00 00 02 01 02 0B"},
        {"bare struct writes every field", [](QuellOutputStream& o) { Sample().writeTo(o); },
         "0C 16 00 2C 3D 00 0C"},
    };
    return cases;
}

TEST(QuellOutputStreamTest, WritesGoldenBytes) {
    for (const GoldenCase& golden : Golden()) {
        QuellOutputStream out;
        golden.write(out);
        // Passing the expected text through Hex and ToHex gives both sides the same spacing and
        // case. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(ToHex(out.getBuffer(), out.getLength()), ToHex(Hex(golden.expected))) << golden.name;
    }
}

TEST(QuellOutputStreamTest, ResetReusesTheArray) {
    QuellOutputStream out;
    // Takes 102 bytes (head, length byte, 100 characters), so the two-byte write after reset()
    // needs no growth that could move the array.
    out.write(std::string(100, 'x'), 0);
    const uint8_t* array = out.getBuffer();
    out.reset();
    EXPECT_EQ(out.getLength(), 0u);
    out.write(int8_t{9}, 1);
    EXPECT_EQ(out.getBuffer(), array);
    EXPECT_EQ(out.getBytes(), Hex("10 09"));
}

TEST(QuellOutputStreamTest, RefusesAStringOver100MiBAndWritesNothing) {
    QuellOutputStream out;
    // Gives the stream earlier content, so that the last check can tell a refused write from a
    // cleared stream.
    out.write(int8_t{1}, 0);
    const std::string huge(QuellOutputStream::kMaxStringSize + 1, 'x');
    try {
        out.write(huge, 7);
        // Reached only when the write did not throw; an exception of another type passes the catch
        // and fails the test through the framework.
        FAIL() << "no error";
    } catch (const QuellDecodeException& e) {
        EXPECT_STREQ(e.what(), "invalid string size, tag: 7, size: 104857601");
    }
    // Holds only if the size is checked before the head goes out; otherwise a head for tag 7 would
    // follow 00 01.
    EXPECT_EQ(out.getBytes(), Hex("00 01"));
}

} // namespace

} // namespace QuellOutputStreamTestCases
