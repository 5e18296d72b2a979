#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostUserDefaults.h"
#include "NuboInterface.h"
#include "NuboTestSupport.h"
#include "TestSupport.h"

namespace NuboInterfaceTestCases {

class NuboInterfaceTest : public nubotest::NuboFixture {};

struct RouteCase {
    const char* url;
    int32_t platform; // the adapter that gets the URL
    const char* platformId;
};

TEST_F(NuboInterfaceTest, LaunchURLsGoToTheAppTheyCameFrom) {
    const std::vector<RouteCase> cases = {
        {"corvane1000001://zimo_m/login?state=S&openid=O", 2, "zimo_m"},
        {"ost2718281828://showmessage/?platformId=ostrell&openid=O", 1, "ostrell"},
        {"ost2718281828://oauth?code=C&state=S", 1, "desktop_m"},
        {"corvane1000001://x?from=ost2718281828", 2, "desktop_m"},
        // Routed by the scheme alone: a Zimo answer naming the other app goes to Zimo.
        {"corvane1000001://response_from_zimo?state=S&from=ostrell", 2, "ostrell"},
        {"OST2718281828://platformId=ostrell", 1, "ostrell"},
        {"ost2718281828x://oauth?code=C", 2, "desktop_m"},
        {"elsewhere://nothing", 2, "desktop_m"},
        {"", 2, "desktop_m"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.url);
        mZimo->calls.clear();
        mOstrell->calls.clear();
        EXPECT_TRUE(NuboInterface::HandleOpenURL(c.url));
        nubotest::RecordingAdapter* chosen = c.platform == 2 ? mZimo : mOstrell;
        nubotest::RecordingAdapter* other = c.platform == 2 ? mOstrell : mZimo;
        EXPECT_EQ(chosen->calls, std::vector<std::string>{std::string("url ") + c.url});
        EXPECT_TRUE(other->calls.empty());
        EXPECT_EQ(host::UserDefaultString("NUBO_PlatformId"), c.platformId);
        EXPECT_EQ(NuboInterfaceImpl::GetLastSelectedPlatform(), c.platform);
    }
}

TEST_F(NuboInterfaceTest, AnEmptyAppIdMatchesNoURL) {
    SetInfo({{"ZimoAppID", ""}, {"OstrellAppID", "ost2718281828"}});
    EXPECT_TRUE(NuboInterface::HandleOpenURL("ost2718281828://oauth?code=C&state=S"));
    EXPECT_EQ(mOstrell->calls.size(), 1u);
    EXPECT_TRUE(mZimo->calls.empty());
}

TEST_F(NuboInterfaceTest, TheAdaptersAnswerIsReturnedAndTheQueryStaysOutOfTheLog) {
    mZimo->claims = false;
    testsupport::LogCapture log;
    EXPECT_FALSE(
        NuboInterface::HandleOpenURL("corvane1000001://zimo_m/login?state=S&access_token=SECRET#frag"));
    EXPECT_TRUE(log.Contains("NuboInterface: handling corvane1000001://zimo_m/login"));
    EXPECT_FALSE(log.Contains("SECRET"));
    EXPECT_FALSE(log.Contains("frag"));
}

} // namespace NuboInterfaceTestCases
