#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaPovaTestSupport.h"
#include "AnaPovaWrapHelper.h"
#include "AnalyticsPeerEnvelope.h"
#include "NSRequestPackage.h"
#include "PovaPacket.h"
#include "TestSupport.h"

namespace AnaPovaRequestTestCases {

using povatest::AsString;
using povatest::Hex;
using povatest::ToHex;
using testpeers::AnalyticsPeerEnvelope;
using testpeers::AnalyticsPeerRequest;

// Hex of a text's bytes.
std::string Ascii(const std::string& text) {
    return ToHex(std::vector<uint8_t>(text.begin(), text.end()));
}

std::shared_ptr<NSRequestPackage> Query(int32_t cmd, std::shared_ptr<AnaObject> body = nullptr) {
    return NSRequestPackage::initWithData("app", "1.0", "", "", cmd, std::move(body));
}

std::vector<uint8_t> Envelope(const NSRequestPackage& request, AnaError* error = nullptr, int32_t zip = 2,
                              int32_t enc = 1, const char* key = nullptr) {
    AnaPovaWrapHelper helper;
    std::string upload = AnaCipherKeys::UploadKey();
    auto bytes = helper.createReqData(&request, "detail", "upload", "access", zip, enc,
                                      key ? key : upload.c_str(), error);
    return bytes ? *bytes : std::vector<uint8_t>();
}

// The package bytes of the envelope's one attribute, as the client's packet reads them.
std::vector<uint8_t> PackageBytes(const std::vector<uint8_t>& envelope) {
    analyticspova::PovaPacket packet;
    packet.decode(envelope.data(), envelope.size());
    return packet.attributes().at("detail").at("common.RequestPackage");
}

// A strategy query with request id 5, written out by hand: the 4-byte length, the packet's bare
// fields (version 2, kinds 0, id 5, "upload", "access"), the buffer with the attribute map
// {"detail": {"common.RequestPackage": package}}, time-out 0 and two empty maps.
std::string GoldenQuery() {
    const std::string package = "0A 00 02 16 03 " + Ascii("app") + " 26 03 " + Ascii("1.0") +
                                " 36 00 46 00 51 00 C8 6D 00 0C 76 00 86 00 9C AC B6 00 C6 00 D6 00 0B";
    const std::string map = "08 00 01 06 06 " + Ascii("detail") + " 18 00 01 06 15 " +
                            Ascii("common.RequestPackage") + " 1D 00 00 24 " + package;
    return "00 00 00 70 10 02 2C 3C 40 05 56 06 " + Ascii("upload") + " 66 06 " + Ascii("access") +
           " 7D 00 00 4D " + map + " 8C 98 0C A8 0C";
}

// Request ids count the packets of a process: the check runs in a process of its own, whose
// first envelope has id 0 and whose sixth is the strategy query written out by hand.
TEST(AnaPovaRequestTest, RequestIdsCountFromZeroAndIdFiveMatchesTheHandWrittenEnvelope) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::vector<uint8_t>> envelopes;
            for (int i = 0; i < 6; ++i) {
                envelopes.push_back(Envelope(*Query(200)));
            }
            analyticspova::PovaPacket first;
            first.decode(envelopes[0].data(), envelopes[0].size());
            const std::string sixth = ToHex(envelopes[5]);
            const bool ok = first.iRequestId == 0 && sixth == GoldenQuery();
            if (!ok) {
                std::fprintf(stderr, "first id %d\nsixth  %s\ngolden %s\n", first.iRequestId, sixth.c_str(),
                             GoldenQuery().c_str());
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AnaPovaRequestTest, LaterPacketsTakeTheNextIds) {
    analyticspova::PovaPacket a;
    analyticspova::PovaPacket b;
    const std::vector<uint8_t> first = Envelope(*Query(200));
    const std::vector<uint8_t> second = Envelope(*Query(200));
    a.decode(first.data(), first.size());
    b.decode(second.data(), second.size());
    EXPECT_EQ(b.iRequestId, a.iRequestId + 1);
}

// The command is tag 5 of the package, in its narrowest form; a query's empty buffer goes out
// as it is (6D 00 0C) with tags 9 and 10 at zero (9C AC).
TEST(AnaPovaRequestTest, CommandsAndQueryBuffersByHand) {
    const struct {
        int32_t cmd;
        const char* field;
    } rows[] = {{1, "50 01"},      {2, "50 02"},      {11, "50 0B"},     {110, "50 6E"},
                {200, "51 00 C8"}, {201, "51 00 C9"}, {202, "51 00 CA"}, {203, "51 00 CB"},
                {204, "51 00 CC"}, {206, "51 00 CE"}, {207, "51 00 CF"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cmd);
        const std::string expected = "0A 00 02 16 03 " + Ascii("app") + " 26 03 " + Ascii("1.0") +
                                     " 36 00 46 00 " + row.field +
                                     " 6D 00 0C 76 00 86 00 9C AC B6 00 C6 00 D6 00 0B";
        EXPECT_EQ(ToHex(PackageBytes(Envelope(*Query(row.cmd)))), expected);
    }
}

TEST(AnaPovaRequestTest, MissingNamesFailWithCodeEight) {
    AnaPovaWrapHelper helper;
    auto request = Query(200);
    const struct {
        const char* key;
        const char* servant;
        const char* function;
        const char* description;
    } rows[] = {
        {nullptr, nullptr, nullptr, "error requestKey is nil "},
        {"detail", nullptr, nullptr, "error requestServant is nil "},
        {"detail", "upload", nullptr, "error requestFunc is nil "},
    };
    for (const auto& row : rows) {
        AnaError error;
        EXPECT_FALSE(helper.createReqData(request.get(), row.key, row.servant, row.function, 2, 1, "k3yT3xt!",
                                          &error));
        EXPECT_EQ(error.code, 8);
        EXPECT_EQ(error.domain, "AnalyticsErrorDomain");
        EXPECT_EQ(error.description, row.description);
    }
    AnaError error;
    EXPECT_FALSE(helper.createReqData(request.get(), "detail", "", "access", 2, 1, "k3yT3xt!", &error));
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.description, "error encode req packet ServantName must not be empty");
    EXPECT_FALSE(helper.createReqData(request.get(), "detail", "upload", "", 2, 1, "k3yT3xt!", &error));
    EXPECT_EQ(error.description, "error encode req packet FuncName must not be empty");
}

