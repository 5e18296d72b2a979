#include <gtest/gtest.h>
#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KelvraDataConfig.h"
#include "KelvraEventTestSupport.h"
#include "TestSupport.h"

namespace KelvraConfigTestCases {

using kelvraevents::KelvraEventFixture;

Json::Value Parse(const std::string& text) {
    std::optional<Json::Value> value = kelvra::ReadJson(text, nullptr);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Json::Value());
}

// The store's config table (one row per type) and the errors reported, across "launches".
struct ConfigTable {
    std::map<uint32_t, KelvraDataConfig> rows;
    std::vector<std::string> errors;
    int stores = 0;

    KelvraDataConfigHolder::Services Services() {
        KelvraDataConfigHolder::Services services;
        services.loadConfig = [this](const std::function<void(const KelvraDataConfig&)>& each) {
            for (const auto& [type, row] : rows) {
                each(row);
            }
        };
        services.storeConfig = [this](std::shared_ptr<const KelvraDataConfig> config) {
            rows[config->type()] = *config;
            ++stores;
        };
        services.trackError = [this](const std::string& text) { errors.push_back(text); };
        return services;
    }
};

class KelvraConfigTest : public KelvraEventFixture {
protected:
    // A launch: fresh settings and a holder made over the table, as the facade's queue does.
    KelvraDataConfigHolder& Launch() {
        KelvraConfig::getInstance().ResetForTesting();
        KelvraDataConfigHolder::ResetForTesting();
        KelvraDataConfigHolder::setServices(mTable.Services());
        bool ran = false;
        KelvraDataConfigHolder* holder = KelvraDataConfigHolder::initSingleton([&ran] { ran = true; });
        EXPECT_TRUE(ran);
        return *holder;
    }
    // An answer carrying one configuration of type with content c and version v.
    static Json::Value Answer(uint32_t type, const std::string& content, uint32_t version) {
        return Parse(R"({"cfg":{")" + std::to_string(type) + R"(":{"c":)" + content +
                     R"(,"v":)" + std::to_string(version) + R"(,"m":"d41d8cd98f00b204e9800998ecf8427e"}}})");
    }

    ConfigTable mTable;
    testsupport::LogCapture mLog;
};

TEST_F(KelvraConfigTest, DefaultsAreThoseOfAFreshProcess) {
    const KelvraConfig& config = KelvraConfig::getInstance();
    EXPECT_FALSE(config.debugEnable());
    EXPECT_FALSE(config.zimo());
    EXPECT_EQ(config.sessionTimeoutSecs(), 30u);
    EXPECT_FALSE(config.appkey());
    EXPECT_TRUE(config.statEnable());
    EXPECT_TRUE(config.autoExceptionCaught());
    EXPECT_EQ(config.maxReportEventLength(), 4096u);
    EXPECT_EQ(config.maxLoadEventCount(), 30u);
    EXPECT_EQ(config.maxParallelTimingEvents(), 1024u);
    EXPECT_EQ(config.minBatchReportCount(), 30u);
    EXPECT_TRUE(config.smartReporting());
    EXPECT_EQ(config.channel(), std::optional<std::string>("appstore"));
    EXPECT_EQ(config.reportStrategy(), 3);
    EXPECT_EQ(config.maxSendRetryCount(), 3u);
    EXPECT_FALSE(config.statReportURL());
    EXPECT_EQ(config.maxStoreEventCount(), 1024u);
    EXPECT_EQ(config.maxSessionStatReportCount(), -1);
    EXPECT_EQ(config.sendPeriodMinutes(), 1440u);
}

TEST_F(KelvraConfigTest, ReportStrategyIsTakenOnlyWithinTheKnownOnes) {
    struct Case {
        const char* rs;
        int32_t strategy;
        bool logged;
    };
    const Case cases[] = {
        {"1", 1, false},
        {"7", 7, false},
        {"5.9", 5, false},
        {"0", 3, false},
        {"-2", 3, false},
        {"\"1\"", 3, false},
        {"true", 3, false},
        {"null", 3, false},
        {"9", 3, true},
        {"8", 3, true},
        {"4294967297", 3, false},
        {"1e300", 3, false},
        {"2.2e23", 3, false},
        {"-2.2e23", 3, false},
        {"9223372036854775808", 3, false},
        {"18446744073709551615", 3, false},
        {"-0.5", 3, false},
        {"2147483648", 3, false},
    };
    uint32_t version = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rs);
        mTable = ConfigTable();
        KelvraDataConfigHolder& holder = Launch();
        testsupport::LogCapture log;
        holder.updateOnlineConfig(Answer(1, std::string(R"({"rs":)") + c.rs + "}", ++version));
        EXPECT_EQ(KelvraConfig::getInstance().reportStrategy(), c.strategy);
        EXPECT_EQ(log.Contains("Ignored report strategy"), c.logged);
        EXPECT_TRUE(KelvraConfig::getInstance().statEnable());
        EXPECT_TRUE(mTable.errors.empty());
    }
}

