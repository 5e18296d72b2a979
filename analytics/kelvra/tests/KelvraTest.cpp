#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "HostAppNotifications.h"
#include "HostCrashSignals.h"
#include "KelvraCrashCapturer.h"
#include "KelvraFacadeTestSupport.h"

namespace KelvraTestCases {

namespace {

using kelvratest::LogCapture;

class KelvraTest : public kelvratest::KelvraFixture {
protected:
    // Routes every event alone (strategy 7 over Wi-Fi), so each one reaches the recorder in order.
    void SendEachAlone() {
        KelvraConfig::getInstance().setReportStrategy(7);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }

    static std::vector<int> Types(const std::vector<Json::Value>& events) {
        std::vector<int> types;
        for (const Json::Value& event : events) {
            types.push_back(event["et"].asInt());
        }
        return types;
    }

    static std::shared_ptr<KelvraCustomEvent> Custom(const std::string& id) {
        auto event = std::make_shared<KelvraCustomEvent>();
        event->setEventID(id);
        return event;
    }
};

TEST_F(KelvraTest, TheFirstCustomEventOfALaunchOpensTheSessionBeforeIt) {
    SendEachAlone();
    Kelvra::trackCustomKeyValueEvent("evt", Kelvra::Props{{"k", "v"}});
    Kelvra::trackCustomKeyValueEvent("again", Kelvra::Props{});
    std::vector<Json::Value> sent = Alone();
    ASSERT_EQ(Types(sent), (std::vector<int>{2, 1000, 1000}));
    const uint32_t sid = sent[0]["si"].asUInt();
    EXPECT_NE(sid, 0u);
    for (const Json::Value& event : sent) {
        EXPECT_EQ(event["si"].asUInt(), sid) << "one session";
    }
    EXPECT_EQ(sent[1]["ei"].asString(), "evt");
    EXPECT_EQ(sent[1]["kv"]["k"].asString(), "v");
    EXPECT_FALSE(sent[1].isMember("du"));
    EXPECT_EQ(sent[0]["ev"]["os"].asInt(), 2);
    EXPECT_EQ(sent[0]["ev"]["sv"].asString(), "1.1.0");
}

TEST_F(KelvraTest, AnAccountSetBeforeTheFirstEventSendsTheAdditionTwice) {
    SendEachAlone();
    KelvraConfig::getInstance().setZimo("424242");
    Kelvra::trackCustomEvent("", Kelvra::Args{"a"});
    std::vector<Json::Value> sent = Alone();
    // The addition check runs before the session exists (sid 0), and again for the new session.
    ASSERT_EQ(Types(sent), (std::vector<int>{1001, 2, 1001, 1000}));
    EXPECT_EQ(sent[0]["si"].asUInt(), 0u);
    EXPECT_EQ(sent[2]["si"].asUInt(), sent[1]["si"].asUInt());
    EXPECT_EQ(sent[2]["zimo"].asString(), "424242");
    EXPECT_EQ(sent[3]["ei"].asString(), "") << "an empty id is accepted for argument events";
    EXPECT_EQ(sent[3]["ar"][0].asString(), "a");
}

TEST_F(KelvraTest, RefusedArgumentsReportNothing) {
    SendEachAlone();
    LogCapture log;
    Kelvra::trackCustomEvent(nullptr, {});
    Kelvra::trackCustomKeyValueEvent("", {});
    Kelvra::trackCustomKeyValueEvent(static_cast<const char*>(nullptr), {});
    Kelvra::trackPageViewBegin("");
    Kelvra::trackError("");
    Kelvra::trackGameUser(nullptr, "w", "l");
    Kelvra::reportAppMonitorStat(nullptr);
    EXPECT_TRUE(Alone().empty());
    EXPECT_EQ(log.Count("[ERROR]Failed to trace nil event_id."), 1u);
    EXPECT_EQ(log.Count("[ERROR]Failed to trace nil/empty event_id."), 2u);
    EXPECT_EQ(log.Count("[ERROR]Failed to trace nil/empty page."), 1u);
    EXPECT_EQ(log.Count("[ERROR]Failed to trace nil/empty error."), 1u);
    EXPECT_EQ(log.Count("[ERROR]Invalid arguments for trackGameUser: null uid."), 1u);
    EXPECT_EQ(log.Count("[ERROR]Invalid arguments for reportAppMonitorStat"), 1u);
}

TEST_F(KelvraTest, MeasuredEventsAreKeyedByIdAndArguments) {
    EXPECT_EQ(Kelvra::getCustomeEventKey("e", {"a", "b"}), "e[ab");
    EXPECT_EQ(Kelvra::getCustomeEventKey("e", {}), "e[");
    EXPECT_EQ(Kelvra::getCustomeKeyValueEventKey("e", {{"x", "1"}}), "e{x1");
    EXPECT_EQ(Kelvra::getCustomeKeyValueEventKey("e", {{"b", "2"}, {"a", "1"}}), "e{a1b2");

    SendEachAlone();
    LogCapture log;
    Kelvra::trackCustomEventEnd("e", {"a", "b"}); // nothing begun in the process yet: silent
    EXPECT_EQ(log.Count("NULL key"), 0u);
    Kelvra::trackCustomEventBegin("e", {"a", "b"});
    Kelvra::trackCustomEventBegin("e", {"ab"}); // the same key e[ab
    EXPECT_EQ(log.Count("[ERROR]Duplicate key e[ab for event_id:e"), 1u);
    Kelvra::trackCustomKeyValueEventBegin("e", {{"x", "1"}});
    Advance(3);
    Kelvra::trackCustomEventEnd("e", {"ab"});
    Kelvra::trackCustomEventEnd("e", {"ab"});
    EXPECT_EQ(log.Count("[ERROR]NULL key e[ab for event_id:e"), 1u);
    Kelvra::trackCustomKeyValueEventEnd("e", {{"x", "1"}});

    std::vector<Json::Value> sent = Alone();
    ASSERT_EQ(Types(sent), (std::vector<int>{2, 1000, 1000}));
    EXPECT_EQ(sent[1]["du"].asUInt(), 3u);
    EXPECT_EQ(sent[1]["ar"][0].asString(), "ab");
    EXPECT_EQ(sent[2]["kv"]["x"].asString(), "1");
}

TEST_F(KelvraTest, PageViewsCarryTheirDurationAndTheLastPage) {
    SendEachAlone();
    LogCapture log;
    Kelvra::trackPageViewBegin("hall");
    Kelvra::trackPageViewBegin("hall");
    EXPECT_EQ(log.Count("[ERROR]Duplicate entry page hall"), 1u);
    Kelvra::trackPageViewEnd("hall"); // same second: 1
    Kelvra::trackPageViewEnd("hall");
    EXPECT_EQ(log.Count("[ERROR]NULL entry for page:hall"), 1u);
    Kelvra::trackPageViewBegin("shop");
    Advance(7);
    Kelvra::trackPageViewEnd("shop");
    Kelvra::trackPageViewBegin("shop");
    Kelvra::trackPageViewEnd("shop");

    std::vector<Json::Value> sent = Alone();
    ASSERT_EQ(Types(sent), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(sent[1]["pi"].asString(), "hall");
    EXPECT_EQ(sent[1]["du"].asUInt(), 1u);
    EXPECT_FALSE(sent[1].isMember("rf"));
    EXPECT_EQ(sent[2]["du"].asUInt(), 7u);
    EXPECT_EQ(sent[2]["rf"].asString(), "hall");
    EXPECT_EQ(sent[3]["rf"].asString(), "-") << "its own referrer";
}

TEST_F(KelvraTest, SessionsEndByTimeOutOnlyOnATouchThatMayStartOne) {
    SendEachAlone();
    Kelvra::startNewSession();
    const uint32_t first = Kelvra::currentSessionIDForTesting();
    Advance(29);
    Kelvra::startNewSession();
    EXPECT_EQ(Kelvra::currentSessionIDForTesting(), first);
    Advance(45);
    Kelvra::trackError("late"); // may not start one
    EXPECT_EQ(Kelvra::currentSessionIDForTesting(), first);
    Advance(45);
    Kelvra::startNewSession();
    const uint32_t second = Kelvra::currentSessionIDForTesting();
    EXPECT_NE(second, first);
    // Two sessions within one second still get different numbers.
    Kelvra::stopSession();
    Kelvra::startNewSession();
    EXPECT_NE(Kelvra::currentSessionIDForTesting(), second);
    EXPECT_EQ(Types(Alone()), (std::vector<int>{2, 3, 2, 2}));
}

TEST_F(KelvraTest, SessionNumbersLeaveTheGamesRandomSequenceAlone) {
    SendEachAlone();
    srand(1234);
    const int expected[3] = {rand(), rand(), rand()};
    srand(1234);
    const int first = rand();
    Kelvra::startNewSession();
    Kelvra::stopSession();
    Kelvra::startNewSession();
    const int second = rand();
    const int third = rand();
    EXPECT_EQ((std::vector<int>{first, second, third}),
              (std::vector<int>{expected[0], expected[1], expected[2]}));
}

TEST_F(KelvraTest, ASessionEndsAtTheNextLocalMidnight) {
    SendEachAlone();
    Kelvra::trackError("first");
    const uint32_t first = Kelvra::currentSessionIDForTesting();
    // Touches every 20 s (no time-out), for a day: one midnight is crossed on the way.
    std::set<uint32_t> sessions{first};
    for (int i = 0; i < 86400 / 20; ++i) {
        Advance(20);
        Kelvra::startNewSession();
        sessions.insert(Kelvra::currentSessionIDForTesting());
    }
    EXPECT_EQ(sessions.size(), 2u);
}

TEST_F(KelvraTest, APerSessionLimitDropsTheEventsPastIt) {
    SendEachAlone();
    KelvraConfig::getInstance().setMaxSessionStatReportCount(3);
    for (int i = 0; i < 5; ++i) {
        Kelvra::trackCustomKeyValueEvent("e" + std::to_string(i), {});
    }
    // The session environment event counts too.
    EXPECT_EQ(Types(Alone()), (std::vector<int>{2, 1000, 1000}));
    Kelvra::generateSessionID(); // a crash report's number restarts the count
    Kelvra::trackCustomKeyValueEvent("after", {});
    EXPECT_EQ(Types(Alone()).size(), 4u);
}

// ---- Routing -------------------------------------------------------------------------------

enum class Way { Alone, Stored, Lost };

struct RouteCase {
    int strategy;
    int32_t network;
    bool smart;
    Way way;
};

constexpr int32_t kNone = host::kNetworkStatusNone;
constexpr int32_t kCell = host::kNetworkStatusCellular;
constexpr int32_t kWiFi = host::kNetworkStatusWiFi;

const RouteCase kRouteCases[] = {
    // Without any network every strategy but 7 stores; 7 discards.
    {1, kNone, true, Way::Stored},
    {2, kNone, true, Way::Stored},
    {3, kNone, true, Way::Stored},
    {4, kNone, true, Way::Stored},
    {5, kNone, true, Way::Stored},
    {6, kNone, true, Way::Stored},
    {7, kNone, true, Way::Lost},
    // Over a cellular network smart reporting changes nothing.
    {1, kCell, true, Way::Alone},
    {2, kCell, true, Way::Stored},
    {3, kCell, true, Way::Stored},
    {4, kCell, true, Way::Stored},
    {5, kCell, true, Way::Stored},
    {6, kCell, true, Way::Stored},
    {7, kCell, true, Way::Lost},
    {1, kCell, false, Way::Alone},
    {4, kCell, false, Way::Stored},
    // Over Wi-Fi smart reporting makes every strategy instant.
    {1, kWiFi, true, Way::Alone},
    {2, kWiFi, true, Way::Alone},
    {3, kWiFi, true, Way::Alone},
    {4, kWiFi, true, Way::Alone},
    {5, kWiFi, true, Way::Alone},
    {6, kWiFi, true, Way::Alone},
    {7, kWiFi, true, Way::Alone},
    {9, kWiFi, true, Way::Alone},
    {1, kWiFi, false, Way::Alone},
    {2, kWiFi, false, Way::Stored},
    {3, kWiFi, false, Way::Stored},
    {4, kWiFi, false, Way::Alone},
    {5, kWiFi, false, Way::Stored},
    {6, kWiFi, false, Way::Stored},
    {7, kWiFi, false, Way::Alone},
    {9, kWiFi, false, Way::Lost},
    {0, kWiFi, false, Way::Lost},
};

TEST_F(KelvraTest, EachStrategyRoutesByTheNetwork) {
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(testing::Message()
                     << "strategy " << c.strategy << " network " << c.network << " smart " << c.smart);
        KelvraConfig::getInstance().setReportStrategy(c.strategy);
        KelvraConfig::getInstance().setSmartReporting(c.smart);
        host::SetNetworkStatus(c.network);
        Kelvra::reportEvent(Custom("routed"));
        const std::vector<Json::Value> alone = Alone();
        const std::vector<Json::Value> stored = Stored();
        EXPECT_EQ(alone.size(), c.way == Way::Alone ? 1u : 0u);
        EXPECT_EQ(stored.size(), c.way == Way::Stored ? 1u : 0u);
        EXPECT_TRUE(BatchSizes().empty());
        // Back to an empty store for the next case.
        KelvraStore::getInstance().deleteDB();
        KelvraStore::getInstance().initDB();
        ForgetSent();
        host::RemoveUserDefault(Kelvra::kDataSentTsKey);
    }
}

TEST_F(KelvraTest, AnUnsupportedStrategyIsLoggedAndDropped) {
    LogCapture log;
    KelvraConfig::getInstance().setReportStrategy(9);
    KelvraConfig::getInstance().setSmartReporting(false);
    Kelvra::reportEvent(Custom("lost"));
    Settle();
    EXPECT_EQ(log.Count("Not supported report strategy:9"), 1u);
}

TEST_F(KelvraTest, InstantSendingTakesTheStoredEventsAlong) {
    KelvraConfig::getInstance().setReportStrategy(1);
    // A failed single send keeps the event.
    mAloneResult = false;
    Kelvra::reportEvent(Custom("kept"));
    EXPECT_EQ(Alone().size(), 1u);
    EXPECT_EQ(Stored().size(), 1u);
    // With something stored, the next event is stored too and everything goes in one batch.
    mAloneResult = true;
    ForgetSent();
    Kelvra::reportEvent(Custom("next"));
    EXPECT_TRUE(Alone().empty());
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{2}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(KelvraTest, RealTimeOverWiFiNeverKeepsAFailedEvent) {
    SendEachAlone();
    mAloneResult = false;
    Kelvra::reportEvent(Custom("once"));
    EXPECT_EQ(Alone().size(), 1u);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(KelvraTest, QuittingWritesTheEventsAlreadyReported) {
    KelvraConfig::getInstance().setReportStrategy(6);
    KelvraConfig::getInstance().setSmartReporting(false);
    for (int i = 0; i < 20; ++i) {
        Kelvra::reportEvent(Custom("late" + std::to_string(i)));
    }
    host::PostAppNotification(host::AppNotification::kWillTerminate);
    // No waiting here: the quit itself has let the routing and the writes finish.
    std::vector<KelvraStoreEvent> rows;
    KelvraStore::getInstance().loadCachedEvents(rows);
    EXPECT_EQ(rows.size(), 20u);
}

TEST_F(KelvraTest, AllPendingEventsGoInBatchesOneAfterTheOther) {
    KelvraConfig::getInstance().setReportStrategy(6);
    KelvraConfig::getInstance().setSmartReporting(false);
    for (int i = 0; i < 75; ++i) {
        Kelvra::reportEvent(Custom("e" + std::to_string(i)));
    }
    EXPECT_EQ(Stored().size(), 30u) << "a load takes at most 30";
    EXPECT_TRUE(BatchSizes().empty());
    Kelvra::commitCachedStats(-1);
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{30, 30, 15}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(KelvraTest, BatchStrategySendsOnceTheBatchIsFull) {
    KelvraConfig::getInstance().setReportStrategy(2);
    KelvraConfig::getInstance().setSmartReporting(false);
    KelvraConfig::getInstance().setMinBatchReportCount(5);
    for (int i = 0; i < 4; ++i) {
        Kelvra::reportEvent(Custom("e"));
    }
    EXPECT_TRUE(BatchSizes().empty());
    Kelvra::reportEvent(Custom("fifth"));
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{5}));
}

TEST_F(KelvraTest, PeriodicStrategyFirstOnlyStampsThenSendsAfterThePeriod) {
    KelvraConfig::getInstance().setReportStrategy(5);
    KelvraConfig::getInstance().setSmartReporting(false);
    KelvraConfig::getInstance().setSendPeriodMinutes(1440);
    const int64_t start = kelvratest::kStartMs / 1000;
    Kelvra::reportEvent(Custom("first"));
    Settle();
    EXPECT_EQ(host::UserDefaultInteger(Kelvra::kDataSentTsKey), start);
    EXPECT_TRUE(BatchSizes().empty());
    Advance(1439 * 60);
    Kelvra::reportEvent(Custom("early"));
    Settle();
    EXPECT_TRUE(BatchSizes().empty());
    EXPECT_EQ(host::UserDefaultInteger(Kelvra::kDataSentTsKey), start) << "not moved within the period";
    Advance(60);
    Kelvra::reportEvent(Custom("due"));
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{3}));
    EXPECT_EQ(host::UserDefaultInteger(Kelvra::kDataSentTsKey), start + 1440 * 60);
}

TEST_F(KelvraTest, WithoutAnEndpointNothingIsPostedAndStoredEventsKeepTheirTries) {
    KelvraConfig::getInstance().setStatReportURL(std::nullopt);
    KelvraConfig::getInstance().setReportStrategy(1);
    Kelvra::reportEvent(Custom("a"));
    Kelvra::reportEvent(Custom("b"));
    Kelvra::commitCachedStats(-1);
    EXPECT_TRUE(Alone().empty());
    EXPECT_TRUE(BatchSizes().empty());
    std::vector<KelvraStoreEvent> rows;
    Settle();
    KelvraStore::getInstance().loadCachedEvents(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sendCount, 0u);
}

TEST_F(KelvraTest, StatisticsOffStopsEverything) {
    SendEachAlone();
    KelvraConfig::getInstance().setStatEnable(false);
    Kelvra::trackCustomKeyValueEvent("e", {});
    Kelvra::trackPageViewBegin("p");
    Kelvra::reportZimo("1");
    EXPECT_TRUE(Alone().empty());
    EXPECT_EQ(Kelvra::currentSessionIDForTesting(), 0u);
}

TEST_F(KelvraTest, AWantedVersionAboveTheClientsSwitchesItOff) {
    struct VersionCase {
        const char* wanted;
        bool starts;
    };
    const VersionCase cases[] = {
        {"1.1.0", true}, {"1.0.9", true}, {"1.1", true}, {"1.2", false}, {"1.10.0", false}};
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.wanted);
        KelvraConfig::getInstance().setStatEnable(true);
        KelvraConfig::getInstance().setAppkey(std::nullopt);
        EXPECT_EQ(Kelvra::startWithAppkey("K", c.wanted), c.starts);
        EXPECT_EQ(KelvraConfig::getInstance().statEnable(), c.starts);
    }
}

