// The login flow's owner on a fake game-server connection and a world loader of the test's own:
// which world it asks for and when, what the platform's answers and the server's refusals lead
// to, the button locks, the redirect and the maintenance notice.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../../Network/tests/FakeCSConnection.h"
#include "../../../../TPlatform/tests/BridgeSettle.h"
#include "Event.h"
#include "GameConfig.h"
#include "HostOpenURL.h"
#include "LocalSaveHelper.h"
#include "MaintenanceNotice.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResourceUpdateManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "SplashUIComp.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"
#include "TimerManager.h"
#include "WorldLoader.h"

namespace SplashUICompTestCases {

namespace {

using HalvornGame::GameConfig;
using HalvornGame::PopupGUI;
using HalvornGame::SplashUIComp;
using HalvornGame::TPlatformUtil;

NPHostInfo Host(const char* name, int32_t port) {
    NPHostInfo host;
    std::snprintf(host.host, sizeof(host.host), "%s", name);
    host.port = port;
    return host;
}

class SplashUICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameConfig::Create();
        HalvornGame::ProfileManager::Create();
        HalvornGame::TimerManager::Create();
        PopupGUI::Create();
        mShownBefore = PopupGUI::self->GetShownMessages().size();
        connection = std::make_unique<servicedoubles::FakeCSConnection>(log);
        HalvornGame::NPCSSocketService::self = connection.get();
        SplashUIComp::SetWorldLoader(&loader);
        // The start-up's own button press is used up here, before any test shows the buttons.
        SplashUIComp::SetLaunchPlatformLogin(TPlatformUtil::kPlatformNone);
        platform().LogoutPlatform();
        GameConfig::self->SetPlatformHosts(TPlatformUtil::kPlatformZimo, {Host("127.0.0.1", 4100)});
        GameConfig::self->SetPlatformHosts(TPlatformUtil::kPlatformOstrell, {Host("127.0.0.1", 4200)});
        // No notice server unless a test brings one: a fetch ends at once without a notice.
        GameConfig::self->SetNoticeUrl("");
        comp = std::make_unique<SplashUIComp>();
    }
    void TearDown() override {
        comp.reset();
        // A login the page started and nothing answered.
        bridgetest::Settle();
        platform().LogoutPlatform();
        SplashUIComp::SetWorldLoader(nullptr);
        HalvornGame::NPCSSocketService::self = nullptr;
        connection.reset();
        PopupGUI::DestroyInstance();
        HalvornGame::TimerManager::DestroyInstance();
        HalvornGame::ProfileManager::DestroyInstance();
        GameConfig::DestroyInstance();
    }

    static TPlatformUtil& platform() { return *TPlatformUtil::GetIns(); }
    void Send(int32_t id, void* data = nullptr) {
        Zudad::Event event(10, id, data);
        comp->OnEvent(&event);
    }
    // A platform login of that platform has been answered (the bridge's state, then 211).
    void PlatformAnswers(int32_t which, const char* openId) {
        platform().mLoginPlatform = which;
        platform().SetOpenId(openId);
        Send(SplashUIComp::kEventPlatformLoginSucceeded);
    }
    void PlatformFails(int32_t flag) {
        LoginRet ret;
        ret.flag = flag;
        Send(SplashUIComp::kEventPlatformLoginFailed, &ret);
    }
    void RoleList(int32_t result) {
        HalvornGame::NetEventData data;
        data.result = result;
        Send(SplashUIComp::kEventRoleList, &data);
    }
    std::vector<std::string> NewMessages() const {
        std::vector<std::string> texts;
        const auto& shown = PopupGUI::self->GetShownMessages();
        for (size_t i = mShownBefore; i < shown.size(); ++i) {
            texts.push_back(shown[i].GetText());
        }
        return texts;
    }
    void Frame(float dt) {
        HalvornGame::TimerManager::self->Update(dt);
        comp->OnUpdate(dt);
    }

