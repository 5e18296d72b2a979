// When and how the platform's results reach the game: held until the next update, flushed by a
// result of another kind, logins only while one is awaited, the wait given up on return.

#include "TPlatformObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsInterface.h"
#include "BridgeEventLog.h"
#include "BridgeSettle.h"
#include "HostRunLoop.h"
#include "HostUserDefaults.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"

namespace TPlatformObserverTestCases {

namespace {

using HalvornGame::TPlatformObserver;
using HalvornGame::TPlatformUtil;

// One step of a case: arm a login wait, a result from the wrapper, the return to the front, or a
// frame's update (written "|" in the expected events).
struct Step {
    enum Op { Arm, Login, Share, Wakeup, Kill, Update } op;
    // The platform for Arm and Wakeup, the result flag for Login and Share; Kill and Update do not
    // read it.
    int32_t value = 0;
    // Read by Wakeup only. The pointer is not owned, so its text must live until Run has returned.
    const char* text = "";
};

// In expected, what stands before a "|" was delivered by the steps ahead of that update, and what
// follows it came from the update itself or from later steps.
struct DeliveryCase {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
};

// Found by GoogleTest through the argument's namespace, so it must stay beside DeliveryCase; a
// failure then shows the case's name.
void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.name;
}

// Drives the observer of the process-wide bridge with scripted steps. The bridge outlives each
// test, so a wait or a held result left behind would leak into the next one if TearDown did not
// settle it.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { host::ResetUserDefaultsForTesting(); }
    void TearDown() override {
        // Comes before the resets, because delivering a held result can itself write state. The
        // event log is still alive here, as members are destroyed after TearDown.
        bridgetest::Settle();
        host::ClearRunLoop();
        host::ResetUserDefaultsForTesting();
    }

    // Runs the steps; the events heard, "|" for each update.
    std::string Run(const std::vector<Step>& steps) {
        std::string heard;
        auto note = [&heard](const std::string& what) { heard += heard.empty() ? what : " " + what; };
        // Index of the first line not yet noted, so each collect adds only new events. It starts
        // at 0 in every Run while the log is cleared only by its constructor: a second Run in one
        // test returns the first one's events again.
        size_t seen = 0;
        auto collect = [&] {
            for (; seen < bridgetest::BridgeEventLog::Lines().size(); ++seen) {
                note(bridgetest::BridgeEventLog::Lines()[seen]);
            }
        };
        for (const Step& step : steps) {
            switch (step.op) {
                case Step::Arm:
                    observer->WaitLoginBack(step.value);
                    break;
                case Step::Login: {
                    LoginRet login;
                    login.flag = step.value;
                    // The same for every case, even when Ostrell was armed: the observer checks
                    // only that some login is awaited, not that the platforms match.
                    login.platform = TPlatformUtil::kPlatformZimo;
                    observer->OnLoginNotify(login);
                    break;
                }
                case Step::Share: {
                    ShareRet share;
                    share.platform = TPlatformUtil::kPlatformZimo;
                    share.flag = step.value;
                    observer->OnShareNotify(share);
                    break;
                }
                case Step::Wakeup: {
                    WakeupRet wakeup;
                    wakeup.platform = step.value;
                    wakeup.messageExt = step.text;
                    observer->OnWakeupNotify(wakeup);
                    break;
                }
                case Step::Kill:
                    observer->KillWait();
                    break;
                case Step::Update:
                    // Events sent from inside the earlier callbacks are noted before the bar.
                    // Those of the update itself are left for the next collect, which puts them
                    // after it.
                    collect();
                    TPlatformUtil::GetIns()->Update(0.016f);
                    note("|");
                    break;
            }
        }
        // Picks up what the last update delivered, since no further step would collect it.
        collect();
        return heard;
    }

    testsupport::FileSandbox sandbox;
    bridgetest::BridgeEventLog events;
    // Belongs to the bridge, which is never destroyed, so the pointer holds for the whole test.
    TPlatformObserver* observer = TPlatformUtil::GetIns()->GetObserver();
};

class DeliveryTest : public BridgeTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, EventsReachTheGameInThisOrder) {
    EXPECT_EQ(Run(GetParam().steps), GetParam().expected);
}

