#include "AnaUserInfoUploadHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../../analytics/strategy/tests/AnaStrategyTestSupport.h"
#include "../../../common/network/tests/AnaNetworkTestSupport.h"
#include "../../../common/utils/tests/QuellTestSupport.h"
#include "../../tests/CrashRecordTestSupport.h"
#include "AnaBundleUtil.h"
#include "AnaCipherKeys.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaUserInfoPackage.h"
#include "Analytics.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace AnaUserInfoUploadTestCases {

namespace {

using quelltest::Hex;
using quelltest::ToHex;

std::string Body(AnaUserInfoPackage& package) {
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    return ToHex(out.getBuffer(), out.getLength());
}

// guid "G", proceName "halvorn", imei "" and mac "": the fields ahead of the map.
const std::string kIdentity = "06 01 47 "
                              "16 07 68 61 6C 76 6F 72 6E "
                              "26 00 "
                              "36 00";

// The seven counters, each value a byte array of the decimal text's bytes, in byte order of the
// keys ("UploadSuc" + "c" before "UploadSuc" + "e").
const std::string kCountersMap =
    "48 00 07 "
    "06 0A 43 72 61 73 68 43 6F 75 6E 74 1D 00 00 01 31 "                            // CrashCount "1"
    "06 0C 48 61 6E 64 6C 65 72 43 6F 75 6E 74 1D 00 00 01 30 "                      // HandlerCount "0"
    "06 10 48 61 6E 64 6C 65 72 46 61 69 6C 43 6F 75 6E 74 1D 00 00 01 30 "          // HandlerFailCount "0"
    "06 0A 53 74 61 72 74 43 6F 75 6E 74 1D 00 00 01 32 "                            // StartCount "2"
    "06 12 55 70 6C 6F 61 64 53 75 63 63 65 73 73 54 69 6D 65 73 1D 00 00 01 30 "    // UploadSuccessTimes "0"
    "06 11 55 70 6C 6F 61 64 53 75 63 65 73 73 43 6F 75 6E 74 1D 00 00 01 30 "       // UploadSucessCount "0"
    "06 0B 55 70 6C 6F 61 64 54 69 6D 65 73 1D 00 00 01 31";                         // UploadTimes "1"

TEST(AnaUserInfoPackageTest, TheBodyIsTheFieldsBareWithTheCountersInKeyOrder) {
    AnaUserInfoPackage package;
    package.guid = "G";
    package.proceName = "halvorn";
    package.mac = "";
    // Numbers and texts alike go out as the bytes of their text.
    package.valueMap = std::map<std::string, AnaUserInfoValue>{
        {"UploadTimes", int64_t{1}},      {"UploadSucessCount", int64_t{0}}, {"UploadSuccessTimes", std::string("0")},
        {"StartCount", int64_t{2}},       {"HandlerFailCount", int64_t{0}},  {"HandlerCount", std::string("0")},
        {"CrashCount", int64_t{1}},
    };
    EXPECT_EQ(Body(package), kIdentity + " " + kCountersMap);

    // The wire struct reads the hand-written bytes back.
    const std::vector<uint8_t> bytes = Hex(kIdentity + " " + kCountersMap);
    userinfo::UserInfoPackage wire;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    wire.readFrom(in);
    EXPECT_EQ(wire.guid, "G");
    EXPECT_EQ(wire.proceName, "halvorn");
    EXPECT_EQ(wire.imei, "");
    ASSERT_EQ(wire.valueMap.size(), 7u);
    EXPECT_EQ(wire.valueMap.at("StartCount"), std::vector<uint8_t>{'2'});
}

TEST(AnaUserInfoPackageTest, UnsetFieldsGoOutEmpty) {
    AnaUserInfoPackage package;
    EXPECT_EQ(Body(package), "06 00 16 00 26 00 36 00 48 0C");
    // An empty map is an empty map all the same; imei stays empty whatever the package held.
    package.valueMap = std::map<std::string, AnaUserInfoValue>{};
    EXPECT_EQ(Body(package), "06 00 16 00 26 00 36 00 48 0C");
    // No stream: nothing to write into, and nothing breaks.
    package.setDataToBuffer(nullptr);
}

TEST(AnaUserInfoPackageTest, OnlyTextsAndNumbersAreSent) {
    const struct {
        const char* name;
        AnaUserInfoValue value;
        std::optional<std::string> text;
    } cases[] = {
        {"whole number", int64_t{5}, "5"},
        {"negative number", int64_t{-12}, "-12"},
        {"large number", int64_t{2147483648LL}, "2147483648"},
        {"real number", 2.5, "2.5"},
        {"whole real number", 3.0, "3"},
        {"text", std::string("abc"), "abc"},
        {"empty text", std::string(), ""},
        {"nothing", std::monostate{}, std::nullopt},
        {"raw bytes", std::vector<uint8_t>{1, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnaUserInfoPackage::wireText(c.value), c.text);
    }
    // On the wire: the entries of other kinds are left out, and the count says so.
    AnaUserInfoPackage package;
    package.valueMap = std::map<std::string, AnaUserInfoValue>{
        {"a", std::monostate{}}, {"b", std::vector<uint8_t>{1}}, {"c", int64_t{5}},
        {"d", 2.5},              {"e", std::string("x")},
    };
    EXPECT_EQ(Body(package), "06 00 16 00 26 00 36 00 "
                             "48 00 03 "
                             "06 01 63 1D 00 00 01 35 "
                             "06 01 64 1D 00 00 03 32 2E 35 "
                             "06 01 65 1D 00 00 01 78");
    // Byte order of the keys' UTF-8: a key starting with a byte above 0x7F comes after "z".
    package.valueMap = std::map<std::string, AnaUserInfoValue>{{"\xC3\xA9", int64_t{1}}, {"z", int64_t{2}}};
    EXPECT_EQ(Body(package), "06 00 16 00 26 00 36 00 "
                             "48 00 02 "
                             "06 01 7A 1D 00 00 01 32 "
                             "06 02 C3 A9 1D 00 00 01 31");
}

// The counters and identity come from a crash handler and a model of the test's own.
class AnaUserInfoContentTest : public crashrecordtest::CrashRecordTest {};

TEST_F(AnaUserInfoContentTest, TheCountersGoOnlyAfterACrash) {
    mHandler->saveCrashCount(3);
    mHandler->saveCrashUploadCount(4);
    mHandler->saveCrashHandlerCrashCount(5);
    mHandler->saveCrashHandlerFailCrashCount(6);
    mHandler->saveCrashUploadTimes(7);
    mHandler->saveCrashUploadSuccessTimes(8);
    mModel->setAppStartCountCurrVersion(9);
    mModel->setGuid(std::string("guid-1"));
    mModel->setMacadd(std::string("02:00:00:00:00:01"));

    const std::shared_ptr<AnaUserInfoPackage> crashed =
        AnaUserInfoUploadHandler::makeUserInfoPackage(*mModel, true, *mHandler);
    ASSERT_TRUE(crashed->valueMap.has_value());
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : *crashed->valueMap) {
        texts[key] = AnaUserInfoPackage::wireText(value).value_or("(not sent)");
    }
    const std::map<std::string, std::string> expected = {
        {"CrashCount", "3"}, {"UploadSucessCount", "4"}, {"HandlerCount", "5"}, {"HandlerFailCount", "6"},
        {"UploadTimes", "7"}, {"UploadSuccessTimes", "8"}, {"StartCount", "9"},
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(crashed->guid, "guid-1");
    EXPECT_EQ(crashed->mac, "02:00:00:00:00:01");
    EXPECT_EQ(crashed->proceName, mModel->getExecutAble());
    EXPECT_FALSE(crashed->imei.has_value());

    const std::shared_ptr<AnaUserInfoPackage> clean =
        AnaUserInfoUploadHandler::makeUserInfoPackage(*mModel, false, *mHandler);
    EXPECT_FALSE(clean->valueMap.has_value());
    const std::string body = Body(*clean);
    EXPECT_EQ(body.substr(body.size() - 5), "48 0C") << body;
}

TEST_F(AnaUserInfoContentTest, WithoutAGuidTheOpenDeviceIdGoes) {
    mModel->setGuid(std::nullopt);
    const std::string udid = mModel->getOpenUdid();
    ASSERT_FALSE(udid.empty());
    EXPECT_EQ(AnaUserInfoUploadHandler::makeUserInfoPackage(*mModel, false, *mHandler)->guid, udid);
}

// The handler against the analytics peer, the flag fresh for each test.
class AnaUserInfoUploadTest : public anastrattest::AnaStrategyTest {
protected:
    AnaUserInfoUploadTest() {
        AnaUserInfoUploadHandler::resetForTesting();
        EXPECT_TRUE(mPeer.StartThread());
        Analytics::getDefualtAnalytics().localStrategy()->setUrl(mPeer.Url());
    }
    ~AnaUserInfoUploadTest() override {
        AnalyticsNetwokHandler::setUploadConfirmer(nullptr);
        mPeer.Stop();
        AnaUserInfoUploadHandler::resetForTesting();
    }

    void AnswerWith(int64_t result) {
        testpeers::AnalyticsHttpPeer::Script script;
        script.answer.cmd = ananettest::kPlainAnswer;
        script.answer.result = result;
        mPeer.SetCommandScript(AnaUserInfoUploadHandler::kUploadCmd, script);
    }

    // Starts an upload and lets it finish.
    void Start() {
        AnaUserInfoUploadHandler::sharedInstance().startUserInfoUpload();
        EXPECT_TRUE(AnaNetWorkHandlerQueue::sharedInstance().waitUntilAllOperationsAreFinished(std::chrono::seconds(20)));
    }

    ananettest::Peer mPeer{AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey()};
};

class DecliningConfirmer : public AnaUploadConformer {
public:
    bool confirmUpload() override { return false; }
};

TEST_F(AnaUserInfoUploadTest, SentAgainUntilTheServerTakesItThenNever) {
    struct Step {
        const char* name;
        enum { kPeer, kDeclined, kFailure, kNoAnswer } how;
        int64_t result;
        size_t requestsAfter;
        bool uploadedAfter;
    };
    const Step steps[] = {
        {"refused", Step::kPeer, 1, 1, false},
        {"refused again", Step::kPeer, -3, 2, false},
        {"declined by the host", Step::kDeclined, 0, 2, false},
        {"failed", Step::kFailure, 0, 2, false},
        {"no answer", Step::kNoAnswer, 0, 2, false},
        {"taken", Step::kPeer, 0, 3, true},
        {"after it was taken", Step::kPeer, 0, 3, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t startedBefore = AnaUserInfoUploadHandler::uploadsStarted();
        const bool uploadedBefore = AnaUserInfoUploadHandler::uploaded();
        switch (step.how) {
        case Step::kPeer:
            AnswerWith(step.result);
            Start();
            break;
        case Step::kDeclined:
            AnalyticsNetwokHandler::setUploadConfirmer(std::make_shared<DecliningConfirmer>());
            Start();
            AnalyticsNetwokHandler::setUploadConfirmer(nullptr);
            break;
        case Step::kFailure: {
            AnaUserInfoUploadHandler handler;
            handler.failWithResponse(AnaError{"net", -1, "timed out"});
            handler.failWithResponse(AnaError{});
            break;
        }
        case Step::kNoAnswer: {
            AnaUserInfoUploadHandler handler;
            handler.finishWithResponse(nullptr);
            break;
        }
        }
        EXPECT_EQ(mPeer.Requests().size(), step.requestsAfter);
        EXPECT_EQ(AnaUserInfoUploadHandler::uploaded(), step.uploadedAfter);
        // A start queues a request exactly while nothing was taken.
        const bool started = step.how == Step::kPeer || step.how == Step::kDeclined;
        EXPECT_EQ(AnaUserInfoUploadHandler::uploadsStarted() - startedBefore, started && !uploadedBefore ? 1u : 0u);
    }

    const auto requests = mPeer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const std::string guid = model.guid().value_or(model.getOpenUdid());
    for (const auto& request : requests) {
        ASSERT_TRUE(request.decoded) << request.problem;
        EXPECT_EQ(request.request.cmd, 110);
        ASSERT_TRUE(request.userInfo.has_value()) << request.userInfoProblem;
        EXPECT_EQ(request.userInfo->guid, guid);
        EXPECT_EQ(request.userInfo->proceName, model.getExecutAble().value_or(""));
        EXPECT_EQ(request.userInfo->imei, "");
        EXPECT_EQ(request.path, "/analytics/upload");
    }
}

TEST_F(AnaUserInfoUploadTest, TheRequestGoesToTheStrategysAddressElseTheDefaultOne) {
    const std::optional<std::string> bundleUrl = AnaBundleUtil::getAnalyticsUploadURL();
    AnaBundleUtil::setAnalyticsUploadURL(std::string("http://127.0.0.1:9/analytics/upload"));
    AnaUserInfoUploadHandler& handler = AnaUserInfoUploadHandler::sharedInstance();

    std::shared_ptr<AnaRequestDataPackage> request = handler.buildUserInfoUpload();
    EXPECT_EQ(request->serverUrl, mPeer.Url());
    EXPECT_EQ(request->handlerKey, std::string("AnaUserInfoUploadHandler"));
    EXPECT_EQ(request->priority, 1);
    EXPECT_TRUE(request->needRetry);
    ASSERT_TRUE(request->requestPackage != nullptr);
    EXPECT_EQ(request->requestPackage->cmd, 110);
    EXPECT_TRUE(std::dynamic_pointer_cast<AnaUserInfoPackage>(request->requestPackage->sBuffer) != nullptr);

    Analytics::getDefualtAnalytics().localStrategy()->setUrl(std::nullopt);
    EXPECT_EQ(handler.buildUserInfoUpload()->serverUrl, std::string("http://127.0.0.1:9/analytics/upload"));
    Analytics::getDefualtAnalytics().setLocalStrategy(nullptr);
    EXPECT_EQ(handler.buildUserInfoUpload()->serverUrl, std::string("http://127.0.0.1:9/analytics/upload"));
    AnaBundleUtil::setAnalyticsUploadURL(bundleUrl);
}

} // namespace

} // namespace AnaUserInfoUploadTestCases