    testsupport::FileSandbox files;
    servicedoubles::SocketLog log;
    std::unique_ptr<servicedoubles::FakeCSConnection> connection;
    HalvornGame::WorldLoader loader;
    std::unique_ptr<SplashUIComp> comp;
    size_t mShownBefore = 0;
};

std::string Localized(const char* key) {
    return HalvornGame::StrUtils::GetLocalizetionString(key);
}

TEST_F(SplashUICompTest, OnlyThePlatformsFirstAnswerToALoginCounts) {
    struct Case {
        bool successFirst;
        int32_t state;
        bool serverLogin;
    };
    for (const Case& c : {Case{true, SplashUIComp::kWaitLogin, true},
                          Case{false, SplashUIComp::kWaitPlatformFailed, false}}) {
        SCOPED_TRACE(c.successFirst);
        comp = std::make_unique<SplashUIComp>();
        connection->SetAuthCallBack(nullptr);
        mShownBefore = PopupGUI::self->GetShownMessages().size();
        if (c.successFirst) {
            PlatformAnswers(TPlatformUtil::kPlatformZimo, "first");
            PlatformFails(1002);
        } else {
            PlatformFails(1002);
            PlatformAnswers(TPlatformUtil::kPlatformZimo, "second");
        }
        EXPECT_EQ(comp->GetWaitState(), c.state);
        EXPECT_EQ(connection->GetAuthCallBack() == comp.get(), c.serverLogin);
        // The failure's state shows the panel again; the login's state waits for the server.
        EXPECT_EQ(comp->IsLoginPanelShown(), !c.serverLogin);
        if (c.serverLogin) {
            EXPECT_STREQ(connection->GetOpenId(), "first");
            EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
        }
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
    }
}

// The hall never comes sooner than a second after the logo's end, and exactly then.
TEST_F(SplashUICompTest, ARoleListSoonAfterTheLogoEntersOneSecondAfterItsEnd) {
    testsupport::VirtualClock clock;
    Send(SplashUIComp::kEventLogoFinished);
    clock.Advance(300);
    RoleList(0);
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitEnter);
    EXPECT_FALSE(comp->IsLoginPanelShown());
    Frame(0.35f);
    Frame(0.34f);
    EXPECT_EQ(loader.GetRequestedType(), HalvornGame::LOAD_NONE);
    Frame(0.02f);
    EXPECT_EQ(loader.GetRequestedType(), HalvornGame::LOAD_MAIN_MENU);
}

// World 3 for the debug login and for a returning messaging-app player, the opening comic for a
// first one.
TEST_F(SplashUICompTest, AFirstMessagingPlayGoesToTheComicAndTheDebugLoginToTheHall) {
    testsupport::VirtualClock clock;
    Send(SplashUIComp::kEventLogoFinished);
    clock.Advance(2000);
    comp->LoginDebug();
    EXPECT_EQ(loader.GetRequestedType(), HalvornGame::LOAD_MAIN_MENU);
    EXPECT_EQ(GameConfig::self->GetGameVersion(), HalvornGame::GameVersionDebug);

    HalvornGame::LocalSaveHelper::Create();
    struct Case {
        bool tutorialDone;
        HalvornGame::LoadType world;
    };
    for (const Case& c : {Case{false, HalvornGame::LOAD_COMIC}, Case{true, HalvornGame::LOAD_MAIN_MENU}}) {
        HalvornGame::LocalSaveHelper::self->SetTutorialDone(c.tutorialDone);
        loader.Load(HalvornGame::LOAD_NONE, false);
        PlatformAnswers(TPlatformUtil::kPlatformOstrell, "player");
        EXPECT_EQ(GameConfig::self->GetGameVersion(), HalvornGame::GameVersionOstrell);
        comp->OnAuthSuccess();
        EXPECT_EQ(HalvornGame::ProfileManager::self->GetAccountId(), "player");
        EXPECT_NE(connection->GetAuthCallBack(), comp.get());
        RoleList(0);
        EXPECT_EQ(loader.GetRequestedType(), c.world) << c.tutorialDone;
        comp = std::make_unique<SplashUIComp>();
        Send(SplashUIComp::kEventLogoFinished);
        clock.Advance(2000);
    }
    HalvornGame::LocalSaveHelper::DestroyInstance();
}

