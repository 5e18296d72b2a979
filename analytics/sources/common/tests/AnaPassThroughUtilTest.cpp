#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnaEncrypt.h"
#include "AnaEncryptUtil.h"
#include "AnaPovaTestSupport.h"
#include "AnaZip.h"
#include "AnaZipUtil.h"
#include "SAXAnaEncryptUtil.h"
#include "TestSupport.h"
#include "ZipAnaZipUtil.h"

namespace AnaPassThroughUtilTestCases {

using povatest::AsBytes;

// The pass-through cipher and compressor give back exactly what they are given, in both
// directions, whatever the key: nothing, a byte, bytes that a text copy would cut (NUL, 0xFF) and a
// buffer of a whole upload's size.
TEST(AnaPassThroughUtilTest, DataComesBackUnchanged) {
    std::string large(30720, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 31 % 251);
    }
    const std::vector<uint8_t> inputs[] = {
        {}, AsBytes("a"), {0x00, 0xFF, 0x00, 0x1F, 0x8B}, AsBytes(large),
    };
    const SAXAnaEncryptUtil cipher;
    const ZipAnaZipUtil compressor;
    for (const std::vector<uint8_t>& data : inputs) {
        SCOPED_TRACE(data.size());
        for (const std::string key : {"", "k3yT3xt!", "short"}) {
            EXPECT_EQ(cipher.encrypt(data, key), data) << key;
            EXPECT_EQ(cipher.decrypt(data, key), data) << key;
        }
        EXPECT_EQ(compressor.zip(data), data);
        EXPECT_EQ(compressor.unzip(data), data);
    }
}

// Whatever number a package names, the factories hand out DES and gzip or nothing, never a
// pass-through: a package is never sent in the clear.
TEST(AnaPassThroughUtilTest, TheFactoriesNeverHandThemOut) {
    testsupport::LogCapture log;
    for (int32_t type = -2; type <= 16; ++type) {
        const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(type);
        EXPECT_EQ(dynamic_cast<const SAXAnaEncryptUtil*>(cipher), nullptr) << type;
        EXPECT_EQ(cipher != nullptr, type == 1) << type;
        const AnaZip* compressor = AnaZipUtil::getAnaZipUtil(type);
        EXPECT_EQ(dynamic_cast<const ZipAnaZipUtil*>(compressor), nullptr) << type;
        EXPECT_EQ(compressor != nullptr, type == 2) << type;
    }
}

} // namespace AnaPassThroughUtilTestCases
