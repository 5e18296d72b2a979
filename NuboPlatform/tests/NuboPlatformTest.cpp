#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AnalyticsInterface.h"
#include "HostURLRegistry.h"
#include "HostUserDefaults.h"
#include "Kelvra.h"
#include "KelvraConfig.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "NuboAuthRecord.h"
#include "NuboPlatform.h"
#include "NuboTestSupport.h"
#include "TestSupport.h"

namespace NuboPlatformTestCases {

using nubotest::Record;
using nubotest::Token;

class NuboPlatformTest : public nubotest::NuboFixture {
protected:
    static std::vector<AnalyticsInterface::Call> Analytics(const std::string& operation) {
        std::vector<AnalyticsInterface::Call> found;
        for (const AnalyticsInterface::Call& call : AnalyticsInterface::CallsForTesting()) {
            if (call.operation == operation) {
                found.push_back(call);
            }
        }
        return found;
    }
};

struct LoginTypeCase {
    int32_t recordPlatform; // 0: no record
    const char* loginType;  // null: no entry
};

TEST_F(NuboPlatformTest, ReportEventsNameTheSavedLogin) {
    const std::vector<LoginTypeCase> cases = {{0, "None"}, {2, "Zimo"}, {1, "Ostrell"}, {7, nullptr}};
    for (const LoginTypeCase& c : cases) {
        SCOPED_TRACE(c.recordPlatform);
        AnalyticsInterface::ResetForTesting();
        ForgetKelvraEvents();
        NuboAuthRecord::DeleteLoginRecord();
        if (c.recordPlatform != 0) {
            ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(c.recordPlatform, "A1")), 1);
        }
        mPlatform->NuboReportEvent("evt", "body", true);
        const auto direct = Analytics("onDirectUserAction");
        ASSERT_EQ(direct.size(), 1u);
        EXPECT_EQ(direct[0].text, "evt");
        EXPECT_EQ(direct[0].params, (AnalyticsInterface::Params{{"evtBody", "body"}}));
        const auto tracked = KelvraEvents<KelvraCustomEvent>();
        ASSERT_EQ(tracked.size(), 1u);
        Kelvra::Props expected{{"evtBody", "body"}};
        if (c.loginType != nullptr) {
            expected["loginType"] = c.loginType;
        }
        EXPECT_EQ(tracked[0]->eventID(), "evt");
        EXPECT_EQ(tracked[0]->kvs(), expected);
    }
    mPlatform->NuboReportEvent("buffered", "b", false);
    EXPECT_EQ(Analytics("onUserAction").size(), 1u);
}

TEST_F(NuboPlatformTest, ChannelIdFallsBackTo9528) {
    EXPECT_EQ(mPlatform->NuboGetChannelId(), "10001");
    SetInfo({{"CHANNEL_SKERRIT", ""}});
    EXPECT_EQ(mPlatform->NuboGetChannelId(), "9528");
    SetInfo({});
    EXPECT_EQ(mPlatform->NuboGetChannelId(), "9528");
}

TEST_F(NuboPlatformTest, LaunchEventFollowsEachOpenIdByFiveSeconds) {
    mPlatform->NuboSetOpenID(nullptr);
    mPlatform->NuboSetOpenID("first");
    RunUntil(2.0);
    mPlatform->NuboSetOpenID("second");
    RunUntil(4.99);
    EXPECT_TRUE(Analytics("onDirectUserAction").empty());
    RunUntil(5.0);
    auto launches = Analytics("onDirectUserAction");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].text, "vesk_applaunched");
    EXPECT_EQ(launches[0].params.at("A8"), "first");
    EXPECT_EQ(launches[0].params.at("A19"), "WiFi");
    EXPECT_EQ(launches[0].params.at("A23"), "10001");
    EXPECT_EQ(launches[0].params.at("A24"), "0.1.0.0");
    RunUntil(6.99);
    EXPECT_EQ(Analytics("onDirectUserAction").size(), 1u);
    RunUntil(7.0);
    launches = Analytics("onDirectUserAction");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].params.at("A8"), "second");
    // Each account is reported in the addition event, forced by reportZimo.
    EXPECT_GE(KelvraEvents<KelvraAdditionEvent>().size(), 2u);
    EXPECT_EQ(KelvraConfig::getInstance().zimo(), "second");
}