TEST_F(KelvraTest, TwoStartsJoinTheKeysWithABar) {
    SendEachAlone();
    Kelvra::startWithAppkey("A");
    Kelvra::startWithAppkey(static_cast<const char*>(nullptr));
    Kelvra::startWithAppkey("B");
    Kelvra::trackCustomKeyValueEvent("e", {});
    const std::vector<Json::Value> sent = Alone();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["ky"].asString(), "A|B");
}

TEST_F(KelvraTest, TheLifeCycleTouchesTheSessionAndTheOpenPage) {
    SendEachAlone();
    Kelvra::trackPageViewBegin("run");
    Advance(5);
    host::PostAppNotification(host::AppNotification::kWillResignActive);
    Advance(100); // in the background: not counted, and past the time-out
    host::PostAppNotification(host::AppNotification::kDidBecomeActive);
    Advance(2);
    Kelvra::trackPageViewEnd("run");
    const std::vector<Json::Value> sent = Alone();
    ASSERT_EQ(Types(sent), (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(sent[1]["du"].asUInt(), 5u);
    EXPECT_EQ(sent[3]["du"].asUInt(), 2u);
    EXPECT_NE(sent[2]["si"].asUInt(), sent[0]["si"].asUInt()) << "becoming active after the time-out";
    EXPECT_EQ(sent[3]["si"].asUInt(), sent[2]["si"].asUInt());
}

// ---- Crash reports -------------------------------------------------------------------------

TEST_F(KelvraTest, ACrashedRunIsReportedOnceAtTheNextStart) {
    SendEachAlone();
    const std::string capture = kelvratest::ProcessHome() + "/Library/Kelvra";
    testsupport::TempDir hostFiles;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The crashing run: the dispatcher installed, capture on.
        const std::string pending = hostFiles.Path() + "/host.pending";
        const std::string report = hostFiles.Path() + "/host.report";
        std::string error;
        if (!host::InstallCrashSignals(pending.c_str(), report.c_str()) ||
            !KelvraCrashCapturer::sharedInstance().enableCrashReporter(error)) {
            _exit(4);
        }
        raise(SIGSEGV);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(KelvraCrashCapturer(capture).hasPendingCrashReport());

    // The next start with capture on.
    Kelvra::getInstance().startCrashCapture();
    Kelvra::getInstance().startCrashCapture();
    std::vector<Json::Value> sent = Alone();
    KelvraCrashCapturer::disableForTesting();
    ASSERT_EQ(Types(sent), (std::vector<int>{3}));
    EXPECT_EQ(sent[0]["ea"].asInt(), 1);
    const std::string text = sent[0]["er"].asString();
    EXPECT_EQ(text.rfind("Crash report\n", 0), 0u) << text;
    EXPECT_NE(text.find("Signal: 11 (SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(sent[0]["si"].asUInt(), 0u);
    EXPECT_EQ(Kelvra::currentSessionIDForTesting(), 0u) << "a crash report's number is no session";
    EXPECT_FALSE(KelvraCrashCapturer(capture).hasPendingCrashReport());
}

TEST_F(KelvraTest, AnUnreadableCrashReportIsPurgedWithoutAnEvent) {
    SendEachAlone();
    LogCapture log;
    const std::string capture = kelvratest::ProcessHome() + "/Library/Kelvra";
    host::CreateDirectories(capture);
    FILE* file = fopen((capture + "/crash.pending").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("kelvra-crash 1\ntime 5\n", file);
    fclose(file);
    Kelvra::getInstance().startCrashCapture();
    EXPECT_TRUE(Alone().empty());
    KelvraCrashCapturer::disableForTesting();
    EXPECT_EQ(log.Count("Could not parse crash report"), 1u);
    EXPECT_FALSE(KelvraCrashCapturer(capture).hasPendingCrashReport());
}

} // namespace

} // namespace KelvraTestCases
