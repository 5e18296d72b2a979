// The friend match, match mode and match result owners on pages that report what they are asked:
// the mode a show carries, the starts and their refusals, the walk through due results (friend
// results first), challenging again after a reward, the challenge switch, and the result page in
// the menus and at the end of a match run. Requests are read from the connection's queue (no
// server is reached); replies are delivered as the reply handlers raise them.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIComponent.h"
#include "MainMenuGUIComp.h"
#include "MenuPagesFixture.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PVPRankGUIImpl.h"
#include "PVPRankUIComp.h"
#include "PageReplyProbe.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpModeGUIComp.h"
#include "PvpModeGUIImpl.h"
#include "PvpResultGUIComp.h"
#include "PvpResultGUIImpl.h"
#include "RankData.h"
#include "StrUtils.h"

namespace FriendMatchOwnersTestCases {

namespace {

using HalvornGame::ChanllengeData;
using HalvornGame::NetEventData;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::PVPItemData;
using HalvornGame::PvpModeGUIComp;
using HalvornGame::PVPRankUIComp;
using HalvornGame::PvpResultGUIComp;
using HalvornGame::RankData;
using HalvornGame::WorldPVPItem;
using Seen = std::vector<std::string>;

// The test's player and two friends. Names looks for the two friends inside raw request frames, so
// neither name may be part of the other or of kMe.
const char* const kMe = "me0001";
const char* const kFriend = "friend03";
const char* const kOther = "friend05";

// One log shared by the probe pages and the listener, which the panel center and the entity
// manager hold and which know nothing of the fixture. It outlives a test, so SetUp clears it.
Seen& Log() {
    static Seen seen;
    return seen;
}

void Note(const std::string& line) {
    Log().push_back(line);
}

// The overrides note the call and do not pass it on, so nothing is drawn. The methods left alone,
// such as GetMode and OnConfirmSwitchOffChallenge, are the real page's.
class RankProbePage : public HalvornGame::PVPRankGUIImpl {
public:
    void RefreshRankList() override { Note("RefreshRankList"); }
    void UpdateScrollPos() override { Note("UpdateScrollPos"); }
    void RefreshShowNextPages() override { Note("RefreshShowNextPages"); }
    void RefreshOriginPvpList() override { Note("RefreshOriginPvpList"); }
    void RefreshAcceptPvpList() override { Note("RefreshAcceptPvpList"); }
    void CheckLostPlayerInfo() override { Note("CheckLostPlayerInfo"); }
    void ShowPvpRank() override { Note("ShowPvpRank"); }
    void UpdateDisplay(const std::string& account) override { Note("UpdateDisplay " + account); }
};

class ModeProbePage : public HalvornGame::PvpModeGUIImpl {
public:
    void UpdateNewFlags() override { Note("UpdateNewFlags"); }
};

// This probe also runs the real ShowPvpResult, because ReqClose, which later tests call, has to
// work on a result that was really shown. The note reads data first, so a show must bring a record
// in the run as well.
class ResultProbePage : public HalvornGame::PvpResultGUIImpl {
public:
    void ShowPvpResult(ChanllengeData* data, bool inRun) override {
        Note("ShowPvpResult " + std::to_string(data->matchKind) + " " + data->Rival().accountId +
             (inRun ? " run" : " menus"));
        PvpResultGUIImpl::ShowPvpResult(data, inRun);
    }
};

// Hears what the owners ask of the main menu and post to the entities.
class FlowListener : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        using HalvornGame::MainMenuStateData;
        using HalvornGame::MenuDirectShowData;
        // Menu requests are noted only when they carry a payload, since each branch reads through
        // it.
        if (event->mCategory == 9 && event->mData != nullptr) {
            if (event->mId == 44) {
                Note("state " + std::to_string(static_cast<const MainMenuStateData*>(event->mData)->state));
            } else if (event->mId == 45 || event->mId == 46) {
                const auto* request = static_cast<const MenuDirectShowData*>(event->mData);
                std::string line =
                    (event->mId == 45 ? "show page " : "hide page ") + std::to_string(request->page);
                // The request's data is read as a ChanllengeData without a check, which holds as
                // long as the owners tested here attach nothing else to a page request. A line
                // then reads, for example, "show page 26 kind 1 friend05".
                if (request->data != nullptr) {
                    const auto* shown = static_cast<const ChanllengeData*>(request->data);
                    line += " kind " + std::to_string(shown->matchKind) + " " + shown->Rival().accountId;
                }
                Note(line);
            }
        } else if (event->mCategory == 10 &&
                   (event->mId == 422 || event->mId == 425 || event->mId == 426 || event->mId == 427)) {
            std::string line = "event " + std::to_string(event->mId);
            if (event->mData != nullptr) {
                // The payload is read as an int32, so closing a friend result gives "event 425 6",
                // while an event without one, such as 427, is noted by its number alone.
                line += " " + std::to_string(*static_cast<const int32_t*>(event->mData));
            }
            Note(line);
        }
    }
    // The listener has no state of its own; a clone writes to the same log.
    Zudad::Component* Clone() const override { return new FlowListener(); }
};