// The update finishing under the logo waits for the logo's end; a saved login is then replayed
// without a button.
TEST_F(SplashUICompTest, TheUpdatesEndUnderTheLogoShowsNothingUntilTheLogoEnds) {
    Zudad::Singleton<HalvornGame::ResourceUpdateManager>::Create();
    const HalvornGame::ResourceUpdateManager& update = *HalvornGame::ResourceUpdateManager::self;
    loader.Load(HalvornGame::LOAD_LOGO, false);
    loader.Update(0.0f);
    comp->OnFinalize();
    EXPECT_TRUE(comp->IsLogoPending());
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitUpdate);
    // The update step begins 0.2 s into the logo world (without a server it ends at once).
    Frame(0.19f);
    EXPECT_EQ(update.GetState(), HalvornGame::ResourceUpdateManager::kStateIdle);
    Frame(0.02f);
    EXPECT_EQ(update.GetState(), HalvornGame::ResourceUpdateManager::kStateFinished);
    Send(SplashUIComp::kEventUpdateFinished);
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitPlayer);
    EXPECT_FALSE(comp->IsLoginPanelShown());
    Send(SplashUIComp::kEventLogoFinished);
    EXPECT_TRUE(comp->IsLoginPanelShown());

    // The command line's server login is a saved Zimo login: replayed, it logs in to the server.
    platform().SetLaunchRecord("launcher");
    comp = std::make_unique<SplashUIComp>();
    comp->OnFinalize();
    Frame(0.25f);
    // The early connect takes the saved platform's hosts.
    ASSERT_FALSE(log.connects.empty());
    EXPECT_EQ(log.connects.back().at(0).port, 4100);
    Send(SplashUIComp::kEventUpdateFinished);
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitLogin);
    Send(SplashUIComp::kEventLogoFinished);
    platform().Update(0.0f);
    Zudad::Singleton<HalvornGame::ResourceUpdateManager>::DestroyInstance();
    client_update_protocpl_old::ResourceUpdateServiceCTS::DestroyInstance();
}

// A kick-off forgets the platform login: the next start shows the buttons.
TEST_F(SplashUICompTest, AKickOffLogsOutSoTheNextStartShowsTheButtons) {
    platform().SetLaunchRecord("player");
    LoginRet record;
    ASSERT_EQ(platform().GetPlatformRecord(record), TPlatformUtil::kPlatformZimo);
    HalvornGame::NetEventData data;
    data.result = -3;
    data.message = "gone";
    Send(SplashUIComp::kEventKickOff, &data);
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitKickedOff);
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{HalvornGame::NetworkOpManager::GetKickOffTipMsg(-3, "gone")});
    EXPECT_EQ(platform().GetPlatformRecord(record), TPlatformUtil::kPlatformNone);
    comp = std::make_unique<SplashUIComp>();
    comp->OnFinalize();
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitPlayer);
    EXPECT_TRUE(comp->IsLoginPanelShown());
}

