/*
 * Checks the DES functions, the cipher lookup and MD5 of AnaEncryptUtil against fixed values. DES
 * results are compared with known cipher texts and then deciphered again, so both directions are
 * held to the same bytes. A failure is expected as an empty optional or a null pointer, with a log
 * line that a LogCapture made before the calls picks up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnaEncrypt.h"
#include "AnaEncryptUtil.h"
#include "AnaPovaTestSupport.h"
#include "TestSupport.h"

namespace AnaEncryptUtilTestCases {

using povatest::AsBytes;
using povatest::Hex;
using povatest::ToHex;

// Vectors from the command-line tool with K = IV = "k3yT3xt!":
// openssl enc -des-cbc -provider legacy -provider default -K 6b33795433787421 -iv 6b33795433787421
struct DesVector {
    std::string plain;
    std::string cipher;
};

// Padding adds one to eight bytes, so the lengths sit at the edges of DES's 8-byte block: 0 and 7
// bytes both give 8, while 8 bytes give 16 because a whole block of padding follows.
TEST(AnaEncryptUtilTest, DesMatchesTheCommandLineTool) {
    const std::string key = "k3yT3xt!";
    const DesVector vectors[] = {
        {"", "E4 42 2A AC 1D F0 2E 56"},
        {"abcdefg", "D2 05 EB BE D5 20 50 C4"},
        {"abcdefgh", "40 9B C2 10 DB E8 23 72 50 1C 5F A6 B2 34 8C 78"},
    };
    for (const DesVector& v : vectors) {
        SCOPED_TRACE(v.plain.size());
        auto enciphered = AnaEncryptUtil::enCryptDES(AsBytes(v.plain), key);
        ASSERT_TRUE(enciphered.has_value());
        EXPECT_EQ(ToHex(*enciphered), v.cipher);
        auto back = AnaEncryptUtil::deCryptDES(*enciphered, key);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, AsBytes(v.plain));
    }
}

TEST(AnaEncryptUtilTest, OnlyTheKeysFirstEightBytesCount) {
    auto shortForm = AnaEncryptUtil::enCryptDES(AsBytes("abcdefg"), "k3yT3xt!");
    auto longForm = AnaEncryptUtil::enCryptDES(AsBytes("abcdefg"), "k3yT3xt!and more");
    ASSERT_TRUE(shortForm && longForm);
    EXPECT_EQ(*shortForm, *longForm);
}

TEST(AnaEncryptUtilTest, FailuresGiveNothing) {
    testsupport::LogCapture log;
    // A key shorter than a DES key, a cipher text that is not whole blocks, a wrong key's padding.
    EXPECT_FALSE(AnaEncryptUtil::enCryptDES(AsBytes("abc"), "short").has_value());
    EXPECT_TRUE(log.Contains("error encrypt"));
    EXPECT_FALSE(AnaEncryptUtil::deCryptDES(Hex("E4 42 2A"), "k3yT3xt!").has_value());
    EXPECT_FALSE(
        AnaEncryptUtil::deCryptDES(Hex("40 9B C2 10 DB E8 23 72 50 1C 5F A6 B2 34 8C 78"), "otherkey")
            .has_value());
    EXPECT_TRUE(log.Contains("error decrpt"));
}

TEST(AnaEncryptUtilTest, OnlyDesIsHandedOut) {
    testsupport::LogCapture log;
    const AnaEncrypt* des = AnaEncryptUtil::getEncrypt(1);
    ASSERT_NE(des, nullptr);
    // A second lookup gives the same object, so callers share it and must not delete it.
    EXPECT_EQ(des, AnaEncryptUtil::getEncrypt(1));
    auto viaObject = des->encrypt(AsBytes("abcdefg"), "k3yT3xt!");
    ASSERT_TRUE(viaObject.has_value());
    EXPECT_EQ(ToHex(*viaObject), "D2 05 EB BE D5 20 50 C4");
    // Cipher and compressor numbers are separate: 2 picks gzip in AnaZipUtil but no cipher here.
    for (int32_t type : {0, -1, 2}) {
        EXPECT_EQ(AnaEncryptUtil::getEncrypt(type), nullptr) << type;
    }
    EXPECT_TRUE(log.Contains("ERROR: unsupported enc type"));
}

TEST(AnaEncryptUtilTest, Md5IsThirtyTwoUpperCaseDigitsOfTheTextUpToItsNul) {
    EXPECT_EQ(AnaEncryptUtil::MD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(AnaEncryptUtil::MD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The explicit length keeps the NUL and the c in the string; the expected digest is that of
    // "ab" alone.
    EXPECT_EQ(AnaEncryptUtil::MD5(std::string("ab\0c", 4)), "187EF4436122D1CC2F40DC2B92F0EBA0");
}

} // namespace AnaEncryptUtilTestCases