// Runs the real owners on the probe pages and collects three things: what they ask of page and
// menu (Log), what they send to the server (Requests) and the boxes they open. Deliver and Reply
// return the first and the last in one list.
class FriendMatchOwnersTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The owners open boxes through PopupGUI and send through NetworkOpManager, so both
        // singletons have to exist before an owner is adopted; TearDown destroys them again.
        Zudad::Singleton<PopupGUI>::Create();
        HalvornGame::NetworkOpManager::Create();
        // The probes take the place of the real pages by panel type. This has to come before a
        // test adopts an owner, since the owner gets its page through that type.
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PVPRankUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<RankProbePage>));
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PvpModeGUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<ModeProbePage>));
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PvpResultGUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<ResultProbePage>));
        auto* listener = new Zudad::Entity(9100, "flow", nullptr);
        listener->AddComponent(new FlowListener());
        Zudad::EntityManager::self->AddEntity(listener);
        ProfileManager::self->SetAccountId(kMe);
        AddMatchEntry(kMe);
        AddMatchEntry(kFriend);
        AddMatchEntry(kOther);
        // Whatever the setup itself caused is dropped, so a test starts from an empty log.
        Log().clear();
    }
    void TearDown() override {
        // The registrations are global, so they are taken back for the sake of later tests that
        // need the real pages, and the singletons go before the base fixture ends.
        HalvornGame::PanelCenter::UnregisterPanel(PVPRankUIComp::kPanelType);
        HalvornGame::PanelCenter::UnregisterPanel(PvpModeGUIComp::kPanelType);
        HalvornGame::PanelCenter::UnregisterPanel(PvpResultGUIComp::kPanelType);
        HalvornGame::NetworkOpManager::DestroyInstance();
        HalvornGame::NPCSSocketService::DestroyInstance();
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }

    static RankData& AddMatchEntry(const std::string& account) {
        RankData entry;
        entry.openId = account;
        entry.nickname = "name of " + account;
        entry.curScore = 1000;
        entry.mountType = 3;
        // Role 2 and mount 3 come back in the challenge test, which expects them in the match
        // record of the rival.
        entry.SetRole(2, 1);
        auto& entries =
            ProfileManager::self->GetRankModel().GetPageRank(HalvornGame::RANK_TYPE_MATCH).entries;
        entries.push_back(entry);
        // The reference points into a vector, so it is valid only until the next entry is added.
        return entries.back();
    }
    static HalvornGame::PVPModel& Model() { return ProfileManager::self->GetPVPModel(); }
    // The match record in the game data, shared by the owners and the run. Tests write to it to
    // set up a state and read it to see what a challenge filled in.
    static ChanllengeData& Record() { return ProfileManager::self->GetGameData().match; }
    static void AddFriendResult(const std::string& account) {
        PVPItemData item;
        item.key = account;
        item.nickname = "name of " + account;
        item.score = 2000;
        // Results are appended, and the owners show them in list order, so the account added first
        // is the one expected first.
        Model().GetChallengeResults().push_back(item);
    }
    static void AddWorldResult(const std::string& rival) {
        WorldPVPItem item;
        item.matchId = 77;
        item.rival.accountId = rival;
        item.result = 1;
        Model().GetWorldResults().push_back(item);
    }

    // The commands of the requests queued since the last call.
    Seen Requests() {
        Seen sent;
        HalvornGame::NPCSSocketService* service = HalvornGame::NPCSSocketService::GetInstance();
        // Request numbers are used as a cursor: the loop covers those given out since the last
        // call and skips numbers the service has no request for. A challenge to the first friend
        // is listed as "572 friend03".
        for (uint32_t id = mLastRequest + 1; id <= service->GetRequestId(); ++id) {
            if (const auto* request = service->FindRequest(id)) {
                sent.push_back(std::to_string(request->cmdId) + Names(*request));
            }
        }
        // Moving the cursor lets a test call Requests() and ignore the result in order to drop
        // what its setup sent.
        mLastRequest = service->GetRequestId();
        return sent;
    }
    // The accounts of the test its frame names.
    static std::string Names(const HalvornGame::RequestCallBack& request) {
        std::string names;
        // The frame is binary and may hold zero bytes, so the text is built from its length and
        // not up to the first zero.
        const std::string frame(reinterpret_cast<const char*>(request.frame.get()),
                                static_cast<size_t>(request.frameLength));
        // The order of the names in the result is that of this list, not that of their places in
        // the frame.
        for (const char* account : {kFriend, kOther}) {
            if (frame.find(account) != std::string::npos) {
                names += std::string(" ") + account;
            }
        }
        return names;
    }

    // What the owner did with an event: page calls, menu requests, posts and boxes, in that order
    // within each kind.
    Seen Deliver(HalvornGame::GameGUIComponent* owner, int32_t id, void* payload = nullptr) {
        // The log is cleared and the boxes are counted before the event goes out, so the result
        // holds just what this one event caused.
        Log().clear();
        const size_t before = PopupGUI::self->GetShownMessages().size();
        Send(owner, 10, id, payload);
        return pagereplytest::WithBoxes(Log(), before);
    }
    Seen Reply(HalvornGame::GameGUIComponent* owner, int32_t id, int32_t result, void* data = nullptr) {
        // The reply lives on the stack, so the owner may use it only while it handles the event.
        NetEventData reply;
        reply.result = result;
        reply.data = data;
        return Deliver(owner, id, &reply);
    }
    static std::string Box(const char* key) {
        return "box " + HalvornGame::StrUtils::GetLocalizetionString(key) + " #0";
    }
    static std::string NetworkBox(int32_t code) { return "box " + PopupGUI::GetErrorDesc(code) + " #0"; }
    // A start reply's result and what the owner shows for it: the refusals with texts of their
    // own, any other code's network text, and success.
    struct StartCase {
        int32_t result;
        Seen seen;
    };
    static std::vector<StartCase> StartCases(const Seen& started) {
        // Code 7 stands for the codes without a text of their own, which show the network error's
        // text. Success comes last, so the refusals are tried before a start has gone through.
        return {{-1006, {Box("TEXT_PVP_Forbidden")}},
                {-1002, {Box("TEXT_PVP_Expired")}},
                {-1004, {Box("TEXT_PVP_Is_In_Progress")}},
                {7, {NetworkBox(7)}},
                {0, started}};
    }
    static void AnswerBoxes() {
        // Presses button 0 until no box is left, including one that an answer opens. Tests call it
        // between cases so that an unanswered box does not stand in the way of the next.
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
    }

    // Belongs to one test: the fixture is new each time and TearDown destroys the service that
    // numbers the requests.
    uint32_t mLastRequest = 0;
};