TEST_F(NuboPlatformTest, OpenIdGoesToDefaultsAnalyticsAndTheRecord) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "old", {Token(1, "T")})), 1);
    mPlatform->NuboSetOpenID("new");
    EXPECT_EQ(host::UserDefaultString("current_openid"), "new");
    EXPECT_EQ(AnalyticsInterface::UserIdForTesting(), "new");
    LoginRet record;
    ASSERT_EQ(NuboAuthRecord::LoadLoginRecord(record), 2);
    EXPECT_EQ(record.open_id, "new");
    ASSERT_EQ(record.token.size(), 1u);
    EXPECT_EQ(record.token[0].value, "T");
}

struct SetTokenCase {
    const char* name;
    int32_t recordPlatform; // 0: no record
    int32_t type;
    std::vector<std::pair<int32_t, std::string>> tokensAfter; // type, value
};

TEST_F(NuboPlatformTest, SetTokenKeepsOnlyTheTypesOfTheRecordsPlatform) {
    const std::vector<SetTokenCase> cases = {
        {"Zimo access replaced in place", 2, 1, {{1, "new"}, {5, "old5"}}},
        {"Zimo pay appended", 2, 2, {{1, "old1"}, {5, "old5"}, {2, "new"}}},
        {"Zimo refuses 5", 2, 5, {{1, "old1"}, {5, "old5"}}},
        {"Ostrell token replaced in place", 1, 5, {{1, "old1"}, {5, "new"}}},
        {"Ostrell refuses its code", 1, 4, {{1, "old1"}, {5, "old5"}}},
        {"Ostrell refuses 1", 1, 1, {{1, "old1"}, {5, "old5"}}},
        {"another platform takes 5", 7, 5, {{1, "old1"}, {5, "new"}}},
        {"another platform refuses 3", 7, 3, {{1, "old1"}, {5, "old5"}}},
    };
    NuboInterfaceImpl shared;
    for (const SetTokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(
                      Record(c.recordPlatform, "A1", {Token(1, "old1"), Token(5, "old5")})),
                  1);
        shared.setToken("ignored", c.type, "new", 9);
        LoginRet record;
        NuboAuthRecord::Decode(mHome.Read("Documents/NuboSDKAuth.dat"), record);
        std::vector<std::pair<int32_t, std::string>> tokens;
        for (const TokenRet& token : record.token) {
            tokens.emplace_back(token.type, token.value);
            EXPECT_EQ(token.expiration, token.value == "new" ? 9 : 0);
        }
        EXPECT_EQ(tokens, c.tokensAfter);
    }
    NuboAuthRecord::DeleteLoginRecord();
    shared.setToken("ignored", 1, "new", 0);
    LoginRet none;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(none), 0);
}

TEST_F(NuboPlatformTest, SetTokenThroughTheFacadeReachesTheRecord) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(1, "")), 1);
    mPlatform->NuboSetToken("", 5, "server-token", 0);
    LoginRet record;
    ASSERT_EQ(NuboAuthRecord::LoadLoginRecord(record), 1);
    ASSERT_EQ(record.token.size(), 1u);
    EXPECT_EQ(record.token[0].type, 5);
    EXPECT_EQ(record.token[0].value, "server-token");
}

struct LoginCase {
    const char* name;
    int32_t recordPlatform; // 0: no record
    int32_t requested;
    size_t answeredFromRecord;
    std::vector<std::string> zimoCalls;
    std::vector<std::string> ostrellCalls;
};