TEST_F(SplashUICompTest, LocksGrowFromNothingToTwentyEightSecondsAndTheServersWaitIsKept) {
    platform().mLoginPlatform = TPlatformUtil::kPlatformOstrell;
    for (const float expected : {0.0f, 8.0f, 18.0f, 28.0f, 28.0f}) {
        comp->OnAuthFailed(10001, "");
        ASSERT_TRUE(comp->IsNoticeAwaited());
        // The fetch has ended (no notice server); a frame of no time lets the lock be read whole.
        Frame(0.0f);
        EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitNotice);
        EXPECT_TRUE(comp->IsSlotLocked(0));
        EXPECT_FLOAT_EQ(comp->GetSlotLockSeconds(0), expected);
        Frame(30.0f);
        EXPECT_FALSE(comp->IsSlotLocked(0));
    }
    EXPECT_FALSE(comp->IsSlotLocked(1));

    // -16 locks for the server's seconds and keeps the platform login.
    platform().mLoginPlatform = TPlatformUtil::kPlatformZimo;
    platform().SetOpenId("player");
    HalvornGame::ProfileManager::self->GetGameData().loginWait = 30;
    mShownBefore = PopupGUI::self->GetShownMessages().size();
    comp->OnAuthFailed(-16, "come back later");
    EXPECT_EQ(NewMessages(), std::vector<std::string>{"come back later(-16)"});
    EXPECT_FLOAT_EQ(comp->GetSlotLockSeconds(1), 30.0f);
    Frame(10.0f);
    EXPECT_FLOAT_EQ(comp->GetSlotLockSeconds(1), 20.0f);
    EXPECT_EQ(platform().GetOpenId(), "player");
}

// Refusals: the message, and whether the platform login is forgotten.
TEST_F(SplashUICompTest, EachRefusalShowsItsTextAndLogsOutWhereItShould) {
    struct Case {
        int32_t code;
        std::string text;
        bool logout;
    };
    const std::string other = Localized("TEXT_Login_Failed_For_Other_Error");
    const std::vector<Case> cases = {
        {-13, "server says(-13)", true},
        {-12, Localized("TEXT_Login_Failed_For_Register_Close") + "(-12)", true},
        {-10, Localized("TEXT_Login_Failed_For_Token_Expire") + "(-10)", true},
        {-7, Localized("TEXT_Login_Failed_For_Version_TooLow") + "(-7)", true},
        {-1, Localized("TEXT_Login_Failed_For_Cheat") + "(-1)", true},
        {-15, other + "(-15)", false},
        {-4, other + "(-4)", false},
        {-9, other + "(-9)", true},
        {5, PopupGUI::GetErrorDesc(5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform().mLoginPlatform = TPlatformUtil::kPlatformZimo;
        platform().SetOpenId("player");
        platform().mTokens[HalvornGame::TTokenTypeZimoAccess].value = "access";
        platform().mTokens[HalvornGame::TTokenTypeZimoPay].value = "pay";
        mShownBefore = PopupGUI::self->GetShownMessages().size();
        comp->OnAuthFailed(c.code, "server says");
        EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitAuthFailed);
        EXPECT_EQ(NewMessages(), std::vector<std::string>{c.text});
        EXPECT_EQ(platform().GetOpenId().empty(), c.logout);
        EXPECT_EQ(platform().mTokens[HalvornGame::TTokenTypeZimoAccess].value.empty(), c.logout);
        EXPECT_EQ(platform().mTokens[HalvornGame::TTokenTypeZimoPay].value.empty(), c.logout);
        EXPECT_TRUE(comp->IsLoginPanelShown());
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
    }
}

TEST_F(SplashUICompTest, ARedirectIsFollowedOnlyToAConfiguredServer) {
    struct Case {
        const char* text;
        bool followed;
    };
    for (const Case& c : {Case{"127.0.0.1:4200", true}, Case{"bad", false}, Case{"127.0.0.1:0", false},
                          Case{"127.0.0.1:4200:1", false}, Case{"127.0.0.1:+4200", false},
                          Case{"203.0.113.9:4200", false}, Case{":4200", false}}) {
        SCOPED_TRACE(c.text);
        platform().mLoginPlatform = TPlatformUtil::kPlatformZimo;
        platform().SetOpenId("player");
        connection->SetAuthCallBack(comp.get());
        const size_t connects = log.connects.size();
        comp->OnAuthFailed(-14, c.text);
        if (c.followed) {
            ASSERT_GT(log.connects.size(), connects);
            EXPECT_EQ(log.connects.back().size(), 1u);
            EXPECT_STREQ(log.connects.back()[0].host, "127.0.0.1");
            EXPECT_EQ(log.connects.back()[0].port, 4200);
            EXPECT_EQ(log.connects.back()[0].timeout, SplashUIComp::kRedirectTimeout);
            EXPECT_EQ(GameConfig::self->GetZimoHosts().at(0).port, 4200);
            EXPECT_EQ(connection->GetAuthCallBack(), comp.get());
        } else {
            EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitAuthFailed);
            EXPECT_EQ(PopupGUI::self->GetShownMessages().back().GetText(),
                      Localized("TEXT_Login_Failed_For_Other_Error") + "(-14)");
            EXPECT_TRUE(platform().GetOpenId().empty());
        }
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
    }
}