// ---- The friend match page ----

TEST_F(FriendMatchOwnersTest, TheShownModeAndTheFirstRankRequest) {
    auto* owner = Adopt(new PVPRankUIComp());
    auto* page = dynamic_cast<RankProbePage*>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    // Drops the requests made while the owner was set up, so the first case counts just those of
    // its own show.
    Requests();
    int32_t advanced = 1;
    // -1 is a payload that names no mode, unlike a show without payload, which sets mode 0.
    int32_t reShown = -1;
    const struct {
        int32_t* mode; // null: a show without payload
        int32_t expected;
        Seen requests;
    } cases[] = {
        {&advanced, 1, {"300"}}, // only the first show asks for the friend match ranking
        {&reShown, 1, {}},       // an overlay closed: the mode stays
        {nullptr, 0, {}},        // nothing carried: back to classic
        {&advanced, 1, {}},
    };
    // The cases build on each other: the second expects mode 1 because the first set it, and the
    // last expects no request because the ranking was asked for at the first show.
    for (const auto& c : cases) {
        EXPECT_EQ(Deliver(owner, 40, c.mode), Seen{"RefreshRankList"});
        EXPECT_EQ(owner->GetMode(), c.expected);
        EXPECT_EQ(page->GetMode(), c.expected);
        EXPECT_EQ(Requests(), c.requests);
        Send(owner, 10, 41);
    }
}

