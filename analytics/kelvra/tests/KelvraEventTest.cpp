#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <set>
#include <string>

#include "KelvraAppMonitorStat.h"
#include "KelvraEventTestSupport.h"
#include "KelvraEvents.h"
#include "KelvraUser.h"

namespace KelvraEventTestCases {

using kelvraevents::KelvraEventFixture;

// The member names of an object, to check that nothing more and nothing less is written.
std::set<std::string> Keys(const Json::Value& object) {
    std::set<std::string> keys;
    for (const std::string& name : object.getMemberNames()) {
        keys.insert(name);
    }
    return keys;
}

const std::set<std::string> kCommonKeys = {"ts", "si", "mc", "ui", "et"};

std::set<std::string> With(std::set<std::string> keys, std::initializer_list<const char*> more) {
    for (const char* key : more) {
        keys.insert(key);
    }
    return keys;
}

class KelvraEventTest : public KelvraEventFixture {};

TEST_F(KelvraEventTest, CommonKeysCarryTimesDeviceAndTypeAndTheKeyOnlyOnceSet) {
    KelvraAdditionEvent event;
    event.setTs(4000000000u);
    event.setSid(3000000000u);
    Json::Value json = Json(event);
    EXPECT_EQ(Keys(json), kCommonKeys);
    // Both times are unsigned 32-bit values written as 64-bit numbers: never negative.
    EXPECT_TRUE(json["ts"].isUInt64());
    EXPECT_EQ(json["ts"].asUInt64(), 4000000000u);
    EXPECT_EQ(json["si"].asUInt64(), 3000000000u);
    EXPECT_EQ(json["mc"].asString(), "if_nametoindex failure");
    EXPECT_EQ(json["ui"].asString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(json["et"].asInt(), 1001);

    KelvraConfig::getInstance().setAppkey(std::string("Ikz1|Ikz1"));
    json = Json(event);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"ky"}));
    EXPECT_EQ(json["ky"].asString(), "Ikz1|Ikz1");
}

TEST_F(KelvraEventTest, AnEventIsStampedWithTheClientsClockAtCreation) {
    AnaWallClock::setStartForTesting(1700000000123);
    KelvraGameUserEvent event;
    EXPECT_EQ(event.ts(), 1700000000u);
    EXPECT_EQ(event.sid(), 0u);
}

TEST_F(KelvraEventTest, PageViewWritesPageDurationAndReferrer) {
    struct Case {
        const char* name;
        std::optional<std::string> refer;
        std::optional<std::string> rf; // nullopt: no "rf"
    };
    const Case cases[] = {
        {"first page, no referrer", std::nullopt, std::nullopt},
        {"referrer is another page", std::string("hall"), std::string("hall")},
        {"its own referrer", std::string("race"), std::string("-")},
        {"empty referrer is kept", std::string(""), std::string("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelvraPageView view;
        view.setPage("race");
        view.setRefer(c.refer);
        view.setDuration(1);
        const Json::Value json = Json(view);
        EXPECT_EQ(json["et"].asInt(), 1);
        EXPECT_EQ(json["pi"].asString(), "race");
        EXPECT_TRUE(json["du"].isUInt());
        EXPECT_EQ(json["du"].asUInt(), 1u);
        EXPECT_EQ(json.isMember("rf"), c.rf.has_value());
        if (c.rf) {
            EXPECT_EQ(json["rf"].asString(), *c.rf);
        }
        // The referrer field itself is left as it was.
        EXPECT_EQ(view.refer(), c.refer);
    }
}

TEST_F(KelvraEventTest, SessionEnvironmentDescribesTheDeviceUserAndConfigurations) {
    KelvraConfig::getInstance().setChannel(std::string("demo"));
    KelvraSessionEnv event;
    event.setSid(77);
    Json::Value json = Json(event);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"ev", "ut", "cfg"}));
    EXPECT_EQ(json["et"].asInt(), 2);
    const Json::Value& ev = json["ev"];
    EXPECT_EQ(Keys(ev), (std::set<std::string>{"pl", "tz", "ov", "av", "os", "sv", "lg", "sr", "md", "mf", "ch", "cn"}));
    EXPECT_EQ(ev["pl"].asString(), "Linux");
    EXPECT_EQ(ev["tz"].asString(), "Europe/Oslo");
    EXPECT_EQ(ev["ov"].asString(), "6.1.0");
    EXPECT_EQ(ev["av"].asString(), "2.4.1");
    EXPECT_TRUE(ev["os"].isInt());
    EXPECT_EQ(ev["os"].asInt(), 2);
    EXPECT_EQ(ev["sv"].asString(), "1.1.0");
    EXPECT_EQ(ev["lg"].asString(), "nb-NO");
    EXPECT_EQ(ev["sr"].asString(), "1136x640");
    EXPECT_EQ(ev["md"].asString(), "x86_64");
    EXPECT_EQ(ev["mf"].asString(), "x86_64");
    EXPECT_EQ(ev["ch"].asString(), "demo");
    EXPECT_EQ(ev["cn"].asString(), "WIFI");
    // No user record to be had: the type goes as a new user's.
    EXPECT_TRUE(json["ut"].isInt());
    EXPECT_EQ(json["ut"].asInt(), 0);
    // No configuration held: both versions are empty objects.
    EXPECT_EQ(json["cfg"], kelvra::ReadJson(R"({"1":{},"2":{}})", nullptr).value());

    // Without a channel or a network neither "ch" nor "cn"; a carrier's codes would be "op".
    KelvraConfig::getInstance().setChannel(std::nullopt);
    host::SetNetworkStatus(host::kNetworkStatusNone);
    KelvraEnv env = kelvraevents::TestEnv();
    env.setMccmnc(std::string("24201"));
    KelvraHelper::getInstance().setEnvForTesting(env);
    json = Json(event);
    EXPECT_FALSE(json["ev"].isMember("ch"));
    EXPECT_FALSE(json["ev"].isMember("cn"));
    EXPECT_EQ(json["ev"]["op"].asString(), "24201");
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    EXPECT_EQ(Json(event)["ev"]["cn"].asString(), "CellNetwork");
}

