#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "KelvraBytes.h"
#include "KelvraBytesTestSupport.h"
#include "KelvraConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraDispatcher.h"
#include "KelvraEvents.h"
#include "KelvraPeer.h"
#include "TestSupport.h"

namespace KelvraDispatcherTestCases {

using kelvratest::Bytes;
using kelvratest::ToHex;
using testpeers::KelvraPeer;

constexpr auto kWait = testsupport::kHangGuard;

// P of exactly size bytes: one JSON string in an array.
std::vector<uint8_t> ArrayOf(size_t size) {
    return Bytes("[\"" + std::string(size - 4, 'a') + "\"]");
}

// Deciphered with the peer's own RC4, which shares no code with the client's.
std::string Decipher(const std::vector<uint8_t>& body) {
    std::string bytes(body.begin(), body.end());
    testpeers::KelvraPeerRC4(bytes, KelvraReportKey::Key());
    return bytes;
}

TEST(KelvraDispatcherBodyTest, Below256BytesTheBodyIsOnlyEnciphered) {
    const std::vector<uint8_t> plain = ArrayOf(255);
    auto body = KelvraDispatcher::buildBody(plain);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->contentEncoding, "rc4");
    EXPECT_EQ(body->bytes.size(), 255u);
    EXPECT_NE(body->bytes, plain);
    EXPECT_EQ(Decipher(body->bytes), std::string(plain.begin(), plain.end()));
}

TEST(KelvraDispatcherBodyTest, From256BytesTheLengthAndAGzipMemberAreEnciphered) {
    const std::vector<uint8_t> plain = ArrayOf(256);
    auto body = KelvraDispatcher::buildBody(plain);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->contentEncoding, "rc4,gzip");
    const std::string clear = Decipher(body->bytes);
    ASSERT_GT(clear.size(), 7u);
    EXPECT_EQ(ToHex(Bytes(clear.substr(0, 7))), "00 00 01 00 1F 8B 08"); // 256, big-endian; gzip
    std::string inflated;
    ASSERT_TRUE(testpeers::KelvraPeerGunzip(clear.substr(4), 1 << 20, inflated));
    EXPECT_EQ(inflated, std::string(plain.begin(), plain.end()));
}

TEST(KelvraDispatcherBodyTest, OnePlainTextGivesOneBodyEveryTime) {
    for (size_t size : {20u, 255u, 256u, 5000u}) {
        SCOPED_TRACE(size);
        auto first = KelvraDispatcher::buildBody(ArrayOf(size));
        auto second = KelvraDispatcher::buildBody(ArrayOf(size));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->bytes, second->bytes);
    }
}

TEST(KelvraDispatcherBodyTest, TextsJoinIntoOneArrayWithoutSpaces) {
    EXPECT_EQ(KelvraDispatcher::joinTexts({}), Bytes("[]"));
    EXPECT_EQ(KelvraDispatcher::joinTexts({"{\"a\":1}"}), Bytes("[{\"a\":1}]"));
    EXPECT_EQ(KelvraDispatcher::joinTexts({"{\"a\":1}", "{\"b\":\"x, y\"}"}),
              Bytes("[{\"a\":1},{\"b\":\"x, y\"}]"));
}

// The dispatcher against the report peer on 127.0.0.1, with a home of its own for the online
// configuration's store.
class KelvraDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        KelvraConfig::getInstance().ResetForTesting();
        ASSERT_TRUE(mPeer.StartThread());
        KelvraConfig::getInstance().setStatReportURL(mPeer.Url());
    }
    void TearDown() override {
        mDispatcher.waitUntilIdleForTesting();
        mPeer.Stop();
        KelvraDataConfigHolder::ResetForTesting();
        KelvraConfig::getInstance().ResetForTesting();
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride("");
    }

    // Sends texts and waits for the block's answer.
    bool Send(const std::vector<std::string>& texts) {
        std::promise<bool> answered;
        mDispatcher.send(texts, [&answered](bool ok) { answered.set_value(ok); });
        auto future = answered.get_future();
        EXPECT_EQ(future.wait_for(kWait), std::future_status::ready);
        const bool ok = future.get();
        mDispatcher.waitUntilIdleForTesting();
        return ok;
    }

    testsupport::TempDir mHome;
    KelvraPeer mPeer{KelvraReportKey::Key()};
    KelvraDispatcher mDispatcher;
};