TEST_F(FriendMatchOwnersTest, TheFriendPageRedrawsForItsListsShownOrNot) {
    auto* owner = Adopt(new PVPRankUIComp());
    int32_t matchList = HalvornGame::RANK_TYPE_MATCH;
    int32_t classic = HalvornGame::RANK_TYPE_CLASSIC;
    const std::string own = std::string("UpdateDisplay ") + kMe;
    // rankType travels as the reply's data. Replies 223 and 224 redraw only for the match ranking;
    // another list, a failed result or no type at all leaves the page alone.
    const struct {
        int32_t id;
        int32_t result;
        int32_t* rankType;
        Seen seen;
    } cases[] = {
        {223, 0, &matchList, {"RefreshRankList", "UpdateScrollPos"}},
        {223, 0, &classic, {}},
        {223, 10002, &matchList, {}},
        {223, 0, nullptr, {}},
        {224, 0, &matchList, {"RefreshShowNextPages"}},
        {224, 0, &classic, {}},
        {224, -1, &matchList, {}},
        {250, 0, nullptr, {"RefreshOriginPvpList", "RefreshAcceptPvpList"}},
        {285, 0, nullptr, {"RefreshOriginPvpList", "RefreshRankList"}},
        {286, 0, nullptr, {}}, // nobody asked for it
        {291, 0, nullptr, {"RefreshOriginPvpList"}},
        {291, 7, nullptr, {NetworkBox(7)}},
        {315, 0, nullptr, {own}},
    };
    // The whole table runs hidden and shown with the same expectations, so none of these redraws
    // may depend on visibility.
    for (bool visible : {false, true}) {
        owner->GetPage()->SetVisibleDirectly(visible);
        for (const auto& c : cases) {
            EXPECT_EQ(Reply(owner, c.id, c.result, c.rankType), c.seen) << c.id << " visible " << visible;
            // The failed 291 opens a box, which has to be gone before the next reply is looked at.
            AnswerBoxes();
        }
    }
    // The received list the page asked for: redrawn only while shown, the overlay gone either way.
    for (bool visible : {false, true}) {
        owner->GetPage()->SetVisibleDirectly(visible);
        // Asking is what makes the owner listen to reply 286; in the table above the same reply
        // arrived unasked and did nothing.
        owner->UpdateAcceptPvpList();
        EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
        const Seen redrawn = visible ? Seen{"RefreshAcceptPvpList", "CheckLostPlayerInfo"} : Seen{};
        EXPECT_EQ(Reply(owner, 286, 0), redrawn);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    }
    // The page is still visible from the loop's last round, so the empty result comes from the
    // failure and not from a hidden page.
    owner->UpdateAcceptPvpList();
    EXPECT_EQ(Reply(owner, 286, 7), Seen{}) << "a failed list keeps what the page shows";
}

TEST_F(FriendMatchOwnersTest, StartRepliesOfBothKindsOfStart) {
    auto* owner = Adopt(new PVPRankUIComp());
    int32_t advanced = 1;
    Send(owner, 10, 40, &advanced);
    // Both start replies have to end a pending start in the same way, so the same cases run for
    // each.
    for (int32_t reply : {287, 289}) {
        for (const StartCase& c : StartCases({"ShowPvpRank", "state 1", "event 422"})) {
            Record().Reset();
            // 9 is a marker that no mode here would give. It has to survive a refused start, while
            // a successful one replaces it with 1, the version expected for the advanced mode.
            ProfileManager::self->GetPlayerData().SetGameVersion(9);
            // A new challenge is made for each case, because the reply clears the pending start
            // and the network overlay with it.
            owner->Challenge(ProfileManager::self->GetRankData(kFriend, HalvornGame::RANK_TYPE_MATCH));
            EXPECT_TRUE(owner->IsStartPending());
            EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
            EXPECT_EQ(Reply(owner, reply, c.result), c.seen) << reply << " " << c.result;
            EXPECT_FALSE(owner->IsStartPending());
            EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
            EXPECT_EQ(Record().matchKind, 1u) << "the record is a friend challenge either way";
            EXPECT_EQ(ProfileManager::self->GetPlayerData().GetGameVersion(), c.result == 0 ? 1u : 9u)
                << "a started challenge's mode chooses the run's tables";
            // A refusal leaves its box open; it is answered before the next challenge.
            AnswerBoxes();
        }
    }
}