TEST_F(KelvraConfigTest, HibernationSwitchesTheClientOffNowAndAtEveryLaterStart) {
    struct Case {
        const char* until;
        bool off;
    };
    const Case cases[] = {
        {"\"1.1.0\"", true},  {"\"2.0\"", true},   {"\"1.10\"", true}, {"\"1.0.9\"", false},
        {"\"1.1\"", false},   {"\"0.9.9\"", false}, {"2", false},       {"\"\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        mTable = ConfigTable();
        Launch().updateOnlineConfig(Answer(1, std::string(R"({"__HIBERNATE__":)") + c.until + "}", 1));
        EXPECT_EQ(KelvraConfig::getInstance().statEnable(), !c.off);
        ASSERT_EQ(mTable.rows.count(1), 1u);

        Launch();
        EXPECT_EQ(KelvraConfig::getInstance().statEnable(), !c.off) << "after a restart";
        ASSERT_NE(KelvraDataConfigHolder::getInstance()->getConfig(1), nullptr);
        EXPECT_EQ(KelvraDataConfigHolder::getInstance()->getConfig(1)->version(), 1u);
    }
}

TEST_F(KelvraConfigTest, AServerStrategySurvivesARestart) {
    Launch().updateOnlineConfig(Answer(1, R"({"rs":1})", 4));
    EXPECT_EQ(KelvraConfig::getInstance().reportStrategy(), 1);
    Launch();
    EXPECT_EQ(KelvraConfig::getInstance().reportStrategy(), 1);
}

TEST_F(KelvraConfigTest, OnlyAHigherVersionReplacesTheHeldOne) {
    KelvraDataConfigHolder& holder = Launch();
    holder.updateOnlineConfig(Answer(2, R"({"speed":"fast","mode":1})", 5));
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("speed", "none").asString(), "fast");
    EXPECT_EQ(mTable.stores, 1);

    holder.updateOnlineConfig(Answer(2, R"({"speed":"slow"})", 5));
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("speed", "none").asString(), "fast");
    EXPECT_EQ(mTable.stores, 1);
    holder.updateOnlineConfig(Answer(2, R"({"speed":"slow"})", 4));
    EXPECT_EQ(holder.getConfig(2)->version(), 5u);

    holder.updateOnlineConfig(Answer(2, R"({"speed":"slow"})", 6));
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("speed", "none").asString(), "slow");
    // The new properties replace the old ones entirely.
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("mode", 7).asInt(), 7);
    EXPECT_EQ(holder.getConfig(2)->version(), 6u);
    EXPECT_EQ(mTable.stores, 2);
    EXPECT_EQ(mTable.rows[2].version(), 6u);
    EXPECT_EQ(Parse(mTable.rows[2].content()), Parse(R"({"speed":"slow"})"));
    EXPECT_EQ(mTable.rows[2].md5(), "d41d8cd98f00b204e9800998ecf8427e");

    // Each type keeps its own version; the session event reports both.
    holder.updateOnlineConfig(Answer(1, R"({})", 2));
    Json::Value dict(Json::objectValue);
    holder.encode(dict);
    EXPECT_EQ(kelvra::WriteJson(dict), R"({"cfg":{"1":{"v":2},"2":{"v":6}}})");
}

TEST_F(KelvraConfigTest, PropertiesAreTheDefaultBeforeTheHolderExists) {
    EXPECT_EQ(KelvraDataConfigHolder::getInstance(), nullptr);
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("speed", "none").asString(), "none");
    Launch();
    EXPECT_EQ(KelvraConfig::getInstance().getCustomProperty("speed", "none").asString(), "none");
    EXPECT_TRUE(KelvraDataConfigHolder::getInstance()->getAppProperty("speed").isNull());
}

