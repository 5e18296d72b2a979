// The login state the bridge keeps: the slots a platform login fills, the token types the slots
// go back to the wrapper as, logout, and the channel from the bundle.

#include "TPlatformUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BridgeEventLog.h"
#include "HostBundleInfo.h"
#include "HostRunLoop.h"
#include "HostUserDefaults.h"
#include "NuboAuthRecord.h"
#include "TPlatformObserver.h"
#include "TestSupport.h"

namespace TPlatformUtilTestCases {

namespace {

using namespace HalvornGame;

// Builds a token as the wrapper reports it. The bridge's own slot type is TPlatformUtil::Token,
// which the tests qualify wherever they mean it.
TokenRet Token(int32_t type, const std::string& value) {
    TokenRet token;
    token.type = type;
    token.value = value;
    return token;
}

// The five slots' values.
std::vector<std::string> Slots() {
    std::vector<std::string> values;
    // The values are taken in array order, so an index in the result is the slot number the tests
    // compare by.
    for (const TPlatformUtil::Token& token : TPlatformUtil::GetIns()->mTokens) {
        values.push_back(token.value);
    }
    return values;
}

// The saved record's tokens as "type=value".
std::vector<std::string> RecordTokens() {
    LoginRet record;
    NuboAuthRecord::LoadLoginRecord(record);
    std::vector<std::string> tokens;
    for (const TokenRet& token : record.token) {
        tokens.push_back(std::to_string(token.type) + "=" + token.value);
    }
    return tokens;
}

// The bridge is one instance shared by every test in the process, so the login state is cleared
// both before and after each test. The members below are built before SetUp and destroyed after
// TearDown, so both resets run while they exist.
class TPlatformUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::ResetUserDefaultsForTesting();
        Reset();
    }
    void TearDown() override {
        Reset();
        host::ClearRunLoop();
        host::ResetUserDefaultsForTesting();
    }
    static void Reset() {
        TPlatformUtil* bridge = TPlatformUtil::GetIns();
        // The observer's wait is ended and polled before the logout. Should the poll still hand a
        // login to the bridge, the logout that follows wipes it; in the other order it could leak
        // into the next test.
        bridge->GetObserver()->KillWait();
        bridge->GetObserver()->OnDataPolling();
        bridge->LogoutPlatform();
    }

    // A login the wrapper answered with result: delivered at the next update.
    static void Answer(LoginRet result) {
        TPlatformObserver* observer = TPlatformUtil::GetIns()->GetObserver();
        // The wait is opened for the platform the result itself carries, so the notification that
        // follows answers a login that is pending.
        observer->WaitLoginBack(result.platform);
        observer->OnLoginNotify(result);
        TPlatformUtil::GetIns()->Update(0.016f);
    }

    testsupport::FileSandbox sandbox;
    bridgetest::BridgeEventLog events;
};

TEST_F(TPlatformUtilTest, AZimoLoginFillsTheZimoSlotsBeforeItsEvent) {
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    // Planted in slot 1, for which a Zimo login brings no token. The expected list has that slot
    // empty again, so a login must clear the slots it does not fill.
    bridge->mTokens[TTokenTypeOstrellCode].value = "stale";
    LoginRet zimo;
    zimo.platform = TPlatformUtil::kPlatformZimo;
    zimo.open_id = "A1";
    zimo.token = {Token(eNuboToken_ZimoAccess, "T"), Token(eNuboToken_ZimoPay, "P")};
    Answer(zimo);
    EXPECT_EQ(bridgetest::BridgeEventLog::Lines(), std::vector<std::string>{"211"});
    EXPECT_EQ(bridge->GetLoginPlatform(), TPlatformUtil::kPlatformZimo);
    EXPECT_EQ(bridge->GetOpenId(), "A1");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", "", "T", "P"}));
}

// The answer holds only a code, and slot 2, the Ostrell token's, must stay empty: the code is not
// copied there.
TEST_F(TPlatformUtilTest, AnOstrellLoginKeepsItsCodeInSlotOne) {
    LoginRet ostrell;
    ostrell.platform = TPlatformUtil::kPlatformOstrell;
    ostrell.token = {Token(eNuboToken_OstrellCode, "C")};
    Answer(ostrell);
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    EXPECT_EQ(bridge->GetLoginPlatform(), TPlatformUtil::kPlatformOstrell);
    EXPECT_EQ(bridge->GetOpenId(), "");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "C", "", "", ""}));
}