TEST_F(FriendMatchOwnersTest, AChallengeFillsTheRecordFromBothRankEntries) {
    auto* owner = Adopt(new PVPRankUIComp());
    int32_t advanced = 1;
    Send(owner, 10, 40, &advanced);
    Requests();
    RankData* rival = ProfileManager::self->GetRankData(kFriend, HalvornGame::RANK_TYPE_MATCH);
    // Differs from the 1000 that AddMatchEntry gives, so the check on side B shows that the
    // entry's present score is taken.
    rival->curScore = 4321;
    for (int32_t i = 0; i < 5; ++i) {
        // Five neighbouring values, 10 to 14, so that a reward field filled from the wrong place
        // shows up as a wrong number in the checks below.
        ProfileManager::self->GetPlayerData().SetPvpConfig(i, 10 + static_cast<uint32_t>(i));
    }
    // Leftover text from an earlier match; a new challenge must reset the record and not just
    // overwrite the fields it knows.
    Record().resultText = "left over";
    owner->Challenge(rival);
    EXPECT_EQ(Requests(), Seen{std::string("572 ") + kFriend});
    const ChanllengeData& record = Record();
    EXPECT_TRUE(record.originator);
    EXPECT_EQ(record.matchKind, 1u);
    EXPECT_EQ(record.mode, 1u);
    EXPECT_EQ(record.sideA.accountId, kMe);
    EXPECT_EQ(record.sideB.accountId, kFriend);
    EXPECT_EQ(record.sideB.name, std::string("name of ") + kFriend);
    EXPECT_EQ(record.sideB.score, 4321u);
    EXPECT_EQ(record.sideB.role, 2u);
    EXPECT_EQ(record.sideB.mount, 3u);
    EXPECT_EQ(record.resultText, "") << "the last match's record is gone";
    // The friend-challenge reward configuration, in order.
    EXPECT_EQ(record.rewardCurrency, 10u);
    EXPECT_EQ(record.rewardAmount, 11u);
    EXPECT_EQ(record.loserReward, 12u);
    EXPECT_EQ(record.winnerPoints, 13u);
    EXPECT_EQ(record.loserPoints, 14u);

    // Answering: the challenger is side A, the player side B, the challenger's run comes along.
    PVPItemData received;
    // The item gets no mount here, so the mount of 3 expected for side A comes from the
    // challenger's rank entry, while the score of 1234 comes from the item and not from the
    // entry's 1000.
    received.key = kOther;
    received.nickname = "Other";
    received.score = 1234;
    received.mode = 0;
    received.firstRun[0] = 1234;
    received.firstRun[2] = 560;
    owner->AcceptChallenge(&received);
    // An answer goes out as request 562, a new challenge as 572; both name the other player.
    EXPECT_EQ(Requests(), Seen{std::string("562 ") + kOther});
    EXPECT_FALSE(Record().originator);
    EXPECT_EQ(Record().mode, 0u);
    EXPECT_EQ(Record().sideA.accountId, kOther);
    EXPECT_EQ(Record().sideA.score, 1234u);
    EXPECT_EQ(Record().sideA.mount, 3u);
    EXPECT_EQ(Record().sideB.accountId, kMe);
    // The entry at index 2 is checked because it differs from the score, so a copy of the score
    // alone would not pass.
    EXPECT_EQ(Record().firstRun[2], 560u);
}

// A result that is due must not open over a challenge that is about to start. The same list reply
// is sent with the start pending, after its refusal, and once more without having been asked for.
TEST_F(FriendMatchOwnersTest, APendingStartHoldsBackTheResultOfTheSentList) {
    auto* owner = Adopt(new PVPRankUIComp());
    Send(owner, 10, 40);
    AddFriendResult(kOther);
    owner->Challenge(ProfileManager::self->GetRankData(kFriend, HalvornGame::RANK_TYPE_MATCH));
    owner->UpdateOriginPvpList();
    // The lists are redrawn, but kOther's result stays back as long as the start of kFriend's
    // challenge is unanswered.
    EXPECT_EQ(Reply(owner, 285, 0), (Seen{"RefreshOriginPvpList", "RefreshRankList"}));

    // The refusal ends the pending start. The list is then asked for again, because the owner
    // shows a due result only for a list it requested.
    Reply(owner, 287, -1004);
    AnswerBoxes();
    owner->UpdateOriginPvpList();
    EXPECT_EQ(Reply(owner, 285, 0), (Seen{"RefreshOriginPvpList", "RefreshRankList", "CheckLostPlayerInfo",
                                          std::string("show page 26 kind 1 ") + kOther}));
    // A list nobody asked for from here redraws only.
    EXPECT_EQ(Reply(owner, 285, 0), (Seen{"RefreshOriginPvpList", "RefreshRankList"}));
}

TEST_F(FriendMatchOwnersTest, ARefusedSwitchKeepsTheSwitchTheServerAgreedTo) {
    auto* owner = Adopt(new PVPRankUIComp());
    Send(owner, 10, 40);
    RankData* own = ProfileManager::self->GetRankData(kMe, HalvornGame::RANK_TYPE_MATCH);
    // The flag starts as on, so the refused request can be told from the accepted one by whether
    // it is still set.
    own->statusFlags[1] = true;
    Requests();
    owner->SwitchChallenge(false);
    // The request goes out while the flag keeps its value; it changes when the server's success
    // arrives, and the player's row is then redrawn.
    EXPECT_EQ(Requests(), Seen{"130"});
    EXPECT_EQ(Reply(owner, 262, 3), Seen{NetworkBox(3)});
    EXPECT_TRUE(own->statusFlags[1]) << "refused: the switch stays on";
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    AnswerBoxes();
    owner->SwitchChallenge(false);
    EXPECT_EQ(Reply(owner, 262, 0), Seen{std::string("UpdateDisplay ") + kMe});
    EXPECT_FALSE(own->statusFlags[1]);
}

