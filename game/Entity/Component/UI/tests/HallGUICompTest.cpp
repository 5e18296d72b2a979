/*
 * Feeds events to the hall component and checks what it asks of its page, which events it sends
 * and which requests reach a server. RecordingHall logs page calls as text instead of making them,
 * and an observer logs sent events in a shared list. HallTest runs without a server, HallSession
 * on a logged-in loopback connection; both stand on HallWorld, which is made first and released
 * last. Table tests make a new hall for each case, but the profile, options and notices are
 * singletons that carry over unless a case resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../../../Game/Net/tests/NetOpSession.h"
#include "AchievementModel.h"
#include "AutoRun.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameGUIWinInterface.h"
#include "HallGUIComp.h"
#include "HostLocation.h"
#include "LocalSaveHelper.h"
#include "MailData.h"
#include "MainMenuGUIComp.h"
#include "NPCSSocketService.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "PanelCenter.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ShareUtils.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "StrUtils.h"
#include "SystemUtil.h"
#include "TPlatformUtil.h"
#include "TimeWraper.h"
#include "TimerManager.h"

namespace HallGUICompTestCases {

namespace {

using HalvornGame::HallGUIComp;
using HalvornGame::LocalSaveHelper;
using HalvornGame::MessageInfo;
using HalvornGame::NetEventData;
using HalvornGame::PanelCenter;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;
using Calls = std::vector<std::string>;

// The player's account in HallTest; the HallSession tests play as "tester" instead.
constexpr const char* kMe = "me000001";
constexpr const char* kFriend = "friend01";

// The hall with what it asks of its pages written down instead of done, and its page's start state
// and world given by the test.
class RecordingHall : public HallGUIComp {
public:
    using HallGUIComp::PageCall;

    Zudad::Component* Clone() const override { return new RecordingHall(); }

    Calls calls;
    // The cases use 0 for a page that is free to start and 1 for a start already under way.
    int32_t startState = 0;
    // 3 is the plain menu load, the one under which notices may come; the notice test sets 7 to
    // see them stay away.
    int32_t loadType = 3;

protected:
    void CallPage(PageCall call, int64_t value, const std::string& account) override {
        // Indexed by the value of the enumerator, so the names must follow PageCall's order one
        // for one: a call of value 5 is logged as SetLuckyCharm. A change to the enum needs the
        // same change here.
        static const char* const names[] = {
            "TryStartGame",         "ReqToPurchase",
            "GoToPurchaseDirectly", "SubGUIQuit",
            "ResetState",           "SetLuckyCharm",
            "RefreshRankList",      "RefreshShowNextPages",
            "UpdateScrollPos",      "UpdateItemDisplay",
            "SetNewMailCount",      "RefreshLbsMessageCount",
            "RefreshCharacterInfo", "RefreshMountInfo",
            "RefreshPetInfo",       "RefreshPetRedPoint",
            "RefreshUnLockStatus",  "UpdateActiveProgress",
            "UpdatePvpNewFlag",     "ShowLBSFailWarning",
            "ResetLBSBtn",          "ReqLBS",
            "GuideGotoMail",        "GuideSendHeart",
            "GuideGiveHeart",       "GuideInviteFriend",
            "GuideForceInvite",
        };
        std::string text = names[static_cast<int32_t>(call)];
        // The argument is logged only for calls where it matters. RefreshRankList for type 1
        // becomes "RefreshRankList 1", UpdateItemDisplay gets the account, and the others stay a
        // bare name.
        switch (call) {
            case PageCall::ResetState:
            case PageCall::SetLuckyCharm:
            case PageCall::RefreshRankList:
            case PageCall::RefreshShowNextPages:
            case PageCall::UpdateScrollPos:
            case PageCall::SetNewMailCount:
            case PageCall::RefreshLbsMessageCount:
                text += " " + std::to_string(value);
                break;
            case PageCall::UpdateItemDisplay:
                text += " " + account;
                break;
            default:
                break;
        }
        calls.push_back(text);
    }
    int32_t GetPageStartState() const override { return startState; }
    int32_t GetWorldLoadType() const override { return loadType; }
};

// Events the hall sent while a test watched, as "category/id" and what the payload names: the
// page of a queue request, the state of a state switch, the card request of 10/67.
std::vector<std::string>& Posted() {
    // WatchPosts is a free function with no fixture to write to, so the list is shared by all
    // tests and has to be cleared before each look.
    static std::vector<std::string> posted;
    return posted;
}

void WatchPosts(const Zudad::Event& event, const Zudad::Entity& receiver) {
    (void)receiver;
    std::string text = std::to_string(event.mCategory) + "/" + std::to_string(event.mId);
    // The payload's type follows from category and id alone, so an event to be logged in detail
    // needs its own branch with the right cast. A 9/47 or 9/44 without payload matches no detailed
    // branch and is dropped by the last one, while a 10/67 without payload is logged as its bare
    // number.
    if (event.mCategory == 9 && event.mId == 47 && event.mData != nullptr) {
        text += " " + std::to_string(*static_cast<const int32_t*>(event.mData));
    } else if (event.mCategory == 9 && event.mId == 44 && event.mData != nullptr) {
        text += " " + std::to_string(static_cast<const HalvornGame::MainMenuStateData*>(event.mData)->state);
    } else if (event.mCategory == 10 && event.mId == 67 && event.mData != nullptr) {
        const auto* card = static_cast<const HalvornGame::PlayerAchievementReqData*>(event.mData);
        text += " " + card->accountId + " " + std::to_string(card->reqType) + " [" + card->second + "] " +
                std::to_string(card->value);
    } else if (event.mCategory == 9 && event.mId != 436) {
        return; // the hall's own page requests are not what these tests look at
    }
    Posted().push_back(text);
}

// A plain owner-attachable page is enough, since RecordingHall logs its page calls instead of
// passing them on.
NPGUIWindow* BuildPlainPage() {
    auto* page = new HalvornGame::GameGUIWinInterface();
    NPGUIDesktop::sInstance->AddChild(page);
    return page;
}

// The hall's surroundings that every test shares: the local options in a sandboxed home, the texts
// it shows, the GUI desktop with a plain page of type 9 and the timers.
class HallWorld {
public:
    HallWorld() {
        tables.Write("TextInfo.bin",
                     gametables::Table({gametables::Text("TEXT_Has_Refuse_Receive_Ticket", "refused"),
                                        gametables::Text("TEXT_Reach_Invite_Limit", "limit"),
                                        gametables::Text("TEXT_LBS_LocFail_TimeOut", "timeout")},
                                       640));
        // The invitation's share record: id, title and content keys, media tag, the two links, picture.
        std::string invitation(1412, '\0');
        // Fields sit at fixed byte offsets: the id at 0, the two 128-byte keys at 4 and 132, the
        // two 256-byte links at 388 and 644. Each next offset is the last one plus the field's
        // length, as in 388 + 256 = 644. What is not written, such as the bytes from 260 to 387,
        // stays zero.
        gametables::PutU32(invitation, 0, 1);
        gametables::PutText(invitation, 4, "TEXT_Reach_Invite_Limit", 128);
        gametables::PutText(invitation, 132, "TEXT_LBS_LocFail_TimeOut", 128);
        gametables::PutText(invitation, 388, "https://invite.example/z", 256);
        gametables::PutText(invitation, 644, "https://invite.example/o", 256);
        tables.Write("ShareInfo.bin", gametables::Table({invitation}, 1412));
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        LocalSaveHelper::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        // The tables written above have to be on disk before the config center is initialised.
        HalvornGame::ConfigCenter::self->Init();
        Zudad::Singleton<HalvornGame::ShareUtils>::Create();
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::GUIManager::Create();
        PanelCenter::Create();
        PanelCenter::RegisterPanel(HallGUIComp::kPanelType, &BuildPlainPage);
        HalvornGame::TimerManager::Create();
        // The queue of pages is static and outlives each test, so it is emptied both here and in
        // the destructor.
        HalvornGame::MainMenuGUIComp::m_QueuetShowStateVec.clear();
    }
    // Undoes the constructor in the opposite order, so each singleton goes while those made before
    // it still exist.
    ~HallWorld() {
        HalvornGame::MainMenuGUIComp::m_QueuetShowStateVec.clear();
        HalvornGame::TimerManager::DestroyInstance();
        PanelCenter::UnregisterPanel(HallGUIComp::kPanelType);
        PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        Zudad::Singleton<HalvornGame::ShareUtils>::DestroyInstance();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }
    // A copy would tear the same singletons down a second time.
    HallWorld(const HallWorld&) = delete;
    HallWorld& operator=(const HallWorld&) = delete;

    // As a member it is destroyed only after the destructor's body has run, so the table files
    // outlast the singletons made from them.
    gametables::TableSandbox tables;
};

// The login platform for one scope.
class LoginPlatform {
public:
    // The old platform is read in the initialiser, before the body overwrites it.
    explicit LoginPlatform(int32_t platform) : mSaved(HalvornGame::TPlatformUtil::GetIns()->mLoginPlatform) {
        HalvornGame::TPlatformUtil::GetIns()->mLoginPlatform = platform;
    }
    ~LoginPlatform() { HalvornGame::TPlatformUtil::GetIns()->mLoginPlatform = mSaved; }

private:
    int32_t mSaved;
};

// The automatic start setting for one scope.
class AutoRunSetting {
public:
    // The value is copied into a string at once, because the pointer from getenv may not survive
    // the setenv that follows. A variable that was not set leaves mSaved empty, and the destructor
    // then unsets it again rather than leaving an empty value behind.
    explicit AutoRunSetting(bool on) {
        if (const char* value = std::getenv(HalvornGame::AutoRun::kSetting)) {
            mSaved = value;
        }
        if (on) {
            setenv(HalvornGame::AutoRun::kSetting, "1", 1);
        } else {
            unsetenv(HalvornGame::AutoRun::kSetting);
        }
    }
    ~AutoRunSetting() {
        if (mSaved) {
            setenv(HalvornGame::AutoRun::kSetting, mSaved->c_str(), 1);
        } else {
            unsetenv(HalvornGame::AutoRun::kSetting);
        }
    }

private:
    std::optional<std::string> mSaved;
};

// A rank entry of the account, added to the list of the rank type.
RankData& AddEntry(int32_t type, const std::string& account) {
    RankData entry;
    entry.openId = account;
    entry.nickname = account + "-name";
    // Only the entries grow here. The server's own count, total, is left alone, so a test in which
    // it matters sets it separately.
    auto& entries = ProfileManager::self->GetRankModel().GetPageRank(type).entries;
    entries.push_back(entry);
    // Use the reference at once: adding another entry to the same list may move this one.
    return entries.back();
}

// A hall made as the main menu makes it: an entity of the world, finalised when it is added.
RecordingHall* AddHall() {
    auto* entity = new Zudad::Entity(100, "Hall", nullptr);
    auto* hall = new RecordingHall();
    entity->AddComponent(hall);
    // The hall is finalised inside this call, so its opening page calls, its events and the
    // invitation draw have all happened when it returns. The entity id is fixed, so the tests drop
    // one hall before adding the next.
    EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
    return hall;
}

// The payload is passed on as a bare pointer and the event itself lives on the stack, so callers
// can hand in the address of a local.
void Deliver(HallGUIComp* hall, int32_t category, int32_t id, void* payload = nullptr) {
    Zudad::Event event(category, id, payload);
    hall->OnEvent(&event);
}

// Destroys every entity of the world, the hall with its page among them.
void DropHalls() {
    Zudad::EntityManager::self->RemoveAllEntity(true);
    // The update completes the removal; a step of 0 lets no time pass for anything else.
    Zudad::EntityManager::self->Update(0.0f);
}

// The hall's world without a server (its requests go nowhere): the profile, the dialogs and the
// hall as an entity of the world, with every event it sends watched.
class HallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world comes first, because the singletons made below and later the hall itself rely
        // on its texts, options and desktop.
        world = std::make_unique<HallWorld>();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ProfileManager::Create();
        ProfileManager::self->SetAccountId(kMe);
        PopupGUI::Create();
        // Leaves no box waiting, so a test that looks at the current message sees only what the
        // hall brought up.
        CloseBoxes();
        mObserver = Zudad::Entity::GetEventObserver();
        Zudad::Entity::SetEventObserver(&WatchPosts);
        Posted().clear();
    }
    void TearDown() override {
        // The observer is put back before the hall goes, so events sent while it is being
        // destroyed are not logged. The hall in turn goes before the dialogs and the profile it
        // works with.
        Zudad::Entity::SetEventObserver(mObserver);
        DropHalls();
        PopupGUI::DestroyInstance();
        ProfileManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        world.reset();
    }

    // A hall made by the world, with what its making did forgotten.
    RecordingHall* MakeHall() {
        RecordingHall* hall = AddHall();
        hall->calls.clear();
        Posted().clear();
        return hall;
    }
    static void Send(HallGUIComp* hall, int32_t category, int32_t id, void* payload = nullptr) {
        Deliver(hall, category, id, payload);
    }
    static void Reply(HallGUIComp* hall, int32_t id, int32_t result, void* data = nullptr) {
        NetEventData reply;
        reply.result = result;
        reply.data = data;
        Send(hall, 10, id, &reply);
    }
    // No mode sends a null payload, which is not the same as a payload of 0; the show test checks
    // that the hall treats both as a first show.
    static void Show(HallGUIComp* hall, std::optional<int32_t> mode) {
        int32_t value = mode.value_or(0);
        Send(hall, 10, 40, mode ? &value : nullptr);
    }
    // The texts of the boxes waiting, each answered with its first button.
    static std::vector<std::string> CloseBoxes() {
        std::vector<std::string> texts;
        // Loops until no box is current, because answering one can bring up the next: the answer
        // to a trial's box posts 9/436, which starts the following check.
        while (const MessageInfo* box = PopupGUI::self->GetCurrentMessage()) {
            texts.push_back(box->GetText());
            PopupGUI::self->PressButton(0);
        }
        return texts;
    }
    // Looked up on each call, since some tests destroy LocalSaveHelper and create a new one
    // midway.
    static LocalSaveHelper& Options() { return *LocalSaveHelper::self; }
    static HalvornGame::PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }

    std::unique_ptr<HallWorld> world;

private:
    Zudad::EntityEventObserver mObserver = nullptr;
};

// ---- What each show brings ----

TEST_F(HallTest, EachShowModeBringsItsOwnSteps) {
    // The 9/47 posts are the pages queued, in this order: 15 goes with the login reward, 16 is the
    // weekly ranking and 9 the login notice. Every show but the one after an overlay ends with
    // 10/364.
    const struct {
        const char* name;
        std::optional<int32_t> mode;
        bool firstRunAfterTutorial; // best score 0 with the tutorial done and the hall guide pending
        Calls calls;
        std::vector<std::string> posted;
        HalvornGame::MenuDirectShowState pendingTrialPage;
    } cases[] = {
        {"first show",
         0,
         false,
         {"ResetState 0", "SetLuckyCharm 7", "UpdatePvpNewFlag"},
         {"9/47 15", "9/47 16", "9/47 9", "10/364"},
         HalvornGame::MENU_DIRECT_CHARACTER_SELECTION},
        {"a show without payload is a first show",
         std::nullopt,
         false,
         {"ResetState 0", "SetLuckyCharm 7", "UpdatePvpNewFlag"},
         {"9/47 15", "9/47 16", "9/47 9", "10/364"},
         HalvornGame::MENU_DIRECT_CHARACTER_SELECTION},
        {"another page follows: no guide and no trial check",
         1,
         false,
         {"ResetState 1", "SetLuckyCharm 7", "UpdatePvpNewFlag"},
         {"9/47 15", "9/47 16", "9/47 9", "10/364"},
         HalvornGame::MENU_DIRECT_NONE},
        {"re-show after an overlay", -1, false, {}, {}, HalvornGame::MENU_DIRECT_NONE},
        {"the first run follows the tutorial at once",
         0,
         true,
         {"ResetState 0", "SetLuckyCharm 7", "TryStartGame", "UpdatePvpNewFlag"},
         {"10/364"},
         HalvornGame::MENU_DIRECT_NONE},
        {"first run, another page follows",
         1,
         true,
         {"ResetState 1", "SetLuckyCharm 7", "UpdatePvpNewFlag"},
         {"10/364"},
         HalvornGame::MENU_DIRECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is kept from case to case, so the player data is replaced before the values
        // of this case go in.
        Player() = HalvornGame::PlayerData();
        Player().SetAccountId(kMe);
        Player().SetLuckyCharm(7);
        Player().SetLoginDays(3);
        Player().SetBestScore(c.firstRunAfterTutorial ? 0 : 1200);
        Player().SetSwing(5);
        // A role trial not in use that ran out: the trial check tells it.
        HalvornGame::RoleData role;
        role.type = 2;
        role.state = 1;
        // Ten seconds before the server's time, so the trial has run out whatever the clock says.
        role.expiry = HalvornGame::TimeWraper::GetServerTime() - 10;
        Player().GetRoles()[2] = role;
        ProfileManager::self->SetShowWeekRank(true);
        HalvornGame::NoticeModel::self->AddLoginNotice(HalvornGame::NoticeData());
        Options().SetTutorialDone(true);
        Options().SetHallGuidePending(true);
        // With both hints marked as shown and five hearts in hand no guide gets in the way, so the
        // trial check has its turn after a first show.
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN, true);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, true);

        RecordingHall* hall = MakeHall();
        Show(hall, c.mode);
        // Holds for -1 too: a return from an overlay shows the page and skips only the steps
        // around it.
        EXPECT_TRUE(hall->GetPage()->GetVisible());
        EXPECT_EQ(hall->calls, c.calls);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(hall->GetPendingExpiryPage(), c.pendingTrialPage);
        // A re-show and an automatic first run leave the login reward and the weekly ranking for a
        // later show, so both marks must be unchanged. In the other cases the reward is marked as
        // shown and the ranking's mark is cleared.
        const bool extrasShown = c.mode != -1 && !c.firstRunAfterTutorial;
        EXPECT_EQ(Player().IsLoginRewardShown(), extrasShown);
        EXPECT_EQ(ProfileManager::self->IsShowWeekRank(), !extrasShown);
        CloseBoxes();
        DropHalls();
    }
}

TEST_F(HallTest, NoticesComeOnlyWithThePlainMenuLoadOutsideMatches) {
    HalvornGame::ReportElement line;
    const struct {
        const char* name;
        int32_t loadType;
        uint32_t matchKind;
        bool loginNotice;
        bool marquee;
        bool report;
        std::vector<std::string> posted;
    } cases[] = {
        {"login notices are queued", 3, 0, true, true, true, {"9/47 9", "10/364"}},
        {"else the marquee and the daily report", 3, 0, false, true, true, {"10/71", "10/143", "10/364"}},
        {"a report shown already or empty stays away", 3, 0, false, false, false, {"10/364"}},
        {"another load", 7, 0, true, true, true, {"10/364"}},
        {"a friend challenge", 3, 1, true, true, true, {"10/364"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileManager::self->GetGameData().match.matchKind = c.matchKind;
        // A new model for each case, so that notices added by earlier cases do not count.
        Zudad::Singleton<HalvornGame::NoticeModel>::DestroyInstance();
        Zudad::Singleton<HalvornGame::NoticeModel>::Create();
        if (c.loginNotice) {
            HalvornGame::NoticeModel::self->AddLoginNotice(HalvornGame::NoticeData());
        }
        if (c.marquee) {
            HalvornGame::NoticeModel::self->AddMaqueeNotice(HalvornGame::NoticeData());
        }
        HalvornGame::ReportInfo& report = Player().GetReportInfo();
        // The report's mark stays set once it has been shown, so it is cleared along with the
        // elements before each case fills them again.
        report.shown = false;
        report.elements.clear();
        if (c.report) {
            report.elements.push_back(line);
        }
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN, true);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, true);
        RecordingHall* hall = MakeHall();
        // The load type and the match kind are judged when the hall is shown, not when it is made,
        // so setting it here is early enough.
        hall->loadType = c.loadType;
        Show(hall, 0);
        // In the second case 10/71 belongs to the marquee and 10/143 to the daily report. The
        // first case has both ready as well, but the login notice takes their place.
        EXPECT_EQ(Posted(), c.posted);
        // The report is shown once, even across restarts.
        const bool reported = std::find(c.posted.begin(), c.posted.end(), "10/143") != c.posted.end();
        EXPECT_EQ(report.shown, reported);
        if (reported) {
            // A separate object loads the report from storage, so the check covers what was
            // written out and not only the copy in memory.
            HalvornGame::ReportInfo saved;
            EXPECT_TRUE(saved.Load());
            EXPECT_TRUE(saved.shown);
        }
        DropHalls();
    }
}

TEST_F(HallTest, AutoRunPressesStartOnceAFullShowHasSettled) {
    const struct {
        const char* name;
        bool setting;
        std::vector<int32_t> shows;
        int32_t startState;
        bool hiddenBeforePress;
        int presses;
    } cases[] = {
        {"first show", true, {0}, 0, false, 1},
        {"show followed by another page", true, {1}, 0, false, 1},
        {"two shows in a row press once", true, {0, 0}, 0, false, 1},
        {"re-show after an overlay", true, {-1}, 0, false, 0},
        {"a start already under way", true, {0}, 1, false, 0},
        {"the hall went away before the press", true, {0}, 0, true, 0},
        {"setting off", false, {0}, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoRunSetting setting(c.setting);
        Player().SetBestScore(10); // no automatic first run
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN, true);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, true);
        RecordingHall* hall = MakeHall();
        hall->startState = c.startState;
        for (int32_t mode : c.shows) {
            Show(hall, mode);
        }
        if (c.hiddenBeforePress) {
            // Hides the hall while its press is still waiting, which must call the press off.
            Send(hall, 10, 41);
        }
        // Forgets what the shows themselves did, so that whatever is logged from here on comes
        // from the timer.
        hall->calls.clear();
        // Stops a quarter of a second short of the delay, when nothing may have been pressed. The
        // three steps below carry the time to half a second past it, so the press falls due and a
        // second one by mistake would be counted too.
        HalvornGame::TimerManager::self->Update(HalvornGame::AutoRun::kFirstPageDelay - 0.25f);
        EXPECT_TRUE(hall->calls.empty()) << "pressed early";
        for (int i = 0; i < 3; ++i) {
            HalvornGame::TimerManager::self->Update(0.25f);
        }
        EXPECT_EQ(std::count(hall->calls.begin(), hall->calls.end(), "TryStartGame"), c.presses);
        DropHalls();
    }
    // A hall gone with its press waiting leaves no timer behind.
    AutoRunSetting setting(true);
    RecordingHall* hall = MakeHall();
    Show(hall, 0);
    // The hall goes before its press is due; the timer must neither call into it nor stay in the
    // manager.
    DropHalls();
    HalvornGame::TimerManager::self->Update(HalvornGame::AutoRun::kFirstPageDelay + 1.0f);
    // A second update of zero length gives the manager one more pass before its timers are
    // counted.
    HalvornGame::TimerManager::self->Update(0.0f);
    EXPECT_EQ(HalvornGame::TimerManager::self->GetTimerCount(), 0u);
}

TEST_F(HallTest, GuidesComeOneAtATimeAndOnlyOnce) {
    HalvornGame::AchievementItem runs;
    runs.id = 12;
    runs.kind = 3;
    runs.value = 7; // above the achievement limit of 6
    const struct {
        const char* name;
        uint32_t hearts;
        uint32_t plays;
        int32_t realFriends;
        bool askToInvite;
        uint32_t matchKind;
        Calls guides;
    } cases[] = {
        {"few hearts: the way to the mailbox", 2, 0, 0, false, 0, {"GuideGotoMail"}},
        {"enough runs with a friend: sending hearts", 5, 10, 1, false, 0, {"GuideSendHeart"}},
        {"enough runs without friends: nothing", 5, 10, 0, true, 0, {}},
        {"a lonely strong player is pressed to invite", 5, 3, 1, true, 0, {"GuideForceInvite"}},
        {"no invitation without the draw", 5, 3, 1, false, 0, {}},
        {"never in a match", 2, 10, 1, true, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New options for each case, so guide flags and the play count start over and a hint shown
        // in one case can come again in the next.
        Zudad::Singleton<LocalSaveHelper>::DestroyInstance();
        LocalSaveHelper::Create();
        Player().SetSwing(c.hearts);
        for (uint32_t i = 0; i < c.plays; ++i) {
            Options().AddPlayCount();
        }
        ProfileManager::self->GetGameData().match.matchKind = c.matchKind;
        HalvornGame::PageRank& classic = ProfileManager::self->GetRankModel().GetPageRank(0);
        classic.Reset();
        AddEntry(0, kMe);
        for (int32_t i = 0; i < c.realFriends; ++i) {
            AddEntry(0, "friend0" + std::to_string(i));
        }
        // The server's count includes the player, so one friend makes it 2.
        classic.total = c.realFriends + 1;
        ProfileManager::self->GetAchievementModel().AddAchievementData(kMe)[runs.id] = runs;
        // The draw at the hall's making: a friend list this small always asks with 100 %.
        Options().SetReqInviteWhenGameEnd(c.askToInvite);

        // Making the hall uses up the request set just above and draws, so IsAskToInvite already
        // holds the result in the next check.
        RecordingHall* hall = MakeHall();
        EXPECT_EQ(hall->IsAskToInvite(), c.askToInvite);
        // The return value tells whether a guide came up, the log tells which one. Two hearts
        // bring the way to the mailbox in the first case; the last case has two hearts as well but
        // is in a match, so nothing comes.
        EXPECT_EQ(hall->CheckForGuide(), !c.guides.empty());
        EXPECT_EQ(hall->calls, c.guides);
        // A hint with a flag is not shown again; the pressing to invite has none.
        hall->calls.clear();
        hall->CheckForGuide();
        EXPECT_EQ(hall->calls, c.guides == Calls{"GuideForceInvite"} ? c.guides : Calls{});
        DropHalls();
    }
}

// ---- The invitation draw ----

TEST_F(HallTest, TheInviteDrawFollowsTheFriendCountAndKeepsItsValueFromTheSecondLimit) {
    // Limits 3 and 5 friends; a percentage of 100 always asks, 0 never does.
    const struct {
        const char* name;
        int entries;     // the player included
        int realFriends; // the server's count
        uint32_t first;
        uint32_t second;
        bool expected; // after an earlier draw that asked
    } cases[] = {
        {"below the first limit, drawn at 0 %", 3, 0, 0, 100, false},
        {"below the first limit, drawn at 100 %", 3, 0, 100, 0, true},
        {"between the limits, drawn at 0 %", 4, 0, 100, 0, false},
        {"at the second limit the draw is kept", 6, 0, 0, 0, true},
        {"the server's larger count decides", 2, 5, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HalvornGame::PageRank& classic = ProfileManager::self->GetRankModel().GetPageRank(0);
        classic.Reset();
        AddEntry(0, kMe);
        classic.total = 1;
        // With only the player in the list and 100 %, this first draw is certain to ask. The later
        // draws therefore start from a known true, and a draw that is skipped can be told from one
        // that came out false.
        Player().SetConfigLimit(3, 100);
        Options().SetReqInviteWhenGameEnd(true);
        RecordingHall* hall = MakeHall();
        ASSERT_TRUE(hall->IsAskToInvite()) << "the earlier draw";
        EXPECT_FALSE(Options().IsReqInviteWhenGameEnd()) << "a draw happens once per request";

        // Starts at 1 because the player's own entry is already there: entries 4 adds three
        // friends, which reaches the first limit.
        for (int i = 1; i < c.entries; ++i) {
            AddEntry(0, "friend0" + std::to_string(i));
        }
        classic.total = c.realFriends + 1;
        // Setting 3 holds the percentage used below the first limit, setting 4 the one between the
        // limits.
        Player().SetConfigLimit(3, c.first);
        Player().SetConfigLimit(4, c.second);
        hall->CalReqInviteProbability();
        EXPECT_TRUE(hall->IsAskToInvite()) << "no request, no draw";
        Options().SetReqInviteWhenGameEnd(true);
        hall->CalReqInviteProbability();
        // The larger of the two friend counts decides. In the last case the list holds one friend,
        // but the server's total of 6 means five, which reaches the second limit; the earlier true
        // is kept although both percentages are 0.
        EXPECT_EQ(hall->IsAskToInvite(), c.expected);
        EXPECT_FALSE(Options().IsReqInviteWhenGameEnd());
        DropHalls();
    }
    // An empty list draws nothing and keeps the request.
    ProfileManager::self->GetRankModel().GetPageRank(0).Reset();
    Options().SetReqInviteWhenGameEnd(true);
    RecordingHall* hall = MakeHall();
    EXPECT_FALSE(hall->IsAskToInvite());
    EXPECT_TRUE(Options().IsReqInviteWhenGameEnd());
}

// ---- Hearts ----

TEST_F(HallTest, HeartRepliesRedrawTheRowAndOnlySuccessOffersTheShare) {
    const struct {
        const char* name;
        int32_t result;
        Calls calls;
        std::vector<std::string> boxes;
        bool shareOffered;
    } cases[] = {
        {"sent", 0, {"UpdateItemDisplay friend01"}, {""}, true},
        {"sent before today", 2, {"UpdateItemDisplay friend01"}, {}, false},
        {"the friend takes no hearts", 4, {}, {"refused"}, false},
        {"network failure", 10001, {}, {PopupGUI::GetErrorDesc(10001)}, false},
    };
    LoginPlatform ostrell(HalvornGame::TPlatformUtil::kPlatformOstrell);
    // Nothing has been sent to the friend yet and three shares are allowed, so only the server's
    // answer decides whether the share is offered.
    Player().SetSharedSendCount(3);
    // Without this flag the first heart would bring up the explaining hint instead of being sent.
    Options().SetGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT, true);
    AddEntry(0, kFriend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHall* hall = MakeHall();
        // The reply below carries no account, so the row to redraw can only come from the friend
        // the hall remembers from this call.
        hall->SendSwing(kFriend, 0);
        // The list of shown messages keeps boxes of earlier cases too, so an offer counts only if
        // the list has grown and its last box is of the share kind.
        const size_t before = PopupGUI::self->GetShownMessages().size();
        Reply(hall, 240, c.result);
        EXPECT_EQ(hall->calls, c.calls);
        const bool offered = PopupGUI::self->GetShownMessages().size() > before &&
                             PopupGUI::self->GetShownMessages().back().type == HalvornGame::kMessageShareInfo;
        EXPECT_EQ(offered, c.shareOffered);
        // The share box carries no text of its own, which is why a heart that went out leaves one
        // empty string here.
        EXPECT_EQ(CloseBoxes(), c.boxes);
        DropHalls();
    }
}

TEST_F(HallTest, TheShareOfferDependsOnThePlatformAndWhatTheFriendWasSent) {
    const struct {
        const char* name;
        int32_t platform;
        std::optional<uint32_t> stored; // the friend's share action
        uint32_t shareCount;
        const char* offered; // the box's platform, null for no box
    } cases[] = {
        {"Ostrell, nothing stored", HalvornGame::TPlatformUtil::kPlatformOstrell, std::nullopt, 5, "Ostrell"},
        {"Ostrell, stored", HalvornGame::TPlatformUtil::kPlatformOstrell, 2u, 5, nullptr},
        {"Zimo, nothing stored", HalvornGame::TPlatformUtil::kPlatformZimo, std::nullopt, 5, "Zimo"},
        {"Zimo, stored 2", HalvornGame::TPlatformUtil::kPlatformZimo, 2u, 5, "Zimo"},
        {"Zimo, stored 0", HalvornGame::TPlatformUtil::kPlatformZimo, 0u, 5, nullptr},
        {"Zimo, stored 1", HalvornGame::TPlatformUtil::kPlatformZimo, 1u, 5, nullptr},
        {"no platform login", HalvornGame::TPlatformUtil::kPlatformNone, std::nullopt, 5, nullptr},
        {"as many actions as shares", HalvornGame::TPlatformUtil::kPlatformOstrell, std::nullopt, 1, nullptr},
    };
    AddEntry(0, kFriend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginPlatform platform(c.platform);
        // The other friend's entry counts as one action already stored. The last case allows just
        // 1 share, so that entry alone uses it up; the other cases allow 5.
        Player().GetShareStatus() = {{"other01", 3}};
        // No entry and a stored 0 are different things: on Zimo the friend without an entry gets
        // the offer, the one with 0 does not.
        if (c.stored) {
            Player().GetShareStatus()[kFriend] = *c.stored;
        }
        Player().SetSharedSendCount(c.shareCount);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT, true);
        RecordingHall* hall = MakeHall();
        hall->SendSwing(kFriend, 0);
        Reply(hall, 240, 0);
        const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
        if (c.offered == nullptr) {
            EXPECT_EQ(box, nullptr);
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->type, HalvornGame::kMessageShareInfo);
            EXPECT_EQ(box->firstButton, 6);
            EXPECT_EQ(box->secondButton, 7);
            EXPECT_TRUE(box->message.empty());
            EXPECT_TRUE(box->title.empty());
            EXPECT_EQ(box->lineHeight, 32u);
            EXPECT_EQ(box->params.at("PlatType"), c.offered);
        }
        CloseBoxes();
        DropHalls();
    }
}

// ---- Invitations ----

TEST_F(HallTest, InvitationsExplainThemselvesOnceAndRespectTheDailyLimit) {
    RecordingHall* hall = MakeHall();
    // The first attempt only explains: the guide comes up, the flag is set and no invitation goes
    // out. With the flag set, the next attempt gets as far as the daily limit.
    hall->InviteFriend(false);
    EXPECT_EQ(hall->calls, Calls{"GuideInviteFriend"});
    EXPECT_TRUE(Options().GetGuideFlag(LocalSaveHelper::GUIDE_INVITE_SHOWN));
    hall->calls.clear();

    // Today's invitations used up (the limit while the player has few friends).
    Player().SetInviteLimitSmall(2);
    // The second counter holds today's invitations. It is set to 2, equal to the limit, so the
    // next one is refused with a box.
    Player().SetShareCounters(0, 2);
    hall->InviteFriend(false);
    EXPECT_TRUE(hall->calls.empty());
    EXPECT_EQ(CloseBoxes(), std::vector<std::string>{"limit"});

    // From the guide's button the first time: straight to the invitation.
    Zudad::Singleton<LocalSaveHelper>::DestroyInstance();
    // New options have forgotten that the guide was shown, while the player's used-up invitations
    // remain. Coming from the guide's button the hall skips the guide, sets the flag and meets the
    // limit straight away.
    LocalSaveHelper::Create();
    hall->InviteFriend(true);
    EXPECT_TRUE(hall->calls.empty());
    EXPECT_TRUE(Options().GetGuideFlag(LocalSaveHelper::GUIDE_INVITE_SHOWN));
    EXPECT_EQ(CloseBoxes(), std::vector<std::string>{"limit"});
}

TEST_F(HallTest, OnlyAPendingInvitationCountsAShareResult) {
    Options().SetGuideFlag(LocalSaveHelper::GUIDE_INVITE_SHOWN, true);
    RecordingHall* hall = MakeHall();
    // No invitation pending: a share of something else changes nothing.
    Send(hall, 10, 213);
    EXPECT_EQ(Player().GetShareCounter(1), 0u);

    hall->InviteFriend(false);
    // A failure ends the pending invitation, so the success sent right after it belongs to nothing
    // and must not be counted.
    Send(hall, 10, 214); // the platform failed
    Send(hall, 10, 213);
    EXPECT_EQ(Player().GetShareCounter(1), 0u);

    hall->InviteFriend(false);
    Send(hall, 10, 213);
    // The first success has used up the pending invitation, so this one finds none and the counter
    // stays at 1.
    Send(hall, 10, 213); // counted once
    EXPECT_EQ(Player().GetShareCounter(1), 1u);
    EXPECT_TRUE(hall->calls.empty());
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

// ---- Trials that ran out ----

TEST_F(HallTest, TrialChecksRunRoleThenMountThenPetAsTheirPagesClose) {
    const uint32_t past = HalvornGame::TimeWraper::GetServerTime() - 10;
    // One ran-out trial of each kind, none in use: each check tells it in a box.
    auto setTrials = [&] {
        // Role, mount and pet are each past their time and not in use, so each check answers with
        // a box instead of a page. The roles and mounts go in under their type 2, while the pet
        // list is replaced as a whole.
        HalvornGame::RoleData role;
        role.type = 2;
        role.state = 1;
        role.expiry = past;
        Player().GetRoles()[2] = role;
        HalvornGame::MountsData mount(2, 1, 1);
        mount.expiry = past;
        Player().GetMounts()[2] = mount;
        HalvornGame::PetData pet;
        pet.petId = 5;
        pet.petType = 7;
        pet.state = 1;
        pet.expireTime = past;
        Player().GetPets() = {pet};
    };
    using HalvornGame::MENU_DIRECT_CHARACTER_SELECTION;
    using HalvornGame::MENU_DIRECT_MOUNT_SELECTION;
    using HalvornGame::MENU_DIRECT_NONE;
    using HalvornGame::MENU_DIRECT_PET_INFO;
    using HalvornGame::MENU_DIRECT_PET_SELECTION;
    // A step: the page popped (9/81), or 0 for the box answered (which sends 9/436).
    const struct {
        const char* name;
        std::vector<HalvornGame::MenuDirectShowState> steps;
        std::vector<HalvornGame::MenuDirectShowState> pending; // after each step
    } cases[] = {
        {"messages answered",
         {MENU_DIRECT_NONE, MENU_DIRECT_NONE, MENU_DIRECT_NONE},
         {MENU_DIRECT_MOUNT_SELECTION, MENU_DIRECT_PET_SELECTION, MENU_DIRECT_NONE}},
        {"selection pages closed",
         {MENU_DIRECT_CHARACTER_SELECTION, MENU_DIRECT_MOUNT_SELECTION, MENU_DIRECT_PET_SELECTION},
         {MENU_DIRECT_MOUNT_SELECTION, MENU_DIRECT_PET_SELECTION, MENU_DIRECT_NONE}},
        {"unrelated pages leave the chain",
         {MENU_DIRECT_PET_INFO, MENU_DIRECT_MOUNT_SELECTION, MENU_DIRECT_CHARACTER_SELECTION},
         {MENU_DIRECT_CHARACTER_SELECTION, MENU_DIRECT_CHARACTER_SELECTION, MENU_DIRECT_MOUNT_SELECTION}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that every chain begins with the same three trials.
        setTrials();
        RecordingHall* hall = MakeHall();
        // The result is 1 when a trial was found and the hall now waits, -1 when a check is
        // already waiting, and 0 when the chain ran through without finding any.
        EXPECT_EQ(hall->ReqStartTrialCheck(false), 1);
        EXPECT_EQ(hall->GetPendingExpiryPage(), MENU_DIRECT_CHARACTER_SELECTION);
        EXPECT_EQ(hall->ReqStartTrialCheck(false), -1) << "one check at a time";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.steps[i] == MENU_DIRECT_NONE) {
                ASSERT_TRUE(PopupGUI::self->PressButton(0)); // the box's answer posts 9/436
            } else {
                HalvornGame::MenuDirectShowData popped{c.steps[i], nullptr};
                // Only the page the chain is waiting for moves it on. In the last case the pet
                // information and mount pages close while the role page is awaited and change
                // nothing; then the role page closes and the mount is next.
                Send(hall, 9, 81, &popped);
            }
            EXPECT_EQ(hall->GetPendingExpiryPage(), c.pending[i]);
        }
        // Some cases leave boxes open, and their answers would still reach the hall, so they are
        // pressed away before it is dropped.
        CloseBoxes();
        DropHalls();
    }
    // With nothing ran out the whole chain ends at once.
    RecordingHall* hall = MakeHall();
    EXPECT_EQ(hall->ReqStartTrialCheck(true), 0);
    EXPECT_EQ(hall->GetPendingExpiryPage(), MENU_DIRECT_NONE);
}

TEST_F(HallTest, TheQueueStepAndTheGuideEndCheckTrialsOnlyWhenTheHallIsFree) {
    const uint32_t past = HalvornGame::TimeWraper::GetServerTime() - 10;
    const struct {
        const char* name;
        int32_t event;
        bool queuedPage;
        bool guideUp;
        int32_t startState;
        bool checked;
    } cases[] = {
        {"queue step", 48, false, false, 0, true},
        {"queue step with a page still queued", 48, true, false, 0, false},
        {"queue step while a guide is up", 48, false, true, 0, false},
        {"queue step while starting", 48, false, false, 1, false},
        {"guide closed", 375, false, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HalvornGame::RoleData role;
        role.type = 2;
        role.state = 1;
        role.expiry = past;
        Player().GetRoles()[2] = role;
        // No hearts together with an unset mailbox flag make the guide come up on the show; five
        // hearts and a set flag keep it away in the other cases.
        Player().SetSwing(c.guideUp ? 0 : 5);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN, !c.guideUp);
        Options().SetGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, true);
        HalvornGame::MainMenuGUIComp::m_QueuetShowStateVec.clear();
        RecordingHall* hall = MakeHall();
        hall->startState = c.startState;
        if (c.guideUp) {
            Show(hall, 0); // the way to the mailbox is shown instead of the check
            ASSERT_TRUE(hall->IsGuideShown());
            ASSERT_EQ(hall->GetPendingExpiryPage(), HalvornGame::MENU_DIRECT_NONE);
        }
        if (c.queuedPage) {
            // Put straight into the static queue, as if the menu still had a page to show after
            // this step.
            HalvornGame::MainMenuGUIComp::m_QueuetShowStateVec.push_back(
                HalvornGame::MENU_DIRECT_LOGIN_REWARD);
        }
        Send(hall, 9, c.event);
        EXPECT_EQ(hall->GetPendingExpiryPage() != HalvornGame::MENU_DIRECT_NONE, c.checked);
        // Only 375 takes the guide down, and the check runs with the same event; a queue step with
        // the guide up changes neither.
        EXPECT_EQ(hall->IsGuideShown(), c.guideUp && c.event != 375);
        CloseBoxes();
        DropHalls();
    }
}

// ---- Replies and notices ----

TEST_F(HallTest, RepliesAndNoticesRefreshWhatTheyChange) {
    HalvornGame::MailData& mail = ProfileManager::self->GetMailData();
    // The counts are chosen so that every sum is telling: the mail count is 2 + 3 = 5 from
    // categories 1 and 2, the nearby messages are the 4 of category 4, and the 9 of category 5
    // must turn up in neither.
    mail.GetCountInfo(1).count = 2;
    mail.GetCountInfo(2).count = 3;
    mail.GetCountInfo(4).count = 4;
    mail.GetCountInfo(5).count = 9;
    // These locals serve as payloads by address in the table below, so they have to outlive the
    // loop.
    int32_t classic = 0;
    int32_t advanced = 1;
    int32_t matches = 2;
    uint32_t luckyCharm = 3006;
    // Differs from the lucky charm's id by one, to show that buying another item leaves the count
    // on the page alone.
    uint32_t otherItem = 3005;
    int32_t toPreparation = 2;
    int32_t other = 1;
    const struct {
        const char* name;
        int32_t category;
        int32_t id;
        std::optional<int32_t> result; // a reply; else a plain payload
        void* data;
        bool visible;
        Calls calls;
    } cases[] = {
        {"ranks changed, classic", 10, 223, 0, &classic, true, {"RefreshRankList 0", "UpdateScrollPos 0"}},
        {"ranks changed, both",
         10,
         223,
         0,
         nullptr,
         true,
         {"RefreshRankList 0", "UpdateScrollPos 0", "RefreshRankList 1", "UpdateScrollPos 1"}},
        {"ranks changed, matches", 10, 223, 0, &matches, true, {}},
        {"ranks failed", 10, 223, 10001, &advanced, true, {}},
        {"a rank page", 10, 224, 0, &advanced, true, {"RefreshShowNextPages 1"}},
        {"a rank page failed", 10, 224, -3, &advanced, true, {}},
        {"mail counts", 10, 278, 0, nullptr, false, {"SetNewMailCount 5", "RefreshLbsMessageCount 4"}},
        {"mail counts again, other category",
         9,
         391,
         0,
         nullptr,
         false,
         {"SetNewMailCount 5", "RefreshLbsMessageCount 4"}},
        {"player information", 10, 250, 0, nullptr, false, {"RefreshRankList 1", "RefreshRankList 0"}},
        {"lucky charm bought", 10, 221, 0, &luckyCharm, true, {"SetLuckyCharm 8"}},
        {"lucky charm bought while hidden", 10, 221, 0, &luckyCharm, false, {}},
        {"another item bought", 10, 221, 0, &otherItem, true, {}},
        {"activity reward", 10, 259, 0, nullptr, true, {"UpdateActiveProgress"}},
        {"activity reward while hidden", 10, 259, 0, nullptr, false, {}},
        {"challenges received", 10, 286, 0, nullptr, false, {"UpdatePvpNewFlag"}},
        {"challenges failed", 10, 285, 10001, nullptr, false, {}},
        {"role selected",
         10,
         315,
         std::nullopt,
         nullptr,
         true,
         {"RefreshCharacterInfo", "UpdateItemDisplay me000001"}},
        {"role selected while hidden", 10, 315, std::nullopt, nullptr, false, {"UpdateItemDisplay me000001"}},
        {"mount selected", 10, 316, std::nullopt, nullptr, true, {"RefreshMountInfo"}},
        {"pet selected from the menu", 9, 317, std::nullopt, nullptr, true, {"RefreshPetInfo"}},
        {"pet list while hidden", 10, 317, std::nullopt, nullptr, false, {}},
        {"pet mark", 10, 153, std::nullopt, nullptr, false, {"RefreshPetRedPoint"}},
        {"rotating page out", 10, 70, std::nullopt, nullptr, false, {"SubGUIQuit"}},
        {"basic profile", 10, 390, std::nullopt, nullptr, false, {"RefreshUnLockStatus"}},
        {"match run prepared", 10, 422, std::nullopt, nullptr, false, {"GoToPurchaseDirectly"}},
        {"guide start button", 10, 371, std::nullopt, nullptr, false, {"TryStartGame"}},
        {"on to the preparation page", 9, 68, std::nullopt, &toPreparation, false, {"ReqToPurchase"}},
        {"a load without the preparation page", 9, 68, std::nullopt, &other, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value logged as "SetLuckyCharm 8" comes from here; the purchase reply names only the
        // item and no amount.
        Player().SetLuckyCharm(8);
        RecordingHall* hall = MakeHall();
        if (c.visible) {
            // Mode -1 makes the page visible without any of the steps of a full show, so the log
            // holds only what the event under test caused.
            int32_t follows = -1;
            Send(hall, 10, 40, &follows);
        }
        // A case with a result is wrapped as a network reply; without one the data goes as the
        // payload itself, because those events carry a plain value or nothing.
        if (c.result) {
            NetEventData reply;
            reply.result = *c.result;
            reply.data = c.data;
            Send(hall, c.category, c.id, &reply);
        } else {
            Send(hall, c.category, c.id, c.data);
        }
        // Rank changes redraw only lists 0 and 1: no data means both of them, while type 2 is left
        // out.
        EXPECT_EQ(hall->calls, c.calls);
        DropHalls();
    }
}

TEST_F(HallTest, TheWeeklyRankingIsQueuedOncePerNotice) {
    RecordingHall* hall = MakeHall();
    Send(hall, 10, 225);
    EXPECT_TRUE(Posted().empty());
    ProfileManager::self->SetShowWeekRank(true);
    Send(hall, 10, 225);
    // The first notice has already cleared the mark, so the second queues nothing and one post
    // remains.
    Send(hall, 10, 225);
    EXPECT_EQ(Posted(), std::vector<std::string>{"9/47 16"});
    EXPECT_FALSE(ProfileManager::self->IsShowWeekRank());
}

TEST_F(HallTest, APlayerCardRequestGoesToEveryEntity) {
    RecordingHall* hall = MakeHall();
    hall->ShowAchievementInfo(kFriend, 9);
    // Logged as account, request type, the second text in brackets and the value: request type 0,
    // an empty second text and the 9 passed in.
    EXPECT_EQ(Posted(), std::vector<std::string>{"10/67 friend01 0 [] 9"});
}

// ---- The nearby ranking's position ----

TEST_F(HallTest, LocatingAnswersLeadToTheNearbyPageAWarningOrARetry) {
    const struct {
        const char* name;
        int32_t event;
        int32_t code;
        bool ownEntry;
        std::optional<int32_t> button; // the answer to the box that follows
        Calls calls;
        std::vector<std::string> posted;
    } cases[] = {
        {"found without an own rank entry", 319, 1, false, std::nullopt, {"ResetLBSBtn"}, {}},
        {"found with nobody to tell", 319, 1, true, std::nullopt, {"ResetLBSBtn"}, {}},
        {"not allowed", 320, 0, true, std::nullopt, {"ShowLBSFailWarning"}, {}},
        {"timed out, try again", 320, 1, true, 0, {"ReqLBS"}, {}},
        {"timed out, give up", 320, 1, true, 1, {"ResetLBSBtn"}, {}},
        {"another failure", 320, 7, true, std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied for each case, so the player's own entry is there only when the case
        // adds it.
        ProfileManager::self->GetRankModel().GetPageRank(0).Reset();
        if (c.ownEntry) {
            AddEntry(0, kMe);
        }
        RecordingHall* hall = MakeHall();
        PopupGUI::ShowNetworkWaiting(false);
        int32_t code = c.code;
        // Event 319 is a position found and 320 a failure. For a failure the payload decides: 0
        // warns, 1 asks whether to try again, and 7 does nothing.
        Send(hall, 10, c.event, &code);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
        if (c.button) {
            const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetText(), "timeout");
            EXPECT_EQ(box->firstButton, 2);
            EXPECT_EQ(box->secondButton, 3);
            // The first button asks for the position again, the second only sets the page's button
            // back.
            PopupGUI::self->PressButton(*c.button);
        }
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
        EXPECT_EQ(hall->calls, c.calls);
        EXPECT_EQ(Posted(), c.posted);
        DropHalls();
    }
}

TEST_F(HallTest, ABoxAnsweredAfterTheHallIsGoneIsDropped) {
    RecordingHall* hall = MakeHall();
    int32_t timedOut = 1;
    Send(hall, 10, 320, &timedOut);
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    // The box outlives the hall that opened it. Its answer must still close it, yet must not call
    // into the destroyed hall.
    DropHalls();
    EXPECT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

// ---- What goes to the server ----

// The hall on a logged-in connection to the loopback game server.
class HallSession : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        // The world is made before the base set-up and released after the base tear-down, so the
        // login and everything that follows find its tables and singletons in place.
        world = std::make_unique<HallWorld>();
        NetOpSession::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked about here before the parts it should have made are used.
        if (HasFatalFailure()) {
            return;
        }
        // Answers what the login may have brought up, so that a test sees only the hall's own
        // boxes.
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
        host::ResetLocationForTesting();
    }
    void TearDown() override {
        host::ResetLocationForTesting();
        // The hall goes while the managers of the base fixture still exist.
        DropHalls();
        NetOpSession::TearDown();
        world.reset();
    }
    // The classic list asked for and answered, so that making the hall leaves it alone.
    void ClassicListAnswered() {
        // Forgets earlier events, so the wait below can end only on the answer to this request.
        Heards().clear();
        // An empty first page.
        peer.SetReply(300, 301,
                      testpeers::GameServerPeerCodec::FromHex(netoptest::U32(25) + netoptest::I32(0) +
                                                              netoptest::U32(0)));
        Profile().UpdateRank(false, 0);
        ASSERT_TRUE(RunUntil([] { return HeardEvent(224); }));
    }
    // The hall's requests among the commands the peer received from index from on.
    std::vector<uint32_t> HallRequests(size_t from) const {
        const std::vector<uint32_t> requests = {300, 210, 568, 566, 539};
        const std::vector<uint32_t> commands = peer.Commands();
        std::vector<uint32_t> sent;
        // Starting at from leaves out what was sent before the hall was made. Other commands of
        // the client are passed over, so the hall's requests can be compared exactly and in order.
        for (size_t i = from; i < commands.size(); ++i) {
            if (std::find(requests.begin(), requests.end(), commands[i]) != requests.end()) {
                sent.push_back(commands[i]);
            }
        }
        return sent;
    }
    // A hall whose own requests have gone out, with what its making did forgotten.
    RecordingHall* SettledHall() {
        const size_t histories = CountOf(539);
        RecordingHall* hall = AddHall();
        // The match history 539 is the last request of a hall being made, so one more of it than
        // before means all of them are out. The extra frames below let the answers come in, so
        // their redraws are logged before the log is cleared.
        EXPECT_TRUE(RunUntil([&] { return CountOf(539) == histories + 1; }));
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        hall->calls.clear();
        return hall;
    }
    std::unique_ptr<HallWorld> world;
};

TEST_F(HallSession, MakingTheHallAsksForRanksMailAndMatchesInOrder) {
    // The classic list has not been asked for yet: rank list 300, mail counts 210, received and sent
    // challenges 568 and 566, match history 539.
    RecordingHall* hall = AddHall();
    const Calls made = hall->calls; // before any answer redraws the page
    EXPECT_EQ(made, (Calls{"SetNewMailCount 0", "RefreshLbsMessageCount 0", "RefreshRankList 0",
                           "RefreshRankList 1"}));
    // Waits for the last of the requests, after which the order of the whole series can be read.
    ASSERT_TRUE(RunUntil([&] { return CountOf(539) == 1; }));
    EXPECT_EQ(HallRequests(0), (std::vector<uint32_t>{300, 210, 568, 566, 539}));
}

TEST_F(HallSession, AClassicListAskedForIsNotAskedForAgain) {
    ClassicListAnswered();
    // Added only after the empty page has been answered, since that answer fills the list. The
    // entry must then survive the making of the hall, which leaves out request 300 here.
    AddEntry(0, "tester");
    const size_t before = peer.Commands().size();
    AddHall();
    ASSERT_TRUE(RunUntil([&] { return CountOf(539) == 1; }));
    EXPECT_EQ(HallRequests(before), (std::vector<uint32_t>{210, 568, 566, 539}));
    EXPECT_EQ(Profile().GetRankModel().GetPageRank(0).entries.size(), 1u) << "the list stays";
}

// An Exchange holds the action, the command and body expected from the client, the peer's reply
// command and body, and the event and result that should be heard in the end.
TEST_F(HallSession, AHeartGoesOutForTheShownPageAndItsShareFollowsTheConfirmation) {
    using netoptest::Str;
    using netoptest::U32;
    using netoptest::U64;
    LoginPlatform ostrell(HalvornGame::TPlatformUtil::kPlatformOstrell);
    LocalSaveHelper::self->SetGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT, true);
    Profile().GetPlayerData().SetSharedSendCount(1);
    AddEntry(1, kFriend);
    // The page number on show goes out with the heart, so a value other than the initial one
    // proves that the advanced list's page is used.
    Profile().GetRankModel().GetPageRank(1).page = 2;
    RecordingHall* hall = SettledHall();
    // The ticket: the friend, the advanced list's page on show, the rank type.
    Exchange({"heart", [&] { hall->SendSwing(kFriend, 1); }, 402, Str(kFriend) + U32(2) + U32(1), 403,
              U32(0) + Str(kFriend) + U32(0) + U64(7), 240, 0, ""});
    const MessageInfo* offer = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->type, HalvornGame::kMessageShareInfo);
    // Counted before the press, so the wait below ends only on the share that this button sends.
    const size_t shares = CountOf(673);
    PopupGUI::self->PressButton(0);
    ASSERT_TRUE(RunUntil([&] { return CountOf(673) == shares + 1; }));
    // The nickname comes from the friend's rank entry, where AddEntry made it from the account
    // plus "-name".
    EXPECT_EQ(LastBodyHex(673), Str(kFriend) + Str("friend01-name") + U32(2));
}

TEST_F(HallSession, TheFirstHeartExplainsItselfAndTheGuideButtonSendsIt) {
    using netoptest::Str;
    using netoptest::U32;
    using netoptest::U64;
    AddEntry(0, kFriend);
    RecordingHall* hall = SettledHall();
    hall->SendSwing(kFriend, 0);
    // A few frames in which a wrongly sent heart would reach the peer; without them the count of 0
    // would prove little.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(CountOf(402), 0u) << "the hint comes instead";
    EXPECT_EQ(hall->calls, Calls{"GuideGiveHeart"});
    EXPECT_TRUE(LocalSaveHelper::self->GetGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN));
    // Both flags are set as soon as the hint comes up, so the button below sends the heart instead
    // of explaining again.
    EXPECT_TRUE(LocalSaveHelper::self->GetGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT));
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());

    // The hint's button sends it; a heart the friend already had today only redraws the row.
    const auto fromHint = [&] {
        // The event carries no payload; friend and rank type are the ones the hall kept from the
        // SendSwing call that brought up the hint.
        Deliver(hall, 10, 373);
        EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    };
    Exchange({"heart from the hint", fromHint, 402, Str(kFriend) + U32(0) + U32(0), 403,
              U32(2) + Str(kFriend) + U32(0) + U64(0), 240, 2, "server error!"});
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    // The log was not cleared in between, so it shows the hint first and then the redraw that
    // follows result 2.
    EXPECT_EQ(hall->calls, (Calls{"GuideGiveHeart", "UpdateItemDisplay friend01"}));
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

TEST_F(HallSession, TheReceiveSwitchFlipsTheOwnEntriesOnlyWhenTheServerAgrees) {
    using netoptest::U32;
    ClassicListAnswered();
    // The flag is set in both the classic and the advanced list, to show that a change reaches
    // both of the player's entries.
    AddEntry(0, "tester").statusFlags[0] = true;
    AddEntry(1, "tester").statusFlags[0] = true;
    RecordingHall* hall = SettledHall();
    // Receiving on: the request asks for it off.
    const std::string body = U32(1) + U32(0) + U32(1);
    const auto flip = [&] {
        hall->SwitchReceiveSwingStatus();
        EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    };
    // On a refusal the waiting display goes and the error is told in a box. The entries keep their
    // flag, because nothing is changed before the server's answer.
    Exchange({"refused", flip, 130, body, 131, U32(3), 263, 3, "server error!"});
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->GetText(), PopupGUI::GetErrorDesc(3));
    PopupGUI::self->PressButton(0);
    EXPECT_TRUE(Profile().GetRankData("tester", 0)->statusFlags[0]);
    EXPECT_TRUE(hall->calls.empty());

    Exchange({"switched", flip, 130, body, 131, U32(0), 263, 0, ""});
    EXPECT_FALSE(Profile().GetRankData("tester", 0)->statusFlags[0]);
    EXPECT_FALSE(Profile().GetRankData("tester", 1)->statusFlags[0]);
    // Both entries change, but the page is asked only once, by account, to redraw the row.
    EXPECT_EQ(hall->calls, Calls{"UpdateItemDisplay tester"});
    hall->calls.clear();
    Deliver(hall, 10, 264); // changed from the options page
    EXPECT_EQ(hall->calls, Calls{"UpdateItemDisplay tester"});
}

TEST_F(HallSession, AFoundPositionGoesOutAsTheBitsOfItsDoublesBeforeTheNearbyPage) {
    using netoptest::I32;
    using netoptest::U32;
    using netoptest::U64;
    using netoptest::U8;
    ClassicListAnswered();
    // The gender comes back as the last field of the request checked at the end.
    AddEntry(0, "tester").gender = 2;
    RecordingHall* hall = SettledHall();
    host::SetLocationSettingForTesting(std::string("48.5,2.25"));
    HalvornGame::SystemUtil::Locating();
    // The answer 10/319 reaches the hall; its payload is a plain code, not a reply for the watcher.
    const Zudad::EntityEventObserver watcher = Zudad::Entity::GetEventObserver();
    Posted().clear();
    // The session's own watcher is set aside only while the position is delivered, and is put back
    // before the wait for the request.
    Zudad::Entity::SetEventObserver(&WatchPosts);
    host::PumpLocation();
    Zudad::Entity::SetEventObserver(watcher);
    EXPECT_EQ(std::count(Posted().begin(), Posted().end(), "9/44 5"), 1) << "on to the nearby page";
    ASSERT_TRUE(RunUntil([&] { return CountOf(306) == 1; }));
    // Copies the eight bytes of the double unchanged instead of converting the number: 48.5
    // becomes 0x4048400000000000, not 48.
    auto bits = [](double value) {
        uint64_t out = 0;
        std::memcpy(&out, &value, sizeof(out));
        return out;
    };
    EXPECT_EQ(LastBodyHex(306), U64(bits(48.5)) + U64(bits(2.25)) + U8(1) + I32(0) + I32(0) + U32(2));
    EXPECT_EQ(hall->calls, Calls{"ResetLBSBtn"});
}

} // namespace

} // namespace HallGUICompTestCases