TEST_F(TPlatformUtilTest, EveryPlatformTokenTypeHasItsSlot) {
    LoginRet login;
    login.platform = TPlatformUtil::kPlatformZimo;
    // The types come out of order on purpose: 3 goes to slot 3, 5 to slot 2 and 4 to slot 1. The
    // slot follows from the token's type alone, since the Ostrell types 4 and 5 are placed even
    // though the login is a Zimo one. Type 3 lands in the slot the Zimo access token also uses.
    login.token = {Token(3, "three"), Token(5, "five"), Token(4, "four")};
    Answer(login);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "four", "five", "three", ""}));
}

// What a slot becomes at the wrapper shows in the saved record, which keeps only the types that
// suit its platform: 1 and 2 for Zimo, 5 for Ostrell.
struct SetTokenCase {
    const char* name;
    // The saved record's platform and the bridge's login platform are set apart, so that a case
    // can make them disagree.
    int32_t recordPlatform;
    int32_t loginPlatform;
    int32_t slot;
    // Empty when the record must drop the token.
    std::vector<std::string> recordTokens;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const SetTokenCase& c, std::ostream* os) {
    *os << c.name;
}

class SetTokenTest : public TPlatformUtilTest, public ::testing::WithParamInterface<SetTokenCase> {};

TEST_P(SetTokenTest, TheSlotTravelsAsItsPlatformType) {
    const SetTokenCase& c = GetParam();
    LoginRet record;
    record.platform = c.recordPlatform;
    // Saved without tokens, so whatever RecordTokens finds later was put there by SetToken.
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(record), 1);
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    // Written directly instead of through a login, which leaves the slots and the record alone and
    // allows a platform of 0.
    bridge->mLoginPlatform = c.loginPlatform;
    bridge->SetToken(c.slot, "v", 30);
    EXPECT_EQ(RecordTokens(), c.recordTokens);
    // The slot must take the value and expiry in every case, also where the record keeps nothing.
    EXPECT_EQ(bridge->mTokens[c.slot].value, "v");
    EXPECT_EQ(bridge->mTokens[c.slot].expiry, 30);
}

// The login platform picks the type and the record's platform then filters it. In the first case
// slot 3 under login 2 travels as type 1, which a Zimo record keeps, giving "1=v". In the last,
// slot 2 under login 1 travels as type 5, which a Zimo record drops.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetTokenTest,
    ::testing::Values(SetTokenCase{"Zimo access", 2, 2, TTokenTypeZimoAccess, {"1=v"}},
                      SetTokenCase{"Zimo pay", 2, 2, TTokenTypeZimoPay, {"2=v"}},
                      // Without a Zimo login, slot 3 is the type the record refuses.
                      SetTokenCase{"slot 3 without a Zimo login", 2, 0, TTokenTypeZimoAccess, {}},
                      SetTokenCase{"Ostrell token", 1, 1, TTokenTypeOstrellToken, {"5=v"}},
                      SetTokenCase{"Ostrell code is never kept", 1, 1, TTokenTypeOstrellCode, {}},
                      SetTokenCase{"Ostrell token on a Zimo record", 2, 1, TTokenTypeOstrellToken, {}}));

TEST_F(TPlatformUtilTest, SetTokenRefusesTypesOutsideTheSlots) {
    LoginRet record;
    record.platform = TPlatformUtil::kPlatformZimo;
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(record), 1);
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    // The values next to the valid range 0..4 on either side, and one far beyond it. A record was
    // saved first so that a refused type would also show if it got through to there.
    for (int32_t type : {-1, 5, 1000}) {
        bridge->SetToken(type, "v", 1);
    }
    EXPECT_EQ(Slots(), std::vector<std::string>(5, ""));
    EXPECT_TRUE(RecordTokens().empty());
}