// The confirmation of switching challenges off: its confirm button (0) asks the server, its
// other button sends nothing and redraws the player's row, which puts the switch back.
TEST_F(FriendMatchOwnersTest, TheSwitchOffConfirmAsksTheServerAndItsCancelPutsTheSwitchBack) {
    auto* owner = Adopt(new PVPRankUIComp());
    Send(owner, 10, 40);
    auto* page = dynamic_cast<RankProbePage*>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    ProfileManager::self->GetRankData(kMe, HalvornGame::RANK_TYPE_MATCH)->statusFlags[1] = true;
    Requests();
    Log().clear();
    // The first argument is the pressed button: 1 cancels and 0 confirms. The method is called
    // directly in place of a press in the box.
    page->OnConfirmSwitchOffChallenge(1, 0);
    EXPECT_TRUE(Requests().empty()) << "cancelled";
    EXPECT_EQ(Log(), Seen{std::string("UpdateDisplay ") + kMe});
    Log().clear();
    page->OnConfirmSwitchOffChallenge(0, 0);
    EXPECT_EQ(Requests(), Seen{"130"});
    EXPECT_TRUE(Log().empty()) << "the switch waits for the server's word";
}

// Walks the friend page through its reward steps: a result is closed, its reward is requested, and
// the reply decides whether the next result opens or a new challenge starts. The parts share one
// owner, so each begins with the results the one before left due.
TEST_F(FriendMatchOwnersTest, TakingARewardShowsTheNextOrChallengesAgain) {
    auto* owner = Adopt(new PVPRankUIComp());
    Send(owner, 10, 40);
    AddFriendResult(kFriend);
    AddFriendResult(kOther);
    Requests();

    // Closed: the reward of the shown result, then the next result.
    int32_t closed = 6;
    // Closing only sends the reward request. The page stays open until the reply, so the empty
    // list is expected here.
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
    EXPECT_EQ(Requests(), Seen{std::string("574 ") + kFriend});
    // The reply handler is not part of this test, so the result is marked as rewarded by hand
    // before the owner hears of it; otherwise the walk would find kFriend's result due again.
    Model().SetGetReward(kFriend); // as the reply handler does
    EXPECT_EQ(Reply(owner, 292, 0), (Seen{std::string("UpdateDisplay ") + kFriend, "hide page 26",
                                          std::string("show page 26 kind 1 ") + kOther}));
    EXPECT_EQ(Requests(), Seen{});

    // Challenge again: the reward first, then a new start against side B of the record, in its mode.
    Record().Reset();
    // The rival is read from side B of the record, so the record is filled by hand as the result
    // page would leave it.
    Record().sideB.accountId = kOther;
    Record().mode = 1;
    EXPECT_EQ(Deliver(owner, 427), Seen{});
    EXPECT_EQ(Requests(), Seen{std::string("574 ") + kOther});
    Model().SetGetReward(kOther);
    EXPECT_EQ(Reply(owner, 292, 0), (Seen{std::string("UpdateDisplay ") + kOther, "hide page 26"}));
    // The start goes out with the reward's reply and not before it, so the reward of the old match
    // is requested ahead of the new one.
    EXPECT_EQ(Requests(), Seen{std::string("572 ") + kOther});
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());

    // The flag went with that reward: a later one shows the next result again (none left).
    AddFriendResult(kFriend);
    Deliver(owner, 425, &closed);
    // A refused reward shows its text and neither hides the result page nor moves on.
    EXPECT_EQ(Reply(owner, 292, 7), Seen{NetworkBox(7)}) << "a refused reward stays due";
    AnswerBoxes();
    Model().SetGetReward(kFriend);
    // The reward's later success is still taken up, without the owner asking again: the single 574
    // below is the one sent by the close.
    EXPECT_EQ(Reply(owner, 292, 0), (Seen{std::string("UpdateDisplay ") + kFriend, "hide page 26"}));
    EXPECT_EQ(Requests(), Seen{std::string("574 ") + kFriend});
}

TEST_F(FriendMatchOwnersTest, TheHiddenFriendPageLeavesRewardsAlone) {
    // The page has had no show event, so it counts as hidden and the reward events belong to
    // whichever page is open.
    auto* owner = Adopt(new PVPRankUIComp());
    AddFriendResult(kFriend);
    Requests();
    int32_t closed = 6;
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
    EXPECT_EQ(Deliver(owner, 427), Seen{});
    EXPECT_EQ(Reply(owner, 292, 0), Seen{});
    EXPECT_EQ(Requests(), Seen{});
    // The start reply is heard hidden too: a challenge again from the mode page ends here.
    Record().mode = 0;
    EXPECT_EQ(Reply(owner, 287, 0), (Seen{"ShowPvpRank", "state 1", "event 422"}));
}

// ---- The match mode page ----