TEST_F(KelvraDispatcherTest, OnlyStatus200Delivers) {
    const struct {
        const char* name;
        KelvraPeer::Script script;
        bool delivered;
        const char* logged;
    } cases[] = {
        {"200 empty", {KelvraPeer::Mode::kEmpty, 0, ""}, true, nullptr},
        {"404 with a body", {KelvraPeer::Mode::kBody, 404, "no such report"}, false, "[ERROR]no such report"},
        {"500", {KelvraPeer::Mode::kEmpty, 500, ""}, false, "Receive invalid response:500"},
        {"204", {KelvraPeer::Mode::kEmpty, 204, ""}, false, "Receive invalid response:204"},
    };
    size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        mPeer.QueueScript(c.script);
        EXPECT_EQ(Send({"{\"et\":1000}"}), c.delivered);
        ASSERT_TRUE(mPeer.WaitForRequests(++requests, kWait));
        const KelvraPeer::Logged request = mPeer.Requests().back();
        EXPECT_TRUE(request.decoded) << request.problem;
        EXPECT_EQ(request.events, std::vector<std::string>{"{\"et\":1000}"});
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(KelvraDispatcherTest, TheRequestCarriesItsHeadersAndACompressedBatch) {
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) {
        texts.push_back("{\"et\":1000,\"ei\":\"event " + std::to_string(i) + "\"}");
    }
    EXPECT_TRUE(Send(texts));
    ASSERT_TRUE(mPeer.WaitForRequests(1, kWait));
    const KelvraPeer::Logged request = mPeer.Requests().front();
    ASSERT_TRUE(request.decoded) << request.problem;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/mstat/report");
    EXPECT_EQ(request.headers.at("connection"), "keep-alive");
    EXPECT_EQ(request.headers.at("content-type"), "json");
    EXPECT_EQ(request.headers.at("content-encoding"), "rc4,gzip");
    EXPECT_EQ(request.announcedLength, request.plain.size());
    EXPECT_EQ(request.events, texts);
}

TEST_F(KelvraDispatcherTest, AnAnswerMarkedRc4InCapitalsIsDecipheredAndItsConfigurationApplied) {
    KelvraDataConfigHolder::initSingleton([] {});
    KelvraPeer::Script script{KelvraPeer::Mode::kConfig, 0, KelvraPeer::ConfigAnswer("{\"rs\":6}", 1000)};
    mPeer.QueueScript(script);
    std::optional<std::vector<uint8_t>> answer;
    EXPECT_TRUE(mDispatcher.nsRequest(Bytes("[{\"et\":2}]"), answer));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(std::string(answer->begin(), answer->end()), script.body);
    mPeer.QueueScript(script);
    EXPECT_TRUE(Send({"{\"et\":2}"}));
    EXPECT_EQ(KelvraConfig::getInstance().reportStrategy(), 6);
}

TEST_F(KelvraDispatcherTest, AnAnswerThatIsNotAnObjectStillDelivers) {
    const std::string deep(200, '['); // deeper than the reader follows
    const struct {
        const char* body;
        const char* logged;
    } cases[] = {
        {"not json", "Decode JSON error"},
        {deep.c_str(), "Decode JSON error"},
        {"[1,2]", "Not NSDictionary for decoded object"},
        {"\"cfg\"", "Not NSDictionary for decoded object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        testsupport::LogCapture log;
        mPeer.QueueScript({KelvraPeer::Mode::kConfig, 0, c.body});
        EXPECT_TRUE(Send({"{\"et\":1000}"}));
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

// An answer carries at most an online configuration: one past a mebibyte is not read to its end.
TEST_F(KelvraDispatcherTest, AnOverlongAnswerFailsTheBatch) {
    testsupport::LogCapture log;
    mPeer.QueueScript({KelvraPeer::Mode::kBody, 200, std::string((1 << 20) + 1, '{')});
    EXPECT_FALSE(Send({"{\"et\":1000}"}));
    EXPECT_TRUE(log.Contains("Failed to send request for reason:answer too long"));
}

TEST_F(KelvraDispatcherTest, AnEmptyListSendsNothingAndNeverCallsBack) {
    std::atomic<int> calls{0};
    mDispatcher.send({}, [&calls](bool) { ++calls; });
    mDispatcher.waitUntilIdleForTesting();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(mPeer.Connections(), 0);
}

TEST_F(KelvraDispatcherTest, WithoutAnEndpointNothingIsPosted) {
    KelvraConfig::getInstance().setStatReportURL("");
    EXPECT_FALSE(Send({"{\"et\":1000}"}));
    EXPECT_EQ(mPeer.Connections(), 0);
}

TEST_F(KelvraDispatcherTest, AnOversizedEventIsDroppedUnlessItIsAnError) {
    const std::string longText(6000, 'x');
    auto custom = std::make_shared<KelvraCustomEvent>();
    custom->setEventID(longText);
    std::atomic<int> answers{-1};
    mDispatcher.sendEvent(custom, [&answers](bool ok) { answers = ok ? 1 : 0; });
    EXPECT_EQ(answers.load(), 1); // at once, on this thread
    mDispatcher.waitUntilIdleForTesting();
    EXPECT_EQ(mPeer.Connections(), 0);

    auto error = std::make_shared<KelvraErrorEvent>();
    error->setError(longText);
    std::promise<bool> sent;
    mDispatcher.sendEvent(error, [&sent](bool ok) { sent.set_value(ok); });
    auto future = sent.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_TRUE(future.get());
    ASSERT_TRUE(mPeer.WaitForRequests(1, kWait));
    const KelvraPeer::Logged request = mPeer.Requests().front();
    EXPECT_TRUE(request.decoded) << request.problem;
    EXPECT_EQ(request.types, std::vector<int64_t>{3});
}

// The client gives up after its 10-second time-out; the peer never answers.
TEST_F(KelvraDispatcherTest, ASilentServerFailsTheBatch) {
    mPeer.QueueScript({KelvraPeer::Mode::kSilence, 0, ""});
    testsupport::LogCapture log;
    EXPECT_FALSE(Send({"{\"et\":1000}"}));
    EXPECT_TRUE(log.Contains("Failed to send request for reason:"));
}

} // namespace KelvraDispatcherTestCases