TEST_F(NuboPlatformTest, LoginAnswersFromTheRecordOfTheSamePlatformOnly) {
    const std::string auth = "doAuth " + std::to_string(0x800084);
    const std::vector<LoginCase> cases = {
        {"Zimo record, Zimo login", 2, 2, 1, {}, {}},
        {"Zimo record, Ostrell login", 2, 1, 0, {}, {auth}},
        {"no record, Zimo login", 0, 2, 0, {auth}, {}},
        {"no record, no platform", 0, 0, 0, {}, {}},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        mObserver.logins.clear();
        mZimo->calls.clear();
        mOstrell->calls.clear();
        NuboAuthRecord::DeleteLoginRecord();
        if (c.recordPlatform != 0) {
            ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(c.recordPlatform, "A1", {Token(1, "T")})), 1);
        }
        mPlatform->NuboLogin(c.requested);
        ASSERT_EQ(mObserver.logins.size(), c.answeredFromRecord);
        if (c.answeredFromRecord != 0) {
            EXPECT_EQ(mObserver.logins[0].platform, c.recordPlatform);
            EXPECT_EQ(mObserver.logins[0].open_id, "A1");
            ASSERT_EQ(mObserver.logins[0].token.size(), 1u);
        }
        EXPECT_EQ(mZimo->calls, c.zimoCalls);
        EXPECT_EQ(mOstrell->calls, c.ostrellCalls);
    }
}

TEST_F(NuboPlatformTest, TheSavedLoginChoosesTheAdapterOverTheLastSelected) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    mPlatform->NuboLogin(1);
    EXPECT_EQ(NuboInterfaceImpl::GetLastSelectedPlatform(), 1);
    EXPECT_EQ(NuboInterfaceImpl::getLoginInstance(), mZimo);
    NuboAuthRecord::DeleteLoginRecord();
    EXPECT_EQ(NuboInterfaceImpl::getLoginInstance(), mOstrell);
}

TEST_F(NuboPlatformTest, AKeptZimoWakeUpIsDeliveredOnceTheObserverIsSet) {
    host::SetUserDefaultString("ShareCode", "X");
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(1, "")), 1);
    mPlatform->NuboSetObserver(&mObserver);
    EXPECT_TRUE(mObserver.wakeups.empty());
    EXPECT_EQ(host::UserDefaultString("ShareCode"), "X");

    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    mPlatform->NuboSetObserver(&mObserver);
    ASSERT_EQ(mObserver.wakeups.size(), 1u);
    EXPECT_EQ(mObserver.wakeups[0].flag, 0);
    EXPECT_EQ(mObserver.wakeups[0].platform, 2);
    EXPECT_EQ(mObserver.wakeups[0].open_id, "X");
    EXPECT_EQ(mObserver.wakeups[0].messageExt, "");
    EXPECT_EQ(host::UserDefaultString("ShareCode"), std::nullopt);
}

TEST_F(NuboPlatformTest, StartUpStartsTheSmallClientTwiceWithTheZimoKey) {
    host::SetUserDefaultString("current_openid", "player");
    mPlatform->NuboEnableCrashReport(true, false);
    EXPECT_FALSE(KelvraConfig::getInstance().autoExceptionCaught());
    mPlatform->NuboEnableCrashReport(true, true);
    EXPECT_EQ(KelvraConfig::getInstance().appkey(), "Ikz1000001|Ikz1000001");
    EXPECT_TRUE(KelvraConfig::getInstance().autoExceptionCaught());
    EXPECT_EQ(AnalyticsInterface::UserIdForTesting(), "player");

    KelvraConfig::getInstance().ResetForTesting();
    SetInfo({{"OstrellAppID", "ost2718281828"}});
    mPlatform->NuboEnableCrashReport(true, true);
    EXPECT_EQ(KelvraConfig::getInstance().appkey(), "Iyvost2718281828");
}

TEST_F(NuboPlatformTest, InstalledMeansTheAppsSchemeIsRegistered) {
    testsupport::TempDir registry;
    setenv("HALVORN_URL_REGISTRY", registry.Path().c_str(), 1);
    EXPECT_FALSE(mPlatform->NuboIsPlatformInstalled(2));
    {
        host::URLListener zimoApp;
        ASSERT_EQ(zimoApp.Listen({"mzimo"}), std::vector<std::string>{"mzimo"});
        EXPECT_TRUE(mPlatform->NuboIsPlatformInstalled(2));
        EXPECT_FALSE(mPlatform->NuboIsPlatformInstalled(1));
        EXPECT_FALSE(mPlatform->NuboIsPlatformInstalled(0));
    }
    unsetenv("HALVORN_URL_REGISTRY");
}

} // namespace NuboPlatformTestCases