TEST_F(KelvraEventTest, SessionEnvironmentCarriesTheVersionsHeldAndTheUsersType) {
    KelvraDataConfigHolder* holder = KelvraDataConfigHolder::initSingleton(nullptr);
    KelvraDataConfig app;
    app.setType(KelvraDataConfig::kTypeApp);
    app.setVersion(6);
    app.setContent(R"({"bonus":"on"})");
    ASSERT_TRUE(holder->setConfig(app));

    auto user = std::make_shared<KelvraUser>();
    user->setUid("0F8FAD5B-D9CB-469F-A165-70867728950E");
    user->setAppVer("2.4.1");
    user->setUserType(KelvraUser::kReturningUser);
    user->setTagTime(KelvraEvent::now());
    KelvraHelper::getInstance().setUserStore({[user] { return std::make_shared<KelvraUser>(*user); }, nullptr});

    const Json::Value json = Json(KelvraSessionEnv());
    EXPECT_EQ(json["cfg"], kelvra::ReadJson(R"({"1":{},"2":{"v":6}})", nullptr).value());
    EXPECT_EQ(json["ut"].asInt(), 1);
}

// 150 numbered lines, each "line N", joined by line feeds.
std::string Lines(int count, bool trailingFeed) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i);
        if (i < count || trailingFeed) {
            text += '\n';
        }
    }
    return text;
}

TEST_F(KelvraEventTest, ErrorTextKeepsItsFirstHundredLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string er;
    };
    const Case cases[] = {
        {"150 lines", Lines(150, false), Lines(100, false)},
        {"100 lines and a final feed", Lines(100, true), Lines(100, false)},
        {"101 lines", Lines(101, false), Lines(100, false)},
        {"100 lines", Lines(100, false), Lines(100, false)},
        {"a short trace with a final feed", Lines(3, true), Lines(3, true)},
        {"empty lines count", std::string(120, '\n'), std::string(99, '\n')},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelvraErrorEvent event;
        event.setError(c.text);
        event.setAttr(KelvraErrorEvent::kAttrCrash);
        const Json::Value json = Json(event);
        EXPECT_EQ(Keys(json), With(kCommonKeys, {"er", "ea"}));
        EXPECT_EQ(json["et"].asInt(), 3);
        EXPECT_EQ(json["er"].asString(), c.er);
        EXPECT_EQ(json["ea"].asUInt(), 1u);
    }
}

TEST_F(KelvraEventTest, CustomEventWritesOnlyWhatIsSet) {
    KelvraCustomEvent plain;
    plain.setEventID("jump");
    Json::Value json = Json(plain);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"ei"}));
    EXPECT_EQ(json["et"].asInt(), 1000);
    EXPECT_EQ(json["ei"].asString(), "jump");

    KelvraCustomEvent full;
    full.setEventID("");
    full.setArgs(KelvraCustomEvent::Args{"a", "b\"c"});
    full.setKvs(KelvraCustomEvent::Props{{"evtBody", "body"}, {"k", ""}});
    full.setDuration(12);
    json = Json(full);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"ei", "ar", "kv", "du"}));
    EXPECT_EQ(json["ei"].asString(), "");
    EXPECT_EQ(json["ar"], kelvra::ReadJson(R"(["a","b\"c"])", nullptr).value());
    EXPECT_EQ(json["kv"], kelvra::ReadJson(R"({"evtBody":"body","k":""})", nullptr).value());
    EXPECT_EQ(json["du"].asUInt(), 12u);

    // Set but empty: still written, as an empty array and object.
    KelvraCustomEvent empty;
    empty.setEventID("x");
    empty.setArgs(KelvraCustomEvent::Args{});
    empty.setKvs(KelvraCustomEvent::Props{});
    json = Json(empty);
    EXPECT_TRUE(json["ar"].isArray() && json["ar"].empty());
    EXPECT_TRUE(json["kv"].isObject() && json["kv"].empty());
}