// A redirect replaces the platform's hosts, yet the server it replaced stays one the game may be
// sent back to.
TEST_F(SplashUICompTest, ARedirectMaySendTheLoginBackToTheServerItLeft) {
    platform().mLoginPlatform = TPlatformUtil::kPlatformZimo;
    platform().SetOpenId("player");
    for (const int32_t port : {4200, 4100}) {
        SCOPED_TRACE(port);
        connection->SetAuthCallBack(comp.get());
        const size_t connects = log.connects.size();
        comp->OnAuthFailed(-14, ("127.0.0.1:" + std::to_string(port)).c_str());
        ASSERT_GT(log.connects.size(), connects);
        EXPECT_EQ(log.connects.back()[0].port, port);
        EXPECT_EQ(GameConfig::self->GetZimoHosts().at(0).port, port);
    }
}

// A notice server that takes the connection and never answers: only the test's completions come.
class SilentServer {
public:
    SilentServer() {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        bind(mFd, reinterpret_cast<sockaddr*>(&address), size);
        listen(mFd, 4);
        getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &size);
        mPort = ntohs(address.sin_port);
    }
    ~SilentServer() { close(mFd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/notice.xml"; }

private:
    int mFd = -1;
    int mPort = 0;
};

void Complete(uint32_t ticket, const std::string& xml) {
    std::vector<char> body(xml.begin(), xml.end());
    SplashUIComp::GetNoticeCallback(0, body.data(), static_cast<uint32_t>(body.size()),
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(ticket)));
}