TEST_F(FriendMatchOwnersTest, TheModePageWalksFriendResultsFirstThenWorldResults) {
    // The mode page settles both lists. The payload of event 425 tells which kind was closed: 6
    // sends the friend reward request 574, 7 the world reward request 541.
    auto* owner = Adopt(new PvpModeGUIComp());
    AddFriendResult(kFriend);
    AddWorldResult("stranger9");
    Requests();
    // Both lists have a due result, and the friend's is the one that opens.
    EXPECT_EQ(Deliver(owner, 40), (Seen{"UpdateNewFlags", std::string("show page 26 kind 1 ") + kFriend}));

    int32_t closed = 6;
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
    EXPECT_EQ(Requests(), Seen{std::string("574 ") + kFriend});
    Model().SetGetReward(kFriend);
    // The reply to the friend reward closes the result and opens the world result in the same
    // step; the new flags are updated after that.
    EXPECT_EQ(Reply(owner, 292, 0),
              (Seen{"hide page 26", "show page 26 kind 2 stranger9", "UpdateNewFlags"}));

    closed = 7;
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
    EXPECT_EQ(Requests(), Seen{"541"});
    // Clearing the list stands for the world reward having been taken, so the reply below finds
    // nothing more to show.
    Model().GetWorldResults().clear();
    EXPECT_EQ(Reply(owner, 304, 0), (Seen{"hide page 26", "UpdateNewFlags"}));
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
    EXPECT_EQ(Requests(), Seen{}) << "nothing is showing any more";
    // A reward the page did not ask for (the run's own match) moves nothing.
    AddWorldResult("stranger8");
    // A due world result is added first, so the empty answer proves that the reply was ignored and
    // not merely that nothing was left.
    EXPECT_EQ(Reply(owner, 304, 0), Seen{});
}

TEST_F(FriendMatchOwnersTest, ListsArrivingWhileAResultShowsWaitTheirTurn) {
    auto* owner = Adopt(new PvpModeGUIComp());
    // With nothing due, the show updates the flags twice and opens no result page.
    EXPECT_EQ(Deliver(owner, 40), (Seen{"UpdateNewFlags", "UpdateNewFlags"})) << "nothing due";
    AddWorldResult("stranger9");
    EXPECT_EQ(Reply(owner, 303, 0), (Seen{"UpdateNewFlags", "show page 26 kind 2 stranger9"}));
    AddFriendResult(kFriend);
    // The friend result is now due and would come first, but a result that is already showing is
    // not replaced; the flags alone are updated.
    EXPECT_EQ(Reply(owner, 285, 0), Seen{"UpdateNewFlags"}) << "the world result is showing";
    Model().GetWorldResults().clear();
    int32_t closed = 7;
    Deliver(owner, 425, &closed);
    // Taking the world reward ends that result, and the waiting friend result opens in its place.
    EXPECT_EQ(Reply(owner, 304, 0),
              (Seen{"hide page 26", std::string("show page 26 kind 1 ") + kFriend, "UpdateNewFlags"}));
    // Hidden, the page hears nothing.
    Send(owner, 10, 41);
    // Visibility is set directly, because the owner judges by the page whether it should listen;
    // after that even a due result stays closed.
    owner->GetPage()->SetVisibleDirectly(false);
    EXPECT_EQ(Reply(owner, 285, 0), Seen{});
    EXPECT_EQ(Deliver(owner, 425, &closed), Seen{});
}

TEST_F(FriendMatchOwnersTest, ChallengingAgainFromTheModePageStartsAtSideB) {
    auto* owner = Adopt(new PvpModeGUIComp());
    AddFriendResult(kFriend);
    // The second result is there to be held back: without it, the reply would have nothing to show
    // anyway.
    AddFriendResult(kOther);
    Deliver(owner, 40);
    Requests();
    Record().sideB.accountId = kFriend;
    Record().mode = 1;
    Deliver(owner, 427);
    // Challenging again first asks for the reward of the shown result, in the same way as on the
    // friend page.
    EXPECT_EQ(Requests(), Seen{std::string("574 ") + kFriend});
    Model().SetGetReward(kFriend);
    EXPECT_EQ(Reply(owner, 292, 0), Seen{"hide page 26"}) << "no next result while the challenge starts";
    // The start follows once the reward is answered and goes to side B of the record, kFriend,
    // although kOther's result is still due.
    EXPECT_EQ(Requests(), Seen{std::string("572 ") + kFriend});
}

// ---- The match result page ----