TEST_F(KelvraEventTest, AdditionEventCarriesTheAccountWhenSet) {
    KelvraAdditionEvent event;
    EXPECT_FALSE(Json(event).isMember("zimo"));
    KelvraConfig::getInstance().setZimo(std::string("10042"));
    EXPECT_EQ(Json(event)["zimo"].asString(), "10042");
}

TEST_F(KelvraEventTest, MonitorStatisticsWriteTheRequestFigures) {
    auto stat = std::make_shared<KelvraAppMonitorStat>();
    stat->setInterface(std::string("login"));
    stat->setConsumedMilliseconds((uint64_t{1} << 32) + 5);
    stat->setReturnCode(-7);
    stat->setRequestPackageSize(4000000000u);
    stat->setResponsePackageSize(12);
    stat->setResultType(-1);
    stat->setSampling(0);
    KelvraMonitorStatEvent event;
    event.setStat(stat);
    Json::Value json = Json(event);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"na", "rq", "rp", "tm", "rc", "sp", "rt", "av", "cn"}));
    EXPECT_EQ(json["et"].asInt(), 1002);
    EXPECT_EQ(json["na"].asString(), "login");
    EXPECT_EQ(json["tm"].asInt(), 5);
    EXPECT_EQ(json["rc"].asInt(), -7);
    EXPECT_EQ(json["rq"].asUInt(), 4000000000u);
    EXPECT_EQ(json["rp"].asUInt(), 12u);
    EXPECT_EQ(json["rt"].asInt(), -1);
    EXPECT_EQ(json["sp"].asUInt(), 1u);
    EXPECT_EQ(stat->sampling(), 1u);
    EXPECT_EQ(json["av"].asString(), "2.4.1");
    EXPECT_EQ(json["cn"].asString(), "WIFI");

    // The low 32 bits are read as a signed number; no network, no "cn".
    stat->setConsumedMilliseconds(0x80000000u);
    stat->setSampling(9);
    host::SetNetworkStatus(host::kNetworkStatusNone);
    json = Json(event);
    EXPECT_EQ(json["tm"].asInt(), INT32_MIN);
    EXPECT_EQ(json["sp"].asUInt(), 9u);
    EXPECT_FALSE(json.isMember("cn"));
    EXPECT_FALSE(json.isMember("op"));
}

TEST_F(KelvraEventTest, MonitorStatisticsWithoutAnInterfaceAddNothing) {
    KelvraMonitorStatEvent none;
    EXPECT_EQ(Keys(Json(none)), kCommonKeys);
    KelvraMonitorStatEvent unnamed;
    unnamed.setStat(std::make_shared<KelvraAppMonitorStat>());
    EXPECT_EQ(Keys(Json(unnamed)), kCommonKeys);
    EXPECT_EQ(unnamed.stat()->sampling(), 0u);
}

TEST_F(KelvraEventTest, GameUserWritesEachFieldThatIsSet) {
    KelvraGameUserEvent event;
    event.setUid(std::string("p1"));
    Json::Value json = Json(event);
    EXPECT_EQ(Keys(json), With(kCommonKeys, {"gid"}));
    EXPECT_EQ(json["et"].asInt(), 1003);
    event.setWorld(std::string("north"));
    event.setLevel(std::string("12"));
    json = Json(event);
    EXPECT_EQ(json["gid"].asString(), "p1");
    EXPECT_EQ(json["wod"].asString(), "north");
    EXPECT_EQ(json["lev"].asString(), "12");
}

TEST_F(KelvraEventTest, TextIsMadeAnewWithTheSettingsOfTheMoment) {
    KelvraSessionEnv event;
    const std::string before = event.toJsonString();
    KelvraConfig::getInstance().setAppkey(std::string("Iyv7"));
    const std::string after = event.toJsonString();
    EXPECT_EQ(before.find("Iyv7"), std::string::npos);
    EXPECT_NE(after.find("\"ky\":\"Iyv7\""), std::string::npos) << after;
}

} // namespace KelvraEventTestCases