TEST_F(SplashUICompTest, ALateNoticeOfAnEarlierFetchIsIgnored) {
    SilentServer server;
    GameConfig::self->SetNoticeUrl(server.Url());
    platform().mLoginPlatform = TPlatformUtil::kPlatformZimo;
    const char* older = "<NoticeList><N><Title>Old</Title><Content>old news</Content></N></NoticeList>";
    const char* newer =
        "<NoticeList><N><Title>Down</Title><Content>back at six</Content><Url>https://example.org/</Url></N>"
        "</NoticeList>";
    comp->OnAuthFailed(10006, "");
    const uint32_t first = comp->GetNoticeTicket();
    comp->OnAuthFailed(10006, "");
    const uint32_t second = comp->GetNoticeTicket();
    ASSERT_NE(first, second);
    Complete(first, older);
    Frame(0.1f);
    EXPECT_TRUE(comp->IsNoticeAwaited());
    Complete(second, newer);
    Frame(0.1f);
    EXPECT_EQ(comp->GetWaitState(), SplashUIComp::kWaitNotice);
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    const HalvornGame::MessageInfo& box = *PopupGUI::self->GetCurrentMessage();
    EXPECT_EQ(box.GetText(), "back at six");
    EXPECT_EQ(box.secondButton, 1);
    // Its first button opens the web address; a notice's address that is not a web page is not
    // opened (the desktop's opener would take a mail address too).
    std::vector<std::string> opened;
    host::SetURLSpawnerForTesting([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    comp->OnAuthFailed(10006, "");
    Complete(
        comp->GetNoticeTicket(),
        "<NoticeList><N><Content>write to us</Content><Url>mailto:desk@example.org</Url></N></NoticeList>");
    Frame(0.1f);
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    host::SetURLSpawnerForTesting({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    // Given up after its time, a fetch's answer changes nothing any more.
    comp->OnAuthFailed(10006, "");
    const uint32_t third = comp->GetNoticeTicket();
    Frame(SplashUIComp::kNoticeWaitSeconds);
    EXPECT_FALSE(comp->IsNoticeAwaited());
    Complete(third, newer);
    comp->OnAuthFailed(10006, "");
    Frame(0.1f);
    EXPECT_TRUE(comp->IsNoticeAwaited());
}

// The choice among the notices, on files written by hand.
TEST(MaintenanceNoticeTest, TheFirstNoticeThatAppliesIsChosen) {
    struct Case {
        const char* name;
        std::string xml;
        int32_t platform;
        bool chosen;
        const char* title;
    };
    const std::string two = "<NoticeList><A Ver=\"1.0.9\"><Title>a</Title></A>"
                            "<B Ver=\"2.1.0;2.2.0\"><Title>b</Title></B></NoticeList>";
    const std::vector<Case> cases = {
        {"version contained", two, 2, true, "b"},
        {"version not contained", "<NoticeList><A Ver=\"3.0\"><Title>a</Title></A></NoticeList>", 2, false,
         ""},
        {"android then none",
         "<NoticeList><A Plat=\"android\"><Title>a</Title></A><B><Title>b</Title></B></NoticeList>", 2, true,
         "b"},
        {"ios in any case", "<NoticeList><A Plat=\"ios\"><Title>a</Title></A></NoticeList>", 1, true, "a"},
        {"area of zimo",
         "<NoticeList><A Area=\"ostrell\"><Title>a</Title></A><B "
         "Area=\"Zimo\"><Title>b</Title></B></NoticeList>",
         2, true, "b"},
        {"area of ostrell for no platform",
         "<NoticeList><A Area=\"zimo\"/><B Area=\"OSTRELL\"><Title>b</Title></B></NoticeList>", 0, true, "b"},
        {"empty attributes", "<NoticeList><A Ver=\"\" Plat=\"\" Area=\"\"><Title>a</Title></A></NoticeList>",
         1, true, "a"},
        {"no list", "<Other><A><Title>a</Title></A></Other>", 2, false, ""},
        {"broken", "<NoticeList><A><Title>a</Title></NoticeList", 2, false, ""},
        {"empty list", "<NoticeList/>", 2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HalvornGame::MaintenanceNotice notice;
        EXPECT_EQ(
            HalvornGame::MaintenanceNotice::Choose(c.xml.data(), c.xml.size(), "2.1.0", c.platform, notice),
            c.chosen);
        EXPECT_EQ(notice.title, c.title);
    }
    // Only the given bytes are read: a list cut short before its end is broken.
    const std::string cut = "<NoticeList><A><Title>a</Title></A></NoticeList>";
    HalvornGame::MaintenanceNotice notice;
    EXPECT_FALSE(HalvornGame::MaintenanceNotice::Choose(cut.data(), cut.size() - 3, "2.1.0", 2, notice));
}

TEST(MaintenanceNoticeTest, OnlyWebAddressesOpen) {
    for (const auto& [url, openable] :
         std::vector<std::pair<std::string, bool>>{{"https://example.org/", true},
                                                   {"HTTP://example.org/", true},
                                                   {"mailto:a@example.org", false},
                                                   {"file:///etc/passwd", false},
                                                   {"", false},
                                                   {"javascript:alert(1)", false}}) {
        HalvornGame::MaintenanceNotice notice;
        notice.url = url;
        EXPECT_EQ(notice.HasOpenableUrl(), openable) << url;
    }
}

} // namespace

} // namespace SplashUICompTestCases
