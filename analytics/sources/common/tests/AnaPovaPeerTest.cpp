#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaPovaTestSupport.h"
#include "AnaPovaWrapHelper.h"
#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerWriter.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"

namespace AnaPovaPeerTestCases {

using povatest::AsString;
using povatest::Hex;
using povatest::ToHex;
using testpeers::AnalyticsPeerEnvelope;
using testpeers::AnalyticsPeerReader;
using testpeers::AnalyticsPeerRequest;
using testpeers::AnalyticsPeerWriter;

std::string PeerHex(const std::string& bytes) {
    return ToHex(povatest::AsBytes(bytes));
}

// The peer's own codec against bytes written by hand from the format: narrowing at each edge,
// long heads, and a struct with a string, a wide integer and bytes.
TEST(AnaPovaPeerTest, ThePeersCodecWritesTheFormatByHand) {
    const struct {
        int64_t value;
        uint8_t tag;
        const char* bytes;
    } integers[] = {{0, 0, "0C"},
                    {127, 0, "00 7F"},
                    {-128, 0, "00 80"},
                    {128, 0, "01 00 80"},
                    {-129, 0, "01 FF 7F"},
                    {32768, 0, "02 00 00 80 00"},
                    {2147483648LL, 0, "03 00 00 00 00 80 00 00 00"},
                    {7, 14, "E0 07"},
                    {7, 15, "F0 0F 07"}};
    for (const auto& row : integers) {
        AnalyticsPeerWriter w;
        w.Integer(row.tag, row.value);
        EXPECT_EQ(PeerHex(w.Bytes()), row.bytes) << row.value;
        auto fields = AnalyticsPeerReader::ParseAll(w.Bytes());
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(fields, row.tag), row.value);
    }
    AnalyticsPeerWriter w;
    w.StructBegin(0);
    w.Integer(0, 0);
    w.String(1, "abc");
    w.Integer(2, 300);
    w.Bytes(3, AsString(Hex("01 02")));
    w.StructEnd();
    const std::string golden = "0A 0C 16 03 61 62 63 21 01 2C 3D 00 00 02 01 02 0B";
    EXPECT_EQ(PeerHex(w.Bytes()), golden);
    auto fields = AnalyticsPeerReader::ParseAll(AsString(Hex(golden)));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(AnalyticsPeerReader::BytesAt(fields[0].children, 1), "abc");
    EXPECT_EQ(AnalyticsPeerReader::IntegerAt(fields[0].children, 2), 300);
    EXPECT_EQ(PeerHex(AnalyticsPeerReader::BytesAt(fields[0].children, 3)), "01 02");
}

TEST(AnaPovaPeerTest, ThePeersReaderRefusesMalformedBytes) {
    const char* rows[] = {
        "0A 0C",             // a struct without its end
        "16 05 61",          // a string longer than the bytes left
        "09 02 7F FF FF FF", // a list count beyond the bytes left
        "0E",                // type 14
        "0D 10 00",          // a byte array whose inner head is not int8 at tag 0
    };
    for (const char* row : rows) {
        EXPECT_THROW(AnalyticsPeerReader::ParseAll(AsString(Hex(row))), std::runtime_error) << row;
    }
    std::string deep;
    for (int i = 0; i < 70; ++i) {
        deep += '\x0A';
    }
    EXPECT_THROW(AnalyticsPeerReader::ParseAll(deep), std::runtime_error);
}

// Every command the client sends reaches the server whole: the packet's names, the command, and
// the buffer deciphered with the upload key and gunzipped back to what the body object wrote.
TEST(AnaPovaPeerTest, ThePeerDecodesTheEnvelopeOfEveryCommand) {
    povatest::TestTypesScope types;
    auto mix = std::make_shared<NSMixPackage>();
    mix->mixMap[povatest::kTestRecords] = std::make_shared<povatest::RequestBody>();
    const struct {
        int32_t cmd;
        std::shared_ptr<AnaObject> body;
        const char* buffer;
    } rows[] = {
        {1, std::make_shared<povatest::RequestBody>(), "00 07 16 01 78"},
        {2, std::make_shared<povatest::RequestBody>(), "00 07 16 01 78"},
        {11, std::make_shared<povatest::RequestBody>(), "00 07 16 01 78"},
        {110, std::make_shared<povatest::RequestBody>(), "00 07 16 01 78"},
        {200, nullptr, ""},
        {201, nullptr, ""},
        {202, nullptr, ""},
        {203, nullptr, ""},
        {204, nullptr, ""},
        {206, std::make_shared<povatest::RequestBody>(), "00 07 16 01 78"},
        // map<int32, bytes> at tag 0: {1: the body's five bytes}
        {207, mix, "08 00 01 00 01 1D 00 00 05 00 07 16 01 78"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cmd);
        auto request = NSRequestPackage::initWithData("app", "1.0", "sdk", "2.1", row.cmd, row.body);
        request->bundleId = "org.example.halvorn";
        AnaError error;
        AnaPovaWrapHelper helper;
        auto envelope = helper.createReqData(request.get(), "detail", "upload", "access", 2, 1,
                                             AnaCipherKeys::UploadKey().c_str(), &error);
        ASSERT_TRUE(envelope.has_value()) << error.description;
        AnalyticsPeerRequest seen =
            AnalyticsPeerEnvelope::DecodeRequest(AsString(*envelope), AnaCipherKeys::UploadKey());
        EXPECT_EQ(seen.version, 2);
        EXPECT_EQ(seen.servant, "upload");
        EXPECT_EQ(seen.function, "access");
        EXPECT_EQ(seen.attribute, "detail");
        EXPECT_EQ(seen.typeName, "common.RequestPackage");
        EXPECT_EQ(seen.cmd, row.cmd);
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(seen.package, 0), 2);
        EXPECT_EQ(AnalyticsPeerReader::BytesAt(seen.package, 3), "sdk");
        EXPECT_EQ(AnalyticsPeerReader::BytesAt(seen.package, 13), "org.example.halvorn");
        EXPECT_EQ(PeerHex(seen.buffer), row.buffer);
        EXPECT_EQ(seen.encryType, seen.buffer.empty() ? 0 : 1);
        EXPECT_EQ(seen.zipType, seen.buffer.empty() ? 0 : 2);
    }
}

} // namespace AnaPovaPeerTestCases
