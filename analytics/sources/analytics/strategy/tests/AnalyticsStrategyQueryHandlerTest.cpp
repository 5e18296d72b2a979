/*
 * Follows a common strategy from the server's bytes to its effects, and checks the query that asks
 * for it. The first tests decode hand-written bodies. The fixture tests hand answers to a fresh
 * handler, which passes strategies to the registered processers, and then look at what changed in
 * shared state: the engine's status and strategy, the modules, the stored row, the clock
 * difference and the gateway. The last ones cover which server a query is sent to and when the
 * refresh timer starts one. Because that state outlives a single delivery, the cases inside a loop
 * either reset it first or build on the case before.
 */
#include "AnalyticsStrategyQueryHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../common/network/tests/AnaNetworkTestSupport.h"
#include "AnaBundleUtil.h"
#include "AnaCipherKeys.h"
#include "AnaCommonStrategyProcesser.h"
#include "AnaModel.h"
#include "AnaRequestDataPackage.h"
#include "AnaStrategyTestSupport.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "QuellInputStream.h"

namespace AnalyticsStrategyQueryHandlerTestCases {

namespace {

using anastrattest::AnaStrategyTest;
using anastrattest::CountingProcesser;
using anastrattest::StandInModule;
using povatest::Hex;

// Hand-written bytes: hex pairs, and texts between quotes taken as they stand.
std::vector<uint8_t> Wire(const std::vector<std::string>& parts) {
    std::vector<uint8_t> bytes;
    for (const std::string& part : parts) {
        if (!part.empty() && part.front() == '"') {
            bytes.insert(bytes.end(), part.begin() + 1, part.end() - 1);
        } else {
            const std::vector<uint8_t> hex = Hex(part);
            bytes.insert(bytes.end(), hex.begin(), hex.end());
        }
    }
    return bytes;
}

// A failed decode is not visible in the return value; the strategy comes back either way and
// callers ask decodeFailed().
std::shared_ptr<AnaLocalStrategy> Read(const std::vector<uint8_t>& bytes) {
    auto strategy = std::make_shared<AnaLocalStrategy>();
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    strategy->initLocalObjWithPovaBuffer(&in);
    return strategy;
}

// A common strategy as a server sends it, every field present: modules 1 ("http://e", tag 2 a
// zero head) and 3 (no address, no tag 2); keys, DES and gzip; upload rule 1; 24 hours; the
// query address; enforceQuery 0 (a zero head) and useServer 1.
const std::vector<uint8_t> kFullStrategy = Wire({
    "09 00 02",                                // tag 0: list of 2
    "0A 00 01 16 08", "\"http://e\"", "2C 0B", //   {key 1, "http://e", needDetail 0}
    "0A 00 03 16 00 0B",                       //   {key 3, "", tag 2 absent}
    "1A 06 08", "\"K1234567\"",                // tag 1: security {encKey,
    "16 08", "\"P7654321\"",                   //   encPubKey,
    "20 01 30 02 0B",                          //   encAlg 1, zipAlg 2}
    "20 01",                                   // tag 2: uploadStrategy 1
    "30 18",                                   // tag 3: queryInterval 24
    "46 0A", "\"http://s/u\"",                 // tag 4: url
    "5C",                                      // tag 5: enforceQuery 0
    "60 01",                                   // tag 6: useServer 1
});

// Only the required fields, every one empty or zero; module 1 without tag 2.
const std::vector<uint8_t> kBareStrategy =
    Wire({"09 00 01 0A 00 01 16 00 0B", "1A 06 00 16 00 2C 3C 0B", "2C 3C 46 00"});

// Two elements for module 1: addresses "a", then "b".
const std::vector<uint8_t> kTwiceModuleOne = Wire(
    {"09 00 02 0A 00 01 16 01", "\"a\"", "0B 0A 00 01 16 01", "\"b\"", "0B", "1A 06 00 16 00 2C 3C 0B", "2C 3C 46 00"});

// With an empty url the modules keep no address of their own. Everything else in the strategy has
// the values of a fresh one, such as a query interval of 6.
std::shared_ptr<AnaLocalStrategy> WithModules(const std::vector<int32_t>& keys, const std::string& url = "") {
    auto strategy = std::make_shared<AnaLocalStrategy>();
    for (int32_t key : keys) {
        auto module = std::make_shared<AnaModuleStrategy>(key);
        if (!url.empty()) {
            module->setUploadUrl(url);
        }
        strategy->addModuleStrategy(module);
    }
    return strategy;
}

// Builds the answer already decoded and shares the body with the caller, so a test can compare
// pointers and see what processing changed in the very object it sent.
std::shared_ptr<NSResponsePackage> Answer(int32_t cmd, std::shared_ptr<AnaObject> body, int8_t result = 0) {
    auto response = std::make_shared<NSResponsePackage>();
    response->cmd = cmd;
    response->result = result;
    response->sBuffer = std::move(body);
    return response;
}

// Delivers an answer as the handler queue does: to a fresh instance.
void Deliver(std::shared_ptr<NSResponsePackage> response) {
    // The handler is gone when this returns, so whatever a test checks afterwards must have been
    // put into the engine, the model or the store.
    AnalyticsStrategyQueryHandler handler;
    handler.finishWithResponse(std::move(response));
}

TEST(AnaCommonStrategyWireTest, ReadsTheServersFieldsWithTheWireDefaults) {
    struct Module {
        int32_t key;
        std::optional<std::string> url;
        bool needDetail;
    };
    // An unset optional means the field must come back unset, which is different from an empty
    // text.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<Module> modules;
        std::optional<std::string> encKey, encPubKey;
        int32_t encAlg, zipAlg, uploadStrategy, queryInterval;
        std::optional<std::string> url;
        bool enforceQuery, useServer;
    };
    const Case cases[] = {
        {"every field", kFullStrategy, {{1, "http://e", false}, {3, std::nullopt, true}}, "K1234567", "P7654321", 1,
         2, 1, 24, "http://s/u", false, true},
        // Absent flags are yes, unlike a fresh strategy's; empty texts name nothing.
        {"required fields only", kBareStrategy, {{1, std::nullopt, true}}, std::nullopt, std::nullopt, 0, 0, 0, 0,
         std::nullopt, true, true},
        {"one module twice", kTwiceModuleOne, {{1, "b", true}}, std::nullopt, std::nullopt, 0, 0, 0, 0, std::nullopt,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<AnaLocalStrategy> strategy = Read(c.bytes);
        EXPECT_FALSE(strategy->decodeFailed());
        const auto modules = strategy->moduleStrategys();
        ASSERT_EQ(modules.size(), c.modules.size());
        for (const Module& expected : c.modules) {
            // Together with the equal sizes above, finding every expected key rules out additional
            // modules.
            const std::shared_ptr<AnaModuleStrategy> module = strategy->getStrategyForKey(expected.key);
            ASSERT_NE(module, nullptr) << expected.key;
            EXPECT_EQ(module->uploadUrl(), expected.url);
            EXPECT_EQ(module->needDetail(), expected.needDetail);
        }
        EXPECT_EQ(strategy->encKey(), c.encKey);
        EXPECT_EQ(strategy->encPubKey(), c.encPubKey);
        EXPECT_EQ(strategy->encAlg(), c.encAlg);
        EXPECT_EQ(strategy->zipAlg(), c.zipAlg);
        EXPECT_EQ(strategy->uploadStrategy(), c.uploadStrategy);
        EXPECT_EQ(strategy->queryInterval(), c.queryInterval);
        EXPECT_EQ(strategy->url(), c.url);
        EXPECT_EQ(strategy->enforceQuery(), c.enforceQuery);
        EXPECT_EQ(strategy->useServer(), c.useServer);
        // The limit and the type are not among the wire fields, so they keep the values of a fresh
        // strategy.
        EXPECT_EQ(strategy->dbMaxSize(), 200);
        EXPECT_EQ(strategy->type(), 200);
    }
}

TEST(AnaCommonStrategyWireTest, ABodyThatDoesNotDecodeLeavesEveryFieldAsItWas) {
    testsupport::LogCapture log;
    // Cut inside the address; then a list whose count the bytes cannot hold.
    const std::vector<uint8_t> cut(kFullStrategy.begin(), kFullStrategy.end() - 8);
    for (const std::vector<uint8_t>& bytes : {cut, Hex("09 02 7F FF FF FF")}) {
        const std::shared_ptr<AnaLocalStrategy> strategy = Read(bytes);
        EXPECT_TRUE(strategy->decodeFailed());
        // The cut body holds two complete modules ahead of the damage, yet none of them shows up:
        // a body counts as a whole or not at all.
        EXPECT_TRUE(strategy->moduleStrategys().empty());
        // The cut body carries 24 here and upload rule 1 below, both intact, so 6 and 3 prove that
        // the values decoded before the failure were not taken over.
        EXPECT_EQ(strategy->queryInterval(), 6);
        EXPECT_EQ(strategy->uploadStrategy(), 3);
        EXPECT_EQ(strategy->encKey(), AnaCipherKeys::UploadKey());
        EXPECT_EQ(strategy->url(), AnaLocalStrategy::defaultUploadUrl());
        // The processer turns such a strategy away and logs it, which keeps a half-read answer
        // from reaching the engine.
        EXPECT_FALSE(AnaCommonStrategyProcesser::sharedInstance().processStrategy(strategy));
    }
    EXPECT_TRUE(log.Contains("ERROR: got AnaCommonStrategyProcesser processResponse exception"));
}

TEST_F(AnaStrategyTest, AnswersApplyTheirStrategiesThroughTheProcessers) {
    AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaCommonStrategyProcesser::sharedInstance());
    CountingProcesser events(301);
    // The factory is shared by the whole process, so the fixture's destructor takes the processer
    // for 301 out again.
    AnaStrategyProcessFactory::sharedInstance().registProcesser(&events);
    struct Case {
        const char* name;
        // A function and not a finished answer, because each round makes its own strategy and the
        // case only decides how to wrap it.
        std::function<std::shared_ptr<NSResponsePackage>(const std::shared_ptr<AnaLocalStrategy>&)> answer;
        int32_t status;
        bool applied;
        int eventCalls;
    };
    // A strategy is applied when it comes as answer 300 or under key 300 inside a 305, whose other
    // entries go to their own processers. A result other than 0 leaves the status alone. A
    // strategy under command 301 moves the status but is not applied, and a null answer means
    // failure.
    const Case cases[] = {
        {"300", [](const auto& s) { return Answer(300, s); }, Analytics::kStatusServerStrategy, true, 0},
        {"305 holding 300 and 301",
         [](const auto& s) {
             auto mix = std::make_shared<NSMixPackage>();
             mix->mixMap[300] = s;
             mix->mixMap[301] = std::make_shared<povatest::TestAnswer>();
             return Answer(305, mix);
         },
         Analytics::kStatusServerStrategy, true, 1},
        {"result 3", [](const auto& s) { return Answer(300, s, 3); }, Analytics::kStatusLocal, false, 0},
        {"another command", [](const auto& s) { return Answer(301, s); }, Analytics::kStatusServerStrategy, false, 0},
        {"no answer", [](const auto&) { return nullptr; }, Analytics::kStatusFailed, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analytics& engine = Analytics::getDefualtAnalytics();
        // Without this reset a status left by the previous case could pass for the result of this
        // one.
        engine.setStatus(Analytics::kStatusLocal);
        const std::shared_ptr<AnaLocalStrategy> before = engine.localStrategy();
        const std::shared_ptr<AnaLocalStrategy> sent = WithModules({1, 3});
        events.calls = 0;
        Deliver(c.answer(sent));
        EXPECT_EQ(engine.status(), c.status);
        // Compares pointers: the engine takes over the object that was sent, and otherwise still
        // holds the one from before.
        EXPECT_EQ(engine.localStrategy(), c.applied ? sent : before);
        EXPECT_EQ(events.calls, c.eventCalls);
    }
    AnalyticsStrategyQueryHandler handler;
    handler.failWithResponse(AnaError{"d", 11, "no network"});
    EXPECT_EQ(Analytics::getDefualtAnalytics().status(), Analytics::kStatusFailed);
}

TEST_F(AnaStrategyTest, TheStoredStrategyIsOneRowReplacedInPlace) {
    Analytics& engine = Analytics::getDefualtAnalytics();
    StandInModule module(1, persisttest::kTestType);
    // The user's switch stays on for the whole test, so each later change of isEnabled() comes
    // from the strategy.
    module.setUserEnabled(true);
    engine.addModule(&module);

    // A server strategy is repaired as a stored one is: gzip, and DES with the upload key.
    const std::shared_ptr<AnaLocalStrategy> first = WithModules({1, 3}, "http://first");
    // Both values lie outside the accepted choices and must come back as -1 in this same object,
    // since the answer shares it.
    first->setZipAlg(0);
    first->setEncAlg(5);
    Deliver(Answer(300, first));
    EXPECT_EQ(first->zipAlg(), -1);
    EXPECT_EQ(first->encAlg(), -1);
    EXPECT_TRUE(module.isEnabled());
    // Applying the strategy that enables the module asks it once for its history data.
    EXPECT_EQ(module.historyUploads, 1);
    EXPECT_EQ(module.uploadUrl(), std::optional<std::string>("http://first"));
    EXPECT_EQ(AnaMixDataUploader::sharedInstance().uploadUrl(), std::optional<std::string>("http://first"));
    EXPECT_EQ(StrategyRows(), 1);
    // The store gives the strategy its row id. It is kept to show that the second strategy takes
    // over this row and does not add one.
    const int32_t row = first->id();
    EXPECT_NE(row, 0);

    const std::shared_ptr<AnaLocalStrategy> second = WithModules({1});
    // 12 differs from the initial 6, so it identifies this strategy when the row is read back
    // below.
    second->setQueryInterval(12);
    Deliver(Answer(300, second));
    EXPECT_EQ(second->id(), row);
    EXPECT_EQ(StrategyRows(), 1);

    // No modules: every module goes off and nothing is stored; the next start reads the last
    // strategy stored.
    Deliver(Answer(300, WithModules({})));
    EXPECT_FALSE(module.isEnabled());
    EXPECT_EQ(StrategyRows(), 1);
    // Loading from the store also applies the strategy: the module that the empty answer switched
    // off is on again.
    engine.fetchCommonStrategyFormDB();
    EXPECT_EQ(engine.localStrategy()->queryInterval(), 12);
    EXPECT_EQ(engine.localStrategy()->id(), row);
    EXPECT_TRUE(module.isEnabled());
}

TEST_F(AnaStrategyTest, TheAnswerSetsTheGatewayAndTheServerClockDifference) {
    struct Case {
        int64_t serverTime;
        std::string gateway;
        int64_t delta;
        std::string gatewayAfter;
    };
    // The clock stands at 1,700,000,000,000 ms.
    const Case cases[] = {{1700000100999, "10.1.2.3", 100, "10.1.2.3"}, {0, "", 100, "10.1.2.3"},
                          {1699999999000, "10.9.9.9", -1, "10.9.9.9"}};
    // The cases build on each other. The first gives (1700000100999 - 1700000000000) / 1000 = 100
    // whole seconds. The second has time 0 and no gateway, which must leave both values from the
    // first in place. The third lies 1000 ms behind the clock and gives -1.
    for (const Case& c : cases) {
        // Command 999 has no body and no processer here, so the clock and the gateway are shown to
        // be taken from any answer, whatever it carries.
        auto response = Answer(999, nullptr);
        response->serverTime = c.serverTime;
        response->gateWayIp = c.gateway;
        Deliver(response);
        EXPECT_EQ(AnaModel::getDefualtAnaModel().serverTimeDelta(), c.delta) << c.serverTime;
        EXPECT_EQ(AnaModel::getDefualtAnaModel().gatewayIP(), std::optional<std::string>(c.gatewayAfter));
    }
}

TEST_F(AnaStrategyTest, TheQueryGoesToTheTestServerTheStrategysAddressOrTheDefault) {
    struct Case {
        std::optional<std::string> testServer, strategyUrl, defaultUrl, expected;
    };
    // Each row drops the source that won in the row before, which shows the order: test server,
    // then the strategy's address, then the bundle's default.
    const Case cases[] = {
        {"http://t", "http://s", "http://d", "http://t"},
        {std::nullopt, "http://s", "http://d", "http://s"},
        {std::nullopt, std::nullopt, "http://d", "http://d"},
        // No server known at all: nothing is queued and no socket opens.
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    Analytics& engine = Analytics::getDefualtAnalytics();
    for (const Case& c : cases) {
        engine.setTestServerUrl(c.testServer);
        engine.localStrategy()->setUrl(c.strategyUrl);
        AnaBundleUtil::setAnalyticsUploadURL(c.defaultUrl);
        const std::shared_ptr<AnaRequestDataPackage> query =
            AnalyticsStrategyQueryHandler::sharedInstance().buildStrategyQuery();
        // Taken back before the first check, because a failing ASSERT leaves the test at once and
        // the process-wide default would stay set for later tests.
        AnaBundleUtil::setAnalyticsUploadURL(std::nullopt);
        if (!c.expected) {
            EXPECT_EQ(query, nullptr);
            EXPECT_FALSE(AnalyticsStrategyQueryHandler::sharedInstance().startStrategyQuery());
            // There is no package to look into in this case, so the checks below must be skipped.
            continue;
        }
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(query->serverUrl, c.expected);
        EXPECT_EQ(query->priority, 2);
        EXPECT_TRUE(query->needRetry);
        EXPECT_EQ(query->handlerKey, std::optional<std::string>("AnalyticsStrategyQueryHandler"));
        ASSERT_NE(query->requestPackage, nullptr);
        // The query goes out as command 200 without a body, while the strategy comes back under
        // 300.
        EXPECT_EQ(query->requestPackage->cmd, 200);
        EXPECT_EQ(query->requestPackage->sBuffer, nullptr);
    }
}

TEST_F(AnaStrategyTest, TheRefreshTimerKeepsTheIntervalItWasArmedWith) {
    struct Case {
        int32_t queryInterval;
        int64_t seconds;
    };
    // Intervals are in hours. Zero and negative ones fall back to 6 hours, which is 21600 seconds;
    // 1 gives 3600.
    const Case cases[] = {{0, 6 * 3600}, {-3, 6 * 3600}, {1, 3600}, {24, 24 * 3600}};
    AnalyticsStrategyQueryHandler& query = AnalyticsStrategyQueryHandler::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queryInterval);
        // Has to be set before the timer is armed, since that is when the interval is read. Arming
        // again in the next round replaces the timer and its interval.
        Analytics::getDefualtAnalytics().localStrategy()->setQueryInterval(c.queryInterval);
        query.startRefreshStrategyTask();
        // A strategy arriving later does not re-arm it.
        Analytics::getDefualtAnalytics().setLocalStrategy(WithModules({1}));
        // The strategy just set has an interval of 6 hours, so in the 1 and 24 hour cases a timer
        // that followed it would show 21600 here.
        EXPECT_EQ(query.refreshIntervalSeconds(), c.seconds);
        // The counter runs on across the cases, so only differences from this value mean anything.
        const uint64_t started = query.queriesStarted();
        // Stops one millisecond short of the interval: for 1 hour that is 3599999 ms, and no query
        // may have started. The single millisecond that follows must start exactly one.
        mClock.Advance(c.seconds * 1000 - 1);
        ananettest::SyncTimers();
        EXPECT_EQ(query.queriesStarted(), started);
        mClock.Advance(1);
        ananettest::SyncTimers();
        EXPECT_EQ(query.queriesStarted(), started + 1);
        // The timer repeats without being armed again: a second full interval after the first
        // query brings the next.
        mClock.Advance(c.seconds * 1000);
        ananettest::SyncTimers();
        EXPECT_EQ(query.queriesStarted(), started + 2);
    }
    // The handler is shared by the process, so the timer is stopped here and not left running into
    // other tests. An interval of 0 means that none is armed.
    query.cleanStrategyQuery();
    EXPECT_EQ(query.refreshIntervalSeconds(), 0);
    const uint64_t stopped = query.queriesStarted();
    // 48 hours is twice the longest interval used above, so a timer still running would certainly
    // have fired.
    mClock.Advance(48LL * 3600 * 1000);
    ananettest::SyncTimers();
    EXPECT_EQ(query.queriesStarted(), stopped);
}

} // namespace

} // namespace AnalyticsStrategyQueryHandlerTestCases