TEST_F(TPlatformUtilTest, LogoutForgetsTheLoginAndItsRecord) {
    LoginRet zimo;
    zimo.platform = TPlatformUtil::kPlatformZimo;
    zimo.open_id = "A1";
    zimo.token = {Token(eNuboToken_ZimoAccess, "T"), Token(eNuboToken_ZimoPay, "P")};
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(zimo), 1);
    Answer(zimo);
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    // Slot 0 gets no token from this login. Giving it an expiry shows that the logout resets all
    // five slots, and the expiry as well as the value.
    bridge->mTokens[TTokenTypeNone].expiry = 5;
    bridge->LogoutPlatform();
    EXPECT_EQ(bridge->GetLoginPlatform(), TPlatformUtil::kPlatformNone);
    EXPECT_EQ(bridge->GetOpenId(), "");
    for (const TPlatformUtil::Token& token : bridge->mTokens) {
        EXPECT_EQ(token.value, "");
        EXPECT_EQ(token.expiry, 0);
    }
    LoginRet record;
    EXPECT_EQ(bridge->GetPlatformRecord(record), TPlatformUtil::kPlatformNone);
}

// The command line's server login: a saved Zimo login in memory that a Zimo login answers from,
// with its open id and no tokens, until the logout; no file is written.
TEST_F(TPlatformUtilTest, TheLaunchRecordAnswersAZimoLoginUntilTheLogout) {
    TPlatformUtil* bridge = TPlatformUtil::GetIns();
    bridge->SetLaunchRecord("tester");
    LoginRet record;
    EXPECT_EQ(bridge->GetPlatformRecord(record), TPlatformUtil::kPlatformZimo);
    EXPECT_EQ(record.open_id, "tester");
    EXPECT_TRUE(record.token.empty());
    // No result is handed to the observer here, unlike in Answer: the launch record supplies it,
    // and the update then raises the same "211" as a login the wrapper answered.
    bridge->LoginPlatform(TPlatformUtil::kPlatformZimo);
    bridge->Update(0.016f);
    EXPECT_EQ(bridgetest::BridgeEventLog::Lines(), std::vector<std::string>{"211"});
    EXPECT_EQ(bridge->GetLoginPlatform(), TPlatformUtil::kPlatformZimo);
    EXPECT_EQ(bridge->GetOpenId(), "tester");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", "", "", ""}));
    LoginRet saved;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(saved), TPlatformUtil::kPlatformNone);
    bridge->LogoutPlatform();
    EXPECT_EQ(bridge->GetPlatformRecord(record), TPlatformUtil::kPlatformNone);
}

TEST_F(TPlatformUtilTest, FeedbackTellsTheCallerHowItFared) {
    // Without a login record nothing is sent, and the feedback page must hear so.
    std::optional<NuboFeedbackResult> heard;
    TPlatformUtil::GetIns()->SendFeedback("Halvorn", "a question",
                                          [&heard](const NuboFeedbackResult& result) { heard = result; });
    // Runs a queued callback while heard, which the lambda holds by reference, is still in scope.
    host::RunDueTasks();
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->kind, NuboFeedbackResult::kNoRecord);
}

struct ChannelCase {
    const char* text;
    int32_t channel;
};

// Built on the plain parameter fixture, because the channel is read from the bundle and needs no
// login state.
class ChannelTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelTest, LeadingDigitsOfTheBundlesChannel) {
    testsupport::TempDir dir;
    const std::string plist = dir.Write(
        "Info.plist", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CHANNEL_SKERRIT</key><string>") +
                          GetParam().text + "</string></dict></plist>\n");
    host::SetBundleInfoPathForTesting(plist);
    EXPECT_EQ(TPlatformUtil::GetIns()->GetChannelID(), GetParam().channel);
    // A failed EXPECT does not leave the test, so this runs either way and the path into dir does
    // not outlive it.
    host::SetBundleInfoPathForTesting("");
}

// Reading stops at the first character that is no digit, so "77abc" gives 77 and "abc" gives 0. A
// number too large for int32_t is held at 2147483647 and does not wrap.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelTest,
                         ::testing::Values(ChannelCase{"10001", 10001}, ChannelCase{"77abc", 77},
                                           ChannelCase{"abc", 0}, ChannelCase{"", 9528},
                                           ChannelCase{"99999999999", 2147483647}));

} // namespace

} // namespace TPlatformUtilTestCases