TEST_F(FriendMatchOwnersTest, ChallengingAgainFromTheMenusGoesThroughTheListingOwner) {
    auto* owner = Adopt(new PvpResultGUIComp());
    // A record of its own, passed as payload, marks the result as shown from the menus; the game
    // data's record is not touched by the show.
    ChanllengeData shown;
    shown.matchKind = 1;
    // With originator false the player is side B, so the rival that the page names is side A.
    shown.originator = false; // the friend challenged the player
    shown.mode = 1;
    shown.sideA.accountId = kFriend;
    shown.sideA.score = 900;
    shown.sideB.accountId = kMe;
    EXPECT_EQ(Deliver(owner, 40, &shown), Seen{std::string("ShowPvpResult 1 ") + kFriend + " menus"});
    EXPECT_FALSE(owner->IsShownInRun());
    Requests();
    Log().clear();
    owner->Challenge();
    // From the menus the result owner sends no request itself. It fills the game data's record and
    // posts 427, on which the owner that listed the result takes the reward and starts the match.
    EXPECT_EQ(Log(), Seen{"event 427"});
    EXPECT_EQ(Requests(), Seen{});
    EXPECT_TRUE(Record().originator);
    EXPECT_EQ(Record().matchKind, 1u);
    EXPECT_EQ(Record().mode, 1u);
    // The sides change places: the player, side B of the shown result, becomes side A as the new
    // challenger, and the friend moves to side B with the score of 900.
    EXPECT_EQ(Record().sideA.accountId, kMe);
    EXPECT_EQ(Record().sideB.accountId, kFriend);
    EXPECT_EQ(Record().sideB.score, 900u);
    EXPECT_EQ(Reply(owner, 287, 0), Seen{}) << "no start of its own is pending";
}

TEST_F(FriendMatchOwnersTest, ChallengingAgainInTheRunEndsTheRunForTheNewChallenge) {
    auto* owner = Adopt(new PvpResultGUIComp());
    Record().matchKind = 1;
    Record().originator = true;
    Record().sideA.accountId = kMe;
    Record().sideB.accountId = kOther;
    // A show without payload means the end of a run, so the result is read from the game data's
    // record.
    EXPECT_EQ(Deliver(owner, 40), Seen{std::string("ShowPvpResult 1 ") + kOther + " run"});
    Requests();
    // Each case starts from the same shown result; a refusal leaves it open, so the player can
    // challenge again.
    for (const StartCase& c : StartCases({"event 426 5"})) {
        owner->Challenge();
        EXPECT_EQ(Requests(), Seen{std::string("572 ") + kOther});
        EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
        // Cleared after the request has gone out, so the check below tells who sets it: success
        // makes it 1 again, and a refusal leaves it at 0.
        Record().matchKind = 0;
        EXPECT_EQ(Reply(owner, 287, c.result), c.seen) << c.result;
        EXPECT_EQ(Record().matchKind, c.result == 0 ? 1u : 0u);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
        // The first reply used up the pending start, so a second one, even a success, must not end
        // the run again.
        EXPECT_EQ(Reply(owner, 287, 0), Seen{}) << "one reply per start";
        AnswerBoxes();
    }
}

TEST_F(FriendMatchOwnersTest, ClosingTheResultPageNamesTheKindOfMatch) {
    auto* owner = Adopt(new PvpResultGUIComp());
    auto* page = dynamic_cast<ResultProbePage*>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    for (uint32_t kind : {1u, 2u}) {
        ChanllengeData shown;
        shown.matchKind = kind;
        Deliver(owner, 40, &shown);
        Log().clear();
        // The number posted with 425 is 6 for a friend challenge and 7 for a world match, the
        // values by which the mode page picks the reward request to send.
        page->ReqClose();
        EXPECT_EQ(Log(), Seen{kind == 1 ? "event 425 6" : "event 425 7"});
    }
}

// The run's own world match is settled when its result shows: confirming it takes its reward once,
// so that the prize does not wait for the arena's history to show the same result again. Friend
// results and results the menus show are the listing owners' to settle.
TEST_F(FriendMatchOwnersTest, ConfirmingTheRunsWorldResultTakesItsReward) {
    auto* owner = Adopt(new PvpResultGUIComp());
    auto* page = dynamic_cast<ResultProbePage*>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    // The three cases differ in kind and in where the result shows; the world match at the end of
    // a run is the one combination that sends a request.
    const struct {
        const char* what;
        uint32_t kind;
        bool inRun;
        Seen requests;
    } cases[] = {
        {"the run's world match", 2, true, {std::string("541 ") + kOther}},
        {"the run's friend challenge", 1, true, {}},
        {"a world result the menus show", 2, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().Reset();
        Record().matchKind = c.kind;
        Record().challengeId = 4242;
        Record().sideA.accountId = kMe;
        Record().sideB.accountId = kOther;
        // The copy holds the same values as the record, so the payload itself is what separates a
        // result from the menus from one in the run.
        ChanllengeData shown = Record();
        if (c.inRun) {
            Deliver(owner, 40);
        } else {
            Deliver(owner, 40, &shown);
        }
        // Drops whatever the show sent, so the next call lists the requests of the close alone.
        Requests();
        page->ReqClose();
        EXPECT_EQ(Requests(), c.requests);
        // Closing a second time without a new show must not ask for the same reward twice.
        page->ReqClose();
        EXPECT_EQ(Requests(), Seen{}) << "once a show";
    }
    // The record belongs to the shared game data, so the last case's match is not left in it.
    Record().Reset();
}

} // namespace

} // namespace FriendMatchOwnersTestCases
