#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelvraBytes.h"
#include "KelvraBytesTestSupport.h"
#include "TestSupport.h"

namespace KelvraBytesTestCases {

using kelvratest::Bytes;
using kelvratest::Hex;
using kelvratest::ToHex;

// RFC 6229, key length 256 bits, key 0x0102...1f20: the key stream at the given offsets.
TEST(KelvraBytesTest, Rc4MatchesTheRfcKeyStreamFor256BitKeys) {
    const std::vector<uint8_t> keyBytes = Hex("0102030405060708090a0b0c0d0e0f10"
                                              "1112131415161718191a1b1c1d1e1f20");
    const std::string key(keyBytes.begin(), keyBytes.end());
    const struct {
        size_t offset;
        const char* stream;
    } expected[] = {
        {0, "EA A6 BD 25 88 0B F9 3D 3F 5D 1E 4C A2 61 1D 91"},
        {16, "CF A4 5C 9F 7E 71 4B 54 BD FA 80 02 7C B1 43 80"},
        {240, "11 4A E3 44 DE D7 1B 35 F2 E6 0F EB AD 72 7F D8"},
        {256, "02 E1 E7 05 6B 0F 62 39 00 49 64 22 94 3E 97 B6"},
        {496, "91 CB 93 C7 87 96 4E 10 D9 52 7D 99 9C 6F 93 6B"},
        {512, "49 B1 8B 42 F8 E8 36 7C BE B5 EF 10 4B A1 C7 CD"},
        {752, "87 08 4B 3B A7 00 BA DE 95 56 10 67 27 45 B3 74"},
        {768, "E7 A7 B9 E9 EC 54 0D 5F F4 3B DB 12 79 2D 1B 35"},
        {1008, "C7 99 B5 96 73 8F 6B 01 8C 76 C7 4B 17 59 BD 90"},
    };
    std::vector<uint8_t> stream(1024, 0); // zeros enciphered are the key stream itself
    ASSERT_TRUE(KelvraBytes::RC4(stream, key));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.offset);
        EXPECT_EQ(ToHex(std::vector<uint8_t>(stream.begin() + static_cast<long>(e.offset),
                                             stream.begin() + static_cast<long>(e.offset) + 16)),
                  e.stream);
    }
}

TEST(KelvraBytesTest, Rc4IsItsOwnInverseAndRestartsForEveryCall) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::vector<uint8_t> plain = Bytes("[{\"et\":2}]");
    std::vector<uint8_t> once = plain;
    std::vector<uint8_t> again = plain;
    ASSERT_TRUE(KelvraBytes::RC4(once, key));
    ASSERT_TRUE(KelvraBytes::RC4(again, key));
    EXPECT_EQ(once, again);
    EXPECT_NE(once, plain);
    ASSERT_TRUE(KelvraBytes::RC4(once, key));
    EXPECT_EQ(once, plain);
}

TEST(KelvraBytesTest, Rc4RefusesKeysItCannotUse) {
    std::vector<uint8_t> data = Bytes("abc");
    EXPECT_FALSE(KelvraBytes::RC4(data, ""));
    EXPECT_FALSE(KelvraBytes::RC4(data, std::string(257, 'k')));
    EXPECT_EQ(data, Bytes("abc"));
}

TEST(KelvraBytesTest, ChiperRc4UsesTheReportKeyAsAsciiCodes) {
    const std::string key = "00112233445566778899aabbccddeeff";
    KelvraReportKey::Configure({{"KelvraReportKey", key}});
    std::vector<uint8_t> viaSetting = Bytes("payload");
    KelvraBytes::ChiperRC4(viaSetting);
    std::vector<uint8_t> direct = Bytes("payload");
    ASSERT_TRUE(KelvraBytes::RC4(direct, key));
    EXPECT_EQ(viaSetting, direct);
    KelvraReportKey::Reset();
}