TEST(AnaPovaRequestTest, ChoiceZeroFailsWithCodeFiveAndNoBytes) {
    auto request = Query(1, std::make_shared<povatest::RequestBody>());
    const struct {
        int32_t zip;
        int32_t enc;
        const char* description;
    } rows[] = {{0, 1, "error got zip util"}, {2, 0, "error got encrypt util"}};
    for (const auto& row : rows) {
        AnaError error;
        AnaPovaWrapHelper helper;
        EXPECT_FALSE(helper.createReqData(request.get(), "detail", "upload", "access", row.zip, row.enc,
                                          "k3yT3xt!", &error));
        EXPECT_EQ(error.code, 5);
        EXPECT_EQ(error.description, row.description);
    }
}

// A buffer the body object wrote reaches the server gzip'd, then DES'd with the upload key;
// the default choices are exactly gzip and DES with the upload key.
TEST(AnaPovaRequestTest, TheServerReadsTheBufferWithTheUploadKey) {
    auto request = Query(1, std::make_shared<povatest::RequestBody>());
    for (int32_t choice : {0, 1}) {
        SCOPED_TRACE(choice);
        AnaError error;
        const std::vector<uint8_t> envelope =
            choice == 0 ? Envelope(*request, &error) : Envelope(*request, &error, -1, -1, "ignored!");
        ASSERT_EQ(error.code, 0) << error.description;
        AnalyticsPeerRequest seen =
            AnalyticsPeerEnvelope::DecodeRequest(AsString(envelope), AnaCipherKeys::UploadKey());
        EXPECT_EQ(seen.encryType, 1);
        EXPECT_EQ(seen.zipType, 2);
        EXPECT_EQ(ToHex(povatest::AsBytes(seen.buffer)), "00 07 16 01 78");
    }
}

// A one-byte buffer is compressed like any other: the server never gets raw bytes labelled gzip.
TEST(AnaPovaRequestTest, AOneByteBufferIsCompressed) {
    class OneByte : public AnaNSObjTransToQuellBufferProtocol {
    public:
        void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override { out->write(int8_t(0), 0); }
    };
    auto request = Query(1, std::make_shared<OneByte>());
    AnaError error;
    const std::vector<uint8_t> envelope = Envelope(*request, &error);
    ASSERT_EQ(error.code, 0) << error.description;
    AnalyticsPeerRequest seen =
        AnalyticsPeerEnvelope::DecodeRequest(AsString(envelope), AnaCipherKeys::UploadKey());
    EXPECT_EQ(seen.zipType, 2);
    EXPECT_EQ(ToHex(povatest::AsBytes(seen.buffer)), "0C");
}

TEST(AnaPovaRequestTest, AThrowingBodyFailsWithCodeSeven) {
    class Throwing : public AnaNSObjTransToQuellBufferProtocol {
    public:
        void setDataToBuffer(analyticsvmr::QuellOutputStream*) override { throw std::runtime_error("boom"); }
    };
    testsupport::LogCapture log;
    AnaError error;
    EXPECT_TRUE(Envelope(*Query(1, std::make_shared<Throwing>()), &error).empty());
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.description, "error create req pova model boom");
    EXPECT_TRUE(log.Contains("ERROR: create pova request protocol meet crash boom"));
}

} // namespace AnaPovaRequestTestCases