TEST_F(KelvraConfigTest, RefusedContentIsReportedAndNeitherAppliedNorStored) {
    // A stored row whose content is not an object (written by an older client, or damaged).
    KelvraDataConfig damaged;
    damaged.setType(1);
    damaged.setVersion(3);
    damaged.setContent("[1,2]");
    mTable.rows[1] = damaged;
    KelvraDataConfig broken;
    broken.setType(2);
    broken.setVersion(3);
    broken.setContent("{\"a\":");
    mTable.rows[2] = broken;

    KelvraDataConfigHolder& holder = Launch();
    ASSERT_EQ(mTable.errors.size(), 2u);
    EXPECT_EQ(mTable.errors[0], "Not NSDictionary for decoded response config object:array");
    EXPECT_EQ(mTable.errors[1].rfind("Decode response config JSON error :", 0), 0u) << mTable.errors[1];
    EXPECT_EQ(holder.getConfig(1), nullptr);
    EXPECT_EQ(holder.getConfig(2), nullptr);

    KelvraDataConfig refused;
    refused.setType(1);
    refused.setVersion(9);
    refused.setContent("\"rs\"");
    EXPECT_FALSE(holder.setConfig(refused));
    EXPECT_EQ(mTable.errors.size(), 3u);
    EXPECT_EQ(mTable.stores, 0);
}

TEST_F(KelvraConfigTest, MalformedAnswersAreIgnored) {
    const char* answers[] = {
        R"({"cfg":"1"})",
        R"({"cfg":5})",
        R"({"cfg":[{"c":{"rs":1},"v":1,"m":""}]})",
        R"({"cfg":{"1":"x","2":7}})",
        R"({"cfg":{"1":{"c":{"rs":1},"v":1}}})",
        R"({"cfg":{"1":{"c":{"rs":1},"m":""}}})",
        R"({"cfg":{"1":{"c":"{\"rs\":1}","v":1,"m":""}}})",
        R"({"cfg":{"1":{"c":{"rs":1},"v":"1","m":""}}})",
        R"({"cfg":{"1":{"c":{"rs":1},"v":1,"m":5}}})",
        R"({"cfg":{"1":{"c":{"rs":1},"v":0,"m":""}}})",
        R"({"config":{"1":{"c":{"rs":1},"v":1,"m":""}}})",
        R"([1])",
        R"(null)",
    };
    KelvraDataConfigHolder& holder = Launch();
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        holder.updateOnlineConfig(Parse(answer));
        EXPECT_EQ(KelvraConfig::getInstance().reportStrategy(), 3);
        EXPECT_EQ(holder.getConfig(1), nullptr);
        EXPECT_EQ(mTable.stores, 0);
    }
    EXPECT_TRUE(mLog.Contains("[ERROR]Failed to decode config for"));
    EXPECT_TRUE(mLog.Contains("Not NSDictionary for decoded config content:string"));
    EXPECT_TRUE(mLog.Contains("Not NSDictionary for decoded config version:string"));
    EXPECT_TRUE(mLog.Contains("Not NSDictionary for decoded config md5:number"));
}

TEST_F(KelvraConfigTest, AVersionOutsideEvery64BitIntegerReadsAsZero) {
    const struct {
        const char* v;
        uint32_t version;
    } cases[] = {
        {"2.2e23", 0u},
        {"-2.2e23", 0u},
        {"1e300", 0u},
        {"4294967301.7", 5u},
        {"-1", 4294967295u},
        {"-0.5", 0u},
        {"1e-300", 0u},
        {"18446744073709551615", 4294967295u},
        {"-9223372036854775808", 0u},
    };
    for (const auto& c : cases) {
        KelvraDataConfig config;
        ASSERT_TRUE(config.decode(Parse(std::string(R"({"c":{},"m":"ab","v":)") + c.v + "}"))) << c.v;
        EXPECT_EQ(config.version(), c.version) << c.v;
    }
}

TEST_F(KelvraConfigTest, DecodeTakesContentVersionAndDigest) {
    KelvraDataConfig config;
    ASSERT_TRUE(config.decode(Parse(R"({"c":{"b":[1,"x"],"a":null},"v":4294967301,"m":"ab"})")));
    EXPECT_EQ(Parse(config.content()), Parse(R"({"a":null,"b":[1,"x"]})"));
    // The version is an unsigned 32-bit number: the low 32 bits of a larger one.
    EXPECT_EQ(config.version(), 5u);
    EXPECT_EQ(config.md5(), "ab");
    EXPECT_FALSE(config.decode(Json::Value()));

    Json::Value dict(Json::objectValue);
    config.encodeWithNoContent(dict);
    EXPECT_EQ(kelvra::WriteJson(dict), R"({"v":5})");
}

TEST_F(KelvraConfigTest, HolderIsMadeOnceAndLaterBlocksAreIgnored) {
    KelvraDataConfigHolder* first = &Launch();
    int calls = 0;
    EXPECT_EQ(KelvraDataConfigHolder::initSingleton([&calls] { ++calls; }), first);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(KelvraDataConfigHolder::getInstance(), first);
    EXPECT_EQ(first->getConfig(3), nullptr);
}

} // namespace KelvraConfigTestCases
