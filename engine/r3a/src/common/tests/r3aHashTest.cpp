#include "r3aHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace r3aHashTestCases {

namespace {

struct MurmurCase {
    std::string key;
    uint32_t seed;
    uint64_t hash;
};

class MurmurHash64Test : public ::testing::TestWithParam<MurmurCase> {};

TEST_P(MurmurHash64Test, MatchesReferenceValue) {
    const MurmurCase& c = GetParam();
    EXPECT_EQ(r3aMurmurHash64(c.key.data(), static_cast<int32_t>(c.key.size()), c.seed), c.hash)
        << "key of " << c.key.size() << " bytes";
}

// Expected values come from a separate script written from the published description of the
// two-lane 32-bit MurmurHash64 (m = 0x5bd1e995, r = 24), not from this code. The lengths cover
// every path: no block, tails of 1 to 3 bytes, one and two 8-byte blocks, the extra 4-byte word,
// and bytes >= 0x80 (the tail must treat them as unsigned). The empty key was also followed by
// hand: h1 = 0xC0DE, h2 = 0, then h1 = 0x0F384F36, h2 = 0x8532BEEC, h1 = 0x40F33DDB,
// h2 = 0x1098BCDA.
INSTANTIATE_TEST_SUITE_P(Vectors, MurmurHash64Test,
                         ::testing::Values(MurmurCase{"", 0xC0DE, 0x40f33ddb1098bcdaull},
                                           MurmurCase{"a", 0xC0DE, 0x34cdcc2af9bbf1b1ull},
                                           MurmurCase{"ab", 0xC0DE, 0xb177669a13fe813eull},
                                           MurmurCase{"abc", 0xC0DE, 0x9176a30cf42bf568ull},
                                           MurmurCase{"abcd", 0xC0DE, 0xcd86ef8f43bfe222ull},
                                           MurmurCase{"abcde", 0xC0DE, 0xfff2b349886860c0ull},
                                           MurmurCase{"abcdefg", 0xC0DE, 0xb92e94236054f888ull},
                                           MurmurCase{"abcdefgh", 0xC0DE, 0x1966e20aabb97ddeull},
                                           MurmurCase{"abcdefghi", 0xC0DE, 0xfa3451f4e42e3140ull},
                                           MurmurCase{"abcdefghijkl", 0xC0DE, 0x7d29345e71dbc056ull},
                                           MurmurCase{"abcdefghijklm", 0xC0DE, 0xd2e7b35a9db956ffull},
                                           MurmurCase{"Config/Game.xml", 0xC0DE, 0x4f95f0616e942553ull},
                                           MurmurCase{"\xff\xfe\x80", 0xC0DE, 0x9b5f7ecbe4e8ffafull},
                                           MurmurCase{"\xff\xfe\x80\x7f\xc3\xa9\x01\x02\x03\x04\x05", 0xC0DE,
                                                      0xddb2cde89a748e03ull},
                                           MurmurCase{"abc", 0, 0xa60d4251ce5c599dull},
                                           MurmurCase{"abcdefgh", 0xdeadbeef, 0x1e964b1fbf3b0ea0ull}));

TEST(MurmurHash64, ReadsWordsLittleEndianFromUnalignedKeys) {
    char buffer[32];
    const char* key = "Config/Game.xml";
    memcpy(buffer + 1, key, strlen(key));
    EXPECT_EQ(r3aMurmurHash64(buffer + 1, static_cast<int32_t>(strlen(key)), 0xC0DE), 0x4f95f0616e942553ull);
}

struct Md5Case {
    std::string message;
    const char* digest;
};

class MD5Test : public ::testing::TestWithParam<Md5Case> {};

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

TEST_P(MD5Test, MatchesTestSuite) {
    const Md5Case& c = GetParam();
    unsigned char digest[17];
    digest[16] = 0xAA; // exactly 16 bytes are written
    r3aMD5(reinterpret_cast<const unsigned char*>(c.message.data()), static_cast<uint32_t>(c.message.size()),
           digest);
    EXPECT_EQ(Hex(digest, 16), c.digest);
    EXPECT_EQ(digest[16], 0xAA);
}

// The test suite of RFC 1321, appendix A.5, plus the padding boundaries: 55 bytes (one final
// block), 56 and 64 bytes (two final blocks), whose digests come from an independent MD5.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, MD5Test,
    ::testing::Values(Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                      Md5Case{
                          "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                          "57edf4a22be3c955ac49da2e2107b67a"},
                      Md5Case{std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
                      Md5Case{std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
                      Md5Case{std::string(64, 'a'), "014842d480b571495a4a0363793f7367"}));

} // namespace

} // namespace r3aHashTestCases