using S = Step;
// In "two shares in one frame" the second result replaces the first, as both are of one kind, and
// only 213 is heard. In "two logins, one wait" the first answer ends the wait and the second is
// dropped, so 1002 remains. In "a late answer after giving up" the success finds no wait, hence
// nothing after the last bar. In "an answer before the return" the wait is already over, so Kill
// adds no failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryTest,
    ::testing::Values(
        DeliveryCase{"nothing", {{S::Update}}, "|"},
        DeliveryCase{
            "a share waits for the update", {{S::Share, 1003}, {S::Update}, {S::Update}}, "| 214:1003 |"},
        // The login goes out inside the share's callback, the share at the update.
        DeliveryCase{"login and share in one frame",
                     {{S::Arm, 2}, {S::Login, 1002}, {S::Share, 0}, {S::Update}},
                     "212:1002 | 213"},
        DeliveryCase{"two shares in one frame", {{S::Share, 1003}, {S::Share, 0}, {S::Update}}, "| 213"},
        DeliveryCase{"a wake-up, then a login",
                     {{S::Wakeup, 1, "msg"}, {S::Arm, 1}, {S::Login, 2003}, {S::Update}},
                     "350:msg | 212:2003"},
        DeliveryCase{"an unarmed login", {{S::Login, 0}, {S::Update}}, "|"},
        DeliveryCase{"two logins, one wait",
                     {{S::Arm, 2}, {S::Login, 1002}, {S::Login, 1003}, {S::Update}},
                     "| 212:1002"},
        DeliveryCase{"given up awaiting Ostrell", {{S::Arm, 1}, {S::Kill}, {S::Update}}, "| 212:2002"},
        DeliveryCase{"given up awaiting Zimo", {{S::Arm, 2}, {S::Kill}, {S::Update}}, "| 212:1001"},
        DeliveryCase{"a late answer after giving up",
                     {{S::Arm, 2}, {S::Kill}, {S::Update}, {S::Login, 0}, {S::Update}},
                     "| 212:1001 |"},
        DeliveryCase{"an answer before the return",
                     {{S::Arm, 2}, {S::Login, 1002}, {S::Kill}, {S::Update}},
                     "| 212:1002"},
        DeliveryCase{"giving up with no wait", {{S::Kill}, {S::Update}}, "|"},
        DeliveryCase{"a wake-up",
                     {{S::Wakeup, 1, "nuboOstrellGameRecommend"}, {S::Update}},
                     "| 350:nuboOstrellGameRecommend"}));

TEST_F(BridgeTest, AGivenUpWaitSaysSo) {
    // Kill feeds a failed LoginRet through OnLoginNotify, which also clears the awaited platform;
    // the update then delivers its description to the log.
    Run({{S::Arm, 2}, {S::Kill}, {S::Update}});
    EXPECT_EQ(bridgetest::BridgeEventLog::LastLoginDesc(), "TPlatform Protect: No Callback from Sdk!");
    EXPECT_EQ(observer->GetAwaitedPlatform(), TPlatformUtil::kPlatformNone);
}

TEST_F(BridgeTest, AWakeupIsReportedAtOnceUnderItsText) {
    // A Zimo wake-up has no text: its report has an empty name.
    for (const std::string text : {"nuboOstrellGameRecommend", ""}) {
        // Clears the calls of the previous round, which would otherwise break the count of one
        // below.
        AnalyticsInterface::ResetForTesting();
        Run({{S::Wakeup, 1, text.c_str()}, {S::Update}});
        std::vector<AnalyticsInterface::Call> events;
        for (const AnalyticsInterface::Call& call : AnalyticsInterface::CallsForTesting()) {
            // Both kinds of report are gathered, so one sent by the wrong operation, or sent
            // twice, fails the checks instead of being overlooked.
            if (call.operation == "onDirectUserAction" || call.operation == "onUserAction") {
                events.push_back(call);
            }
        }
        // An assertion rather than an expectation, because the lines below index the first
        // element.
        ASSERT_EQ(events.size(), 1u) << text;
        EXPECT_EQ(events[0].operation, "onDirectUserAction");
        EXPECT_EQ(events[0].text, text);
        EXPECT_EQ(events[0].params, (AnalyticsInterface::Params{{"evtBody", text}}));
    }
    AnalyticsInterface::ResetForTesting();
}

TEST_F(BridgeTest, AWakeupNamesItsPlatformAndClearsWithTheNextLogin) {
    // The update is needed: the bridge learns the wake-up's platform on delivery, not when the
    // result arrives.
    Run({{S::Wakeup, TPlatformUtil::kPlatformOstrell, "x"}, {S::Update}});
    EXPECT_EQ(TPlatformUtil::GetIns()->GetWakeupPlatform(), TPlatformUtil::kPlatformOstrell);
    TPlatformUtil::GetIns()->LoginPlatform(7); // no such platform: nothing is asked of an app
    EXPECT_EQ(TPlatformUtil::GetIns()->GetWakeupPlatform(), TPlatformUtil::kPlatformNone);
    // No answer came, so the wait stays armed for 7 until Settle gives it up in TearDown.
    EXPECT_EQ(observer->GetAwaitedPlatform(), 7);
}

} // namespace

} // namespace TPlatformObserverTestCases
