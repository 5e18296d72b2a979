/*
 * Builds server answers with the test peer and checks what AnaPovaWrapHelper makes of them. Answer
 * fills in a description, Built encodes it with the store key, and Decode passes the bytes to
 * createRspData, which yields a model holding the answer object. Tests that need the package
 * itself or another cipher key call createRespPkg. A failure can show in the return value, in the
 * AnaError or in both, so the two are checked separately.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaPovaTestSupport.h"
#include "AnaPovaWrapHelper.h"
#include "AnalyticsPeerEnvelope.h"
#include "NSMixPackage.h"
#include "NSResponsePackage.h"
#include "ResponsePackage.h"
#include "TestSupport.h"

namespace AnaPovaAnswerTestCases {

using povatest::AsBytes;
using povatest::Hex;
using povatest::TestAnswer;
using testpeers::AnalyticsPeerAnswer;
using testpeers::AnalyticsPeerEnvelope;
using Coding = AnalyticsPeerAnswer::Coding;

using povatest::AsString;

// int32 41 at tag 0, "on" at tag 1: a TestAnswer's bytes.
const std::string kAnswerBody = AsString(Hex("00 29 16 02 6F 6E"));
// A mix answer's map<int32, bytes> at tag 0: {300: kAnswerBody}.
const std::string kMixBody = AsString(Hex("08 00 01 01 01 2C 1D 00 00 06")) + kAnswerBody;

class AnaPovaAnswerTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so the test classes are in place before the body
    // runs and the earlier registrations return afterwards. Without it, 300 and 304 would resolve
    // to whatever the process had registered.
    povatest::TestTypesScope mTypes;

    static AnalyticsPeerAnswer Answer(int64_t cmd, Coding coding = Coding::kGzipDes) {
        AnalyticsPeerAnswer answer;
        answer.cmd = cmd;
        answer.buffer = kAnswerBody;
        answer.coding = coding;
        answer.serverTime = 1700000000123;
        answer.gateway = "10.0.0.7";
        return answer;
    }

    static std::vector<uint8_t> Built(const AnalyticsPeerAnswer& answer) {
        return AsBytes(AnalyticsPeerEnvelope::BuildAnswer(answer, AnaCipherKeys::StoreKey()));
    }

    // The null third argument leaves the cipher key to the helper, which has to arrive at the
    // store key Built used. The model can be null, or present together with an error, so callers
    // look at both.
    static std::shared_ptr<NSResponsePackage> Decode(const std::vector<uint8_t>& bytes, AnaError* error) {
        AnaPovaWrapHelper helper;
        return helper.createRspData(bytes, "detail", nullptr, error);
    }
};

// Every kind of answer the server builds: coded buffers (gzip'd and DES'd with the store key),
// buffers sent as they are (-1/-1), a failed result, and a mix answer carrying a strategy.
TEST_F(AnaPovaAnswerTest, DecodesEveryAnswerKindThePeerBuilds) {
    for (Coding coding : {Coding::kGzipDes, Coding::kPlain}) {
        SCOPED_TRACE(static_cast<int>(coding));
        AnaError error;
        auto model = Decode(Built(Answer(povatest::kStrategyAnswer, coding)), &error);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(error.code, 0) << error.description;
        EXPECT_EQ(model->cmd, povatest::kStrategyAnswer);
        EXPECT_EQ(model->result, 0);
        EXPECT_EQ(model->gateWayIp, "10.0.0.7");
        EXPECT_EQ(model->serverTime, 1700000000123);
        EXPECT_EQ(model->encryType, coding == Coding::kGzipDes ? 1 : -1);
        EXPECT_EQ(model->zipType, coding == Coding::kGzipDes ? 2 : -1);
        auto* answer = dynamic_cast<TestAnswer*>(model->sBuffer.get());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->number, 41);
        EXPECT_EQ(answer->text, "on");
    }

    // A result of 3 is the server's own verdict, not a decoding error: the model carries it while
    // error.code stays 0. With cmd 0 and an empty buffer there is no answer object.
    AnalyticsPeerAnswer failed = Answer(0);
    failed.result = 3;
    failed.buffer.clear();
    AnaError error;
    auto model = Decode(Built(failed), &error);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(model->result, 3);
    EXPECT_EQ(model->sBuffer, nullptr);

    // A mix answer: map<int32, bytes> {300: the strategy's bytes} at tag 0.
    AnalyticsPeerAnswer mix = Answer(povatest::kMixAnswer);
    mix.buffer = kMixBody;
    model = Decode(Built(mix), &error);
    ASSERT_NE(model, nullptr);
    auto* package = dynamic_cast<NSMixPackage*>(model->sBuffer.get());
    ASSERT_NE(package, nullptr);
    // The count comes first because operator[] would insert an empty entry for a missing key. The
    // map key picks the inner class: 300 gives a TestAnswer, as a cmd of 300 does outside a mix.
    ASSERT_EQ(package->mixMap.count(povatest::kStrategyAnswer), 1u);
    auto* inner = dynamic_cast<TestAnswer*>(package->mixMap[povatest::kStrategyAnswer].get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->number, 41);
}

// The codes tell the stages apart: 7 when the packet or its attribute can't be read, 5 when no
// cipher has the package's number, 8 when the caller gives no attribute name.
TEST_F(AnaPovaAnswerTest, FailuresAndTheirTexts) {
    AnalyticsPeerAnswer noDetail = Answer(povatest::kStrategyAnswer);
    noDetail.attribute = "other";
    AnalyticsPeerAnswer typeX = Answer(povatest::kStrategyAnswer);
    typeX.typeName = "x";
    const struct {
        std::vector<uint8_t> bytes;
        int32_t code;
        std::string description;
    } rows[] = {
        {Hex("00 00 00"), 7, "error decode rsp packet packet length too short"},
        {Built(noDetail), 7,
         "error decode rsp packet PovaAttribute not found key:detail,type:common.ResponsePackage"},
        {Built(typeX), 7,
         "error decode rsp packet PovaAttribute type match fail,key:detail,type:common.ResponsePackage,may "
         "be:x"},
        // Tags 4 and 5 absent read as 0: no cipher has that number.
        {Built(Answer(povatest::kStrategyAnswer, Coding::kNoCodingTags)), 5, "error got encrypt util"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        AnaError error;
        common::ResponsePackage package;
        AnaPovaWrapHelper helper;
        EXPECT_EQ(helper.createRespPkg(&package, row.bytes, "detail", nullptr, &error), -1);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(error.description, row.description);
        // The model still comes, with the error and without an answer object.
        AnaError again;
        auto model = Decode(row.bytes, &again);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(again.code, row.code);
        // With code 7 no package was read, so the model's cmd stays 0. The code 5 row fails later,
        // with its package already readable, so these checks leave it out.
        if (row.code == 7) {
            EXPECT_EQ(model->cmd, 0);
            EXPECT_EQ(model->sBuffer, nullptr);
        }
    }
    AnaError error;
    common::ResponsePackage package;
    AnaPovaWrapHelper helper;
    EXPECT_EQ(helper.createRespPkg(&package, Built(Answer(300)), nullptr, nullptr, &error), -1);
    EXPECT_EQ(error.code, 8);
    EXPECT_EQ(error.description, "error requestKey is nil ");
}

// The client looks for common.ResponsePackage. A differing name such as x gives code 7 in the test
// above, but one with a question mark is accepted and its bytes are read as the expected type.
TEST_F(AnaPovaAnswerTest, ATypeNameWithAQuestionMarkStandsForAnyType) {
    AnalyticsPeerAnswer answer = Answer(povatest::kStrategyAnswer);
    answer.typeName = "common.Response?";
    AnaError error;
    auto model = Decode(Built(answer), &error);
    EXPECT_EQ(error.code, 0) << error.description;
    ASSERT_NE(model, nullptr);
    EXPECT_NE(dynamic_cast<TestAnswer*>(model->sBuffer.get()), nullptr);
}

TEST_F(AnaPovaAnswerTest, AnUncodedBufferIsKeptAsItCame) {
    AnalyticsPeerAnswer answer = Answer(povatest::kStrategyAnswer, Coding::kPlain);
    common::ResponsePackage package;
    AnaError error;
    AnaPovaWrapHelper helper;
    EXPECT_EQ(helper.createRespPkg(&package, Built(answer), "detail", nullptr, &error), 0);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(package.sBuffer, AsBytes(answer.buffer));
}

TEST_F(AnaPovaAnswerTest, ABufferForAnotherKeyIsReported) {
    testsupport::LogCapture log;
    AnalyticsPeerAnswer answer = Answer(povatest::kStrategyAnswer);
    const std::vector<uint8_t> bytes = AsBytes(AnalyticsPeerEnvelope::BuildAnswer(answer, "n0tTh3K3"));
    common::ResponsePackage package;
    AnaError error;
    AnaPovaWrapHelper helper;
    // A buffer that can't be deciphered still returns 0 and is reported through the error alone,
    // unlike an unknown cipher number, which returns -1. Testing just the return value would miss
    // it.
    EXPECT_EQ(helper.createRespPkg(&package, bytes, "detail", nullptr, &error), 0);
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.description, "error encrypt or zip data");
    EXPECT_TRUE(log.Contains("ERROR: error decrypt or unzip data"));
    // The caller's own key reads it.
    AnaError none;
    EXPECT_EQ(helper.createRespPkg(&package, bytes, "detail", "n0tTh3K3", &none), 0);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(package.sBuffer, AsBytes(answer.buffer));
}

TEST_F(AnaPovaAnswerTest, TypeZeroOrUnregisteredGivesNoObject) {
    for (int64_t cmd : {int64_t(0), int64_t(povatest::kUnregisteredAnswer)}) {
        SCOPED_TRACE(cmd);
        testsupport::LogCapture log;
        AnaError error;
        auto model = Decode(Built(Answer(cmd)), &error);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(model->cmd, cmd);
        EXPECT_EQ(model->sBuffer, nullptr);
        // Comparing with cmd != 0 checks both directions: 399 must be logged as unregistered,
        // while 0 must leave no such line.
        EXPECT_EQ(log.Contains("ERROR: SDK internal err, not regist response analyze for type 399"),
                  cmd != 0);
    }
}

// The model itself is null here, unlike the packet failures above, which return one along with the
// error. The buffer holds just the text at tag 1, so reading the required number fails.
TEST_F(AnaPovaAnswerTest, AnAnswerObjectThatCannotReadItsBytesFailsWithCodeSeven) {
    AnalyticsPeerAnswer answer = Answer(povatest::kStrategyAnswer);
    answer.buffer = AsString(Hex("16 02 6F 6E")); // its required tag 0 is missing
    testsupport::LogCapture log;
    AnaError error;
    EXPECT_EQ(Decode(Built(answer), &error), nullptr);
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.description, "error create rsp local model require field not exist, tag: 0");
}

// Cut anywhere before its closing optional fields, an answer is refused with an error; cut
// anywhere at all, decoding ends normally (the sanitizer build checks no byte past the cut is read).
TEST_F(AnaPovaAnswerTest, EveryPrefixOfEveryAnswerFailsCleanly) {
    // Sending the mix uncoded puts its map bytes directly in the packet, so cuts also fall inside
    // the map's heads, key and length.
    AnalyticsPeerAnswer mix = Answer(povatest::kMixAnswer, Coding::kPlain);
    mix.buffer = kMixBody;
    const std::vector<AnalyticsPeerAnswer> answers = {Answer(povatest::kStrategyAnswer),
                                                      Answer(povatest::kStrategyAnswer, Coding::kPlain), mix};
    testsupport::LogCapture quiet;
    for (const AnalyticsPeerAnswer& answer : answers) {
        const std::vector<uint8_t> whole = Built(answer);
        // The packet ends with 8C 98 0C A8 0C: time-out and two maps, all optional.
        const size_t lastRequired = whole.size() - 5;
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            // The copy gives the prefix its own allocation, so a read past the cut leaves the
            // buffer and can be detected; a pointer into whole would find valid bytes there.
            const std::vector<uint8_t> prefix(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(cut));
            AnaError error;
            auto model = Decode(prefix, &error);
            // For a 200-byte answer, cuts 0 to 194 lose at least one required byte and must report
            // an error. Cuts 195 to 199 lose optional fields alone, so either outcome is accepted.
            if (cut < lastRequired) {
                EXPECT_NE(error.code, 0);
            }
        }
    }
}

} // namespace AnaPovaAnswerTestCases