TEST(KelvraBytesTest, TheReportKeySettingTakesOnlyThirtyTwoLowerCaseHexDigits) {
    const std::string builtIn = KelvraReportKey::Key();
    ASSERT_TRUE(KelvraReportKey::IsValidKey(builtIn));
    const struct {
        const char* value;
        bool taken;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789ABCDEF0123456789abcdef", false}, // upper case
        {"0123456789abcdef0123456789abcde", false},  // 31 digits
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef0123456789abcdeg", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        testsupport::LogCapture log;
        KelvraReportKey::Configure({{"KelvraReportKey", c.value}});
        EXPECT_EQ(KelvraReportKey::Key(), c.taken ? std::string(c.value) : builtIn);
        EXPECT_EQ(log.Contains("KelvraReportKey"), !c.taken);
        EXPECT_FALSE(log.Contains(c.value) && !std::string(c.value).empty()); // never logged
    }
    KelvraReportKey::Configure({});
    EXPECT_EQ(KelvraReportKey::Key(), builtIn);
}

// Hand-built members of "hello": a stored deflate block (01 0005 FFFA), then CRC-32 3610A686 and
// the length, little-endian; the zlib form ends with the Adler-32 062C0215, big-endian.
TEST(KelvraBytesTest, GUnzipReadsHandBuiltGzipAndZlibStreams) {
    const struct {
        const char* name;
        const char* bytes;
        int result;
        const char* plain;
    } cases[] = {
        {"gzip", "1F 8B 08 00 00 00 00 00 00 03 01 05 00 FA FF 68 65 6C 6C 6F 86 A6 10 36 05 00 00 00", 0,
         "hello"},
        {"zlib", "78 01 01 05 00 FA FF 68 65 6C 6C 6F 06 2C 02 15", 0, "hello"},
        {"bad crc", "1F 8B 08 00 00 00 00 00 00 03 01 05 00 FA FF 68 65 6C 6C 6F 86 A6 10 37 05 00 00 00", -1,
         ""},
        {"cut short", "1F 8B 08 00 00 00 00 00 00 03 01 05 00 FA FF 68 65", -1, ""},
        {"not compressed", "68 65 6C 6C 6F", -1, ""},
        {"one byte", "1F", -1, ""},
        {"empty", "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out = Bytes("untouched");
        EXPECT_EQ(KelvraBytes::GUnzip(Hex(c.bytes), &out), c.result);
        EXPECT_EQ(out, c.result == 0 ? Bytes(c.plain) : Bytes("untouched"));
    }
    EXPECT_EQ(KelvraBytes::GUnzip(Hex("78 01 01 05 00 FA FF 68 65 6C 6C 6F 06 2C 02 15"), nullptr), -1);
}

TEST(KelvraBytesTest, GZipWritesOneGzipMemberThatInflatesBack) {
    std::vector<uint8_t> big(100000);
    uint32_t seed = 12345;
    for (uint8_t& b : big) { // incompressible: the output outgrows the first 8192 bytes
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    const std::vector<uint8_t> inputs[] = {Bytes("a"), Bytes(std::string(300, 'x')), big};
    for (const std::vector<uint8_t>& input : inputs) {
        SCOPED_TRACE(input.size());
        std::vector<uint8_t> packed;
        ASSERT_EQ(KelvraBytes::GZip(input, &packed), 0);
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(ToHex({packed[0], packed[1], packed[2]}), "1F 8B 08"); // gzip, deflate
        std::vector<uint8_t> back;
        ASSERT_EQ(KelvraBytes::GUnzip(packed, &back), 0);
        EXPECT_EQ(back, input);
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(KelvraBytes::GZip({}, &out), -1);
    EXPECT_EQ(KelvraBytes::GZip(Bytes("a"), nullptr), -1);
}

TEST(KelvraBytesTest, Utf16LengthCountsCodeUnits) {
    const struct {
        std::string text;
        size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},                 // é
        {"\xE4\xB8\xAD\xE6\x96\x87", 2}, // two CJK characters
        {"\xF0\x9F\x98\x80", 2},         // outside the basic plane: a surrogate pair
        {"\xF0\x9F\x98", 3},             // cut short: each byte on its own
        {"\xFF", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(KelvraBytes::UTF16Length(c.text), c.units);
    }
}

} // namespace KelvraBytesTestCases
