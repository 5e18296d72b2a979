#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "AnaPovaTestSupport.h"
#include "AnaZip.h"
#include "AnaZipUtil.h"
#include "AnalyticsPeerCipher.h"
#include "GZipAnaZipUtil.h"
#include "TestSupport.h"

namespace AnaZipUtilTestCases {

using povatest::AsBytes;
using povatest::AsString;
using testpeers::AnalyticsPeerCipher;

const AnaZip& Gzip() {
    const AnaZip* zip = AnaZipUtil::getAnaZipUtil(2);
    EXPECT_NE(zip, nullptr);
    return *zip;
}

std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) {
        text += "event " + std::to_string(i * 7919 % 1000) + ";";
    }
    text.resize(length);
    return text;
}

TEST(AnaZipUtilTest, OnlyGzipIsHandedOut) {
    testsupport::LogCapture log;
    EXPECT_EQ(AnaZipUtil::getAnaZipUtil(2), AnaZipUtil::getAnaZipUtil(2));
    for (int32_t type : {0, -1, 1}) {
        EXPECT_EQ(AnaZipUtil::getAnaZipUtil(type), nullptr) << type;
    }
    EXPECT_TRUE(log.Contains("ERROR: unsupported zip type"));
}

// Every size a buffer may have, down to one byte, comes out as a gzip stream that another
// inflater reads back.
TEST(AnaZipUtilTest, EverySizeCompressesToGzip) {
    for (size_t length : {size_t(1), size_t(2), size_t(17), size_t(1000), size_t(30720)}) {
        SCOPED_TRACE(length);
        const std::string text = Text(length);
        auto zipped = Gzip().zip(AsBytes(text));
        ASSERT_TRUE(zipped.has_value());
        ASSERT_GE(zipped->size(), 2u);
        EXPECT_EQ((*zipped)[0], 0x1F); // gzip magic
        EXPECT_EQ((*zipped)[1], 0x8B);
        EXPECT_EQ(AnalyticsPeerCipher::Gunzip(AsString(*zipped)), text);
        auto back = Gzip().unzip(*zipped);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(AsString(*back), text);
    }
}

TEST(AnaZipUtilTest, EmptyInGivesEmptyOut) {
    auto zipped = Gzip().zip({});
    ASSERT_TRUE(zipped.has_value());
    EXPECT_TRUE(zipped->empty());
    auto unzipped = Gzip().unzip({});
    ASSERT_TRUE(unzipped.has_value());
    EXPECT_TRUE(unzipped->empty());
}

// Inflating detects the header: answers may come with a zlib header instead of a gzip one.
TEST(AnaZipUtilTest, InflatesZlibStreamsToo) {
    const std::string text = Text(5000);
    std::vector<uint8_t> packed(compressBound(text.size()));
    uLongf packedLength = packed.size();
    ASSERT_EQ(
        compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(text.data()), text.size()),
        Z_OK);
    packed.resize(packedLength);
    auto back = Gzip().unzip(packed);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(AsString(*back), text);
}

// A stream that stops early gives what was inflated up to the cut, even when the cut falls where
// the output buffer is full (a text that inflates to far more than one and a half its size).
TEST(AnaZipUtilTest, StreamCutShortGivesWhatWasInflated) {
    const std::string text = std::string(20000, 'a') + Text(20000);
    const std::string zipped = AnalyticsPeerCipher::Gzip(text);
    for (size_t cut : {zipped.size() / 4, zipped.size() / 2, zipped.size() - 9}) {
        SCOPED_TRACE(cut);
        auto partial = Gzip().unzip(AsBytes(zipped.substr(0, cut)));
        ASSERT_TRUE(partial.has_value());
        ASSERT_FALSE(partial->empty());
        EXPECT_EQ(AsString(*partial), text.substr(0, partial->size()));
    }
}

TEST(AnaZipUtilTest, RefusesWhatIsNotAStream) {
    EXPECT_FALSE(Gzip().unzip(AsBytes("plainly not deflated")).has_value());
}

// A small answer that inflates beyond the cap is refused rather than filling the memory.
TEST(AnaZipUtilTest, RefusesAnInflatedFormBeyondTheCap) {
    z_stream s{};
    ASSERT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const std::vector<uint8_t> zeros(1 << 20);
    std::vector<uint8_t> bomb(1 << 20);
    s.next_out = bomb.data();
    s.avail_out = static_cast<uInt>(bomb.size());
    for (size_t fed = 0; fed <= GZipAnaZipUtil::kMaxInflatedBytes; fed += zeros.size()) {
        s.next_in = const_cast<Bytef*>(zeros.data());
        s.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&s, Z_NO_FLUSH), Z_OK);
    }
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    bomb.resize(s.total_out);
    deflateEnd(&s);
    testsupport::LogCapture log;
    EXPECT_FALSE(Gzip().unzip(bomb).has_value());
    EXPECT_TRUE(log.Contains("exceeds"));
}

} // namespace AnaZipUtilTestCases
