// The player card's owner: opening the card, the replies of the card's requests and the masking
// boxes with their rich text runs, as the dialog service queues them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "AchievementModel.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "HallGUIComp.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "MilestoneGUIComp.h"
#include "MilestoneGUIImpl.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "TimerManager.h"

namespace MilestoneGUICompTestCases {

namespace {

using HalvornGame::MessageElement;
using HalvornGame::MessageInfo;
using HalvornGame::MilestoneGUIComp;
using HalvornGame::MilestoneGUIImpl;
using HalvornGame::NetEventData;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;

// The menu requests the owner posts: "push 20", "pop 20", "push 1 coins 1".
std::vector<std::string>& MilestonePosts() {
    // One list is shared by the probe and the tests for the whole run of the program, so entries
    // survive from test to test until someone clears it. Tests that check a later step clear it
    // after opening the card.
    static std::vector<std::string> posts;
    return posts;
}

// Stands in for the menu that would receive the page requests. It sits on its own entity, turns
// each category 9 event with a payload into a short text and appends it to MilestonePosts, where
// tests compare the whole sequence.
class MilestonePostProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        // An event without a payload is dropped here, so a request posted with null data would not
        // appear in the list.
        if (event->mCategory != 9 || event->mData == nullptr) {
            return;
        }
        // The cast has no type check: it relies on category 9 events carrying MenuDirectShowData.
        const auto* request = static_cast<const HalvornGame::MenuDirectShowData*>(event->mData);
        // An id other than 80 or 81 is still recorded, as "other", so an unexpected request makes
        // a comparison fail instead of passing unnoticed.
        std::string text = (event->mId == 80   ? "push "
                            : event->mId == 81 ? "pop "
                                               : "other ") +
                           std::to_string(static_cast<int32_t>(request->page));
        // The data pointer is read as an int32_t for the purchase page alone, because its type
        // depends on the page. Page 1 with data pointing at 1 becomes "push 1 coins 1"; page 20
        // stays "push 20" whatever its data.
        if (request->data != nullptr && request->page == HalvornGame::MENU_DIRECT_PURCHASE) {
            text += " coins " + std::to_string(*static_cast<const int32_t*>(request->data));
        }
        // The finished text is stored, not the request, so nothing in the list points at a payload
        // that may be gone after the event.
        MilestonePosts().push_back(text);
    }
    Zudad::Component* Clone() const override { return new MilestonePostProbe(); }
};

// A description with only its id, name and value text (the other fields stay zero).
std::string CardDesc(int32_t id, const std::string& name, const std::string& valueText) {
    // The offsets must match the record layout: the name starts at 25 and takes 128 bytes, which
    // ends at 153, where the 64 bytes of value text begin.
    std::string r(HalvornGame::AchieveItemDesc::kRecordSize, '\0');
    gametables::PutU32(r, 0, static_cast<uint32_t>(id));
    gametables::PutText(r, 25, name, 128);
    gametables::PutText(r, 153, valueText, 64);
    return r;
}

// Builder that SetUp registers with PanelCenter for the card's panel type. It puts the page on the
// desktop itself, so NPGUIDesktop must be initialised before a card is opened.
NPGUIWindow* BuildBareCard() {
    NPGUIWindow* page = MilestoneGUIImpl::Create();
    NPGUIDesktop::sInstance->AddChild(page);
    return page;
}

// Sets up the tables, the singletons and two entities: a listener holding the probe and the entity
// holding the owner under test. Tests feed the owner events directly and read the results from the
// card, PopupGUI and MilestonePosts.
class MilestoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts are short markers, so an expected run shows which key it came from and where a
        // number was put in: "C2 %d" with 3 gives "C2 3".
        const std::vector<std::pair<std::string, std::string>> texts = {
            {"TEXT_Friend_Mask_Confirm_Content1", "C1"},
            {"TEXT_Friend_Mask_Confirm_Content2", "C2 %d"},
            {"TEXT_Friend_Mask_Confirm_Content3", "C3"},
            {"TEXT_Friend_Mask_Confirm_Content4", "C4"},
            {"TEXT_Friend_Mask_Money_Not_Enough1", "N1"},
            {"TEXT_Friend_Mask_Money_Not_Enough2", "N2 %s"}, // not a number format: shown as it stands
            {"TEXT_Friend_Mask_Money_Not_Enough3", "N3"},
            {"TEXT_Friend_Mask_Money_Not_Enough4", "N4"},
            {"TEXT_Friend_Mask_Confirm_Title", "Mask?"},
            {"TEXT_Tip", "Tip"},
            {"TEXT_Friend_Mask_Rank_Too_High", "rank %d"},
            {"TEXT_Friend_Mask_Too_Much", "too much"},
            {"TEXT_Friend_Mask_Friend_Not_Enough", "friends %d of %d"},
            {"TEXT_PayToken_Expire", "token"},
            {"TEXT_Word_Not_Legal", "illegal"},
            {"TEXT_Message_Reach_Limit", "limit"},
            {"TEXT_Friend_Mask_Success", "masked %s"},
            {"TEXT_Cumulative_Achievement", "Total"},
            {"TEXT_Bronze_Medal", "Bronze"},
            {"TEXT_SelfInfo_Hide", "hidden"},
        };
        std::vector<std::string> records;
        for (const auto& [key, text] : texts) {
            records.push_back(gametables::Text(key, text));
        }
        // The tables are written before ConfigCenter is created, so they are in place when its
        // Init runs.
        tables.Write("TextInfo.bin", gametables::Table(records, 640));
        // Ids 1 and 2 alone get a description. The achievement list test expects ids 3, 6 and 7,
        // so being listed does not depend on a record here.
        tables.Write("AchieveItemDesc.bin",
                     gametables::Table({CardDesc(1, "Runs", "%d runs"), CardDesc(2, "Coins", "%d coins")},
                                       HalvornGame::AchieveItemDesc::kRecordSize));
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        HalvornGame::LocalSaveHelper::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        // The card is built through this registration, so it has to exist before the first
        // OpenCard.
        HalvornGame::PanelCenter::RegisterPanel(MilestoneGUIComp::kPanelType, &BuildBareCard);
        HalvornGame::TimerManager::Create();
        ProfileManager::Create();
        // This is the local player's account. The achievement list test compares it with other
        // accounts, so the id has to stay the same in both places.
        ProfileManager::self->SetAccountId("me000001");
        PopupGUI::Create();
        // Starts the test with no box waiting, since GetCurrentMessage would otherwise return an
        // older one.
        CloseBoxes();
        auto* listener = new Zudad::Entity(9000, "listener", nullptr);
        listener->AddComponent(new MilestonePostProbe());
        Zudad::EntityManager::self->AddEntity(listener);
        // RemoveEntity(100u) in a later test refers to this id.
        auto* entity = new Zudad::Entity(100, "MileStone", nullptr);
        owner = new MilestoneGUIComp();
        entity->AddComponent(owner);
        Zudad::EntityManager::self->AddEntity(entity);
        // Cleared last, which drops both what the setup may have posted and what the previous test
        // left in the static list.
        MilestonePosts().clear();
    }
    void TearDown() override {
        // The entities go first, followed by one Update, while the services their components may
        // use still exist. The singletons are then destroyed in roughly the reverse of their
        // creation order.
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        PopupGUI::DestroyInstance();
        ProfileManager::DestroyInstance();
        HalvornGame::TimerManager::DestroyInstance();
        HalvornGame::PanelCenter::UnregisterPanel(MilestoneGUIComp::kPanelType);
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }

    // Presses buttons until no box is left, so it also empties a queue of several boxes. It ends
    // because each press takes the current box away.
    static void CloseBoxes() {
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
            // The second button never acts; a one-button box has only the first.
            PopupGUI::self->PressButton(box->secondButton != HalvornGame::kButtonNone ? 1 : 0);
        }
    }
    // Calls OnEvent directly instead of queueing the event, so the effects are there when Send
    // returns and the payload may be a local variable of the caller.
    void Send(int32_t id, void* payload) {
        Zudad::Event event(10, id, payload);
        owner->OnEvent(&event);
    }
    // Wraps the result and record as a network reply. With data left out the reply itself is
    // present but its record is null, which differs from Send(id, nullptr), where there is no
    // reply at all.
    void Reply(int32_t id, int32_t result, void* data = nullptr) {
        NetEventData reply;
        reply.result = result;
        reply.data = data;
        Send(id, &reply);
    }
    // The request is gone when this returns, so the owner has to keep its own copy of what it
    // needs.
    void OpenCard(const std::string& account) {
        HalvornGame::PlayerAchievementReqData request;
        request.accountId = account;
        request.value = 0; // the classic rank type
        Send(MilestoneGUIComp::kEventShowCard, &request);
    }

    gametables::TableSandbox tables;
    // Borrowed: the component belongs to its entity, and the pointer must not be used once that
    // entity has been removed.
    MilestoneGUIComp* owner = nullptr;
};

// What a box shows, run by run: "text" for a text run, "[frame]" for an icon run.
std::vector<std::string> Runs(const std::vector<MessageElement>& runs) {
    std::vector<std::string> out;
    for (const MessageElement& run : runs) {
        // An icon run is recognised by its non-empty frame, and its text is left out of the
        // result. That is why the mask test checks separately that the icon run's text is empty.
        out.push_back(run.iconFrame.empty() ? run.text : "[" + run.iconFrame + "]");
    }
    return out;
}

TEST_F(MilestoneTest, OpeningACardCopiesTheRequestAndAsksForThePage) {
    // The four values differ from each other, so a field that is skipped or mixed up with another
    // shows in the checks below.
    HalvornGame::PlayerAchievementReqData request{"friend01", 1, "hello", 7};
    Send(MilestoneGUIComp::kEventShowCard, &request);
    MilestoneGUIImpl* card = owner->GetCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetOpenId(), "friend01");
    EXPECT_EQ(card->GetReqType(), 1);
    EXPECT_EQ(card->GetReqText(), "hello");
    EXPECT_EQ(card->GetReqValue(), 7);
    // The whole list is compared, so a second request for the page would fail as well.
    EXPECT_EQ(MilestonePosts(), (std::vector<std::string>{"push 20"}));
}

TEST_F(MilestoneTest, NullPayloadsAreIgnored) {
    // A card is opened first so that the last check can tell whether a null request overwrote its
    // account.
    OpenCard("friend01");
    MilestonePosts().clear();
    Send(MilestoneGUIComp::kEventShowCard, nullptr);
    Send(279, nullptr);
    // These are replies to a sent message (257), the mask request (280), the mask query (281) and
    // the pet list (307); 279 above answers the hidden flag.
    for (int32_t id : {257, 280, 281, 307}) {
        Send(id, nullptr);
    }
    EXPECT_TRUE(MilestonePosts().empty());
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(owner->GetCard()->GetOpenId(), "friend01");
}

TEST_F(MilestoneTest, RepliesOfTheCardsRequests) {
    OpenCard("friend01");
    struct Case {
        const char* name;
        int32_t id;
        int32_t result;
        std::string box; // empty: no box
    };
    // For a sent message, results 8 and 5 have texts of their own, while 3 and 10002 fall back to
    // GetErrorDesc. A successful hidden flag shows nothing.
    const Case cases[] = {
        {"an illegal word", 257, 8, "illegal"},
        {"too many messages", 257, 5, "limit"},
        {"another refusal", 257, 3, PopupGUI::GetErrorDesc(3)},
        {"a lost connection", 257, 10002, PopupGUI::GetErrorDesc(10002)},
        {"the hidden flag refused", 279, -1, PopupGUI::GetErrorDesc(-1)},
        {"the hidden flag set", 279, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The waiting display is raised before each reply, so the check after it proves that the
        // reply took it down, on refusals too.
        PopupGUI::ShowNetworkWaiting(false);
        Reply(c.id, c.result);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
        const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
        // No box is read as an empty string, which is what the last case expects.
        EXPECT_EQ(box != nullptr ? box->GetText() : "", c.box);
        CloseBoxes();
    }
    PopupGUI::HideNetworkLoad();
}

TEST_F(MilestoneTest, ASentMessageReachesTheCardAndPetsRefreshIt) {
    OpenCard("friend01");
    // The value needs all 64 bits: cut to 32 it would become 0x55667788 and the comparison would
    // fail.
    uint64_t id = 0x1122334455667788ull;
    Reply(257, 0, &id);
    EXPECT_EQ(owner->GetCard()->GetLastSentMessageId(), id);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);

    // A pet the catalogue names is listed by its name; one it does not know, by its type.
    PkgCS::PetConfig pup{};
    pup.petType = 1;
    std::strcpy(pup.displayName, "Pup");
    HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(pup);
    // A name filling its whole field has no terminator: it is read to the field's end, no further.
    PkgCS::PetConfig kit{};
    kit.petType = 2;
    std::memset(kit.displayName, 'K', sizeof(kit.displayName));
    // Text in another field of the same record, which must not turn up behind the name of Ks.
    std::strcpy(kit.skillDesc, "after");
    HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(kit);
    // Written through the returned reference, before the reply, because a successful 307 builds
    // the card's lines from this list. Type 25 has no PetConfig and so appears as "25".
    ProfileManager::self->GetAchievementModel().GetPlayerPetVec("friend01") = {1, 2, 25};
    Reply(307, -3);
    EXPECT_TRUE(owner->GetCard()->GetPetLines().empty()) << "a refusal leaves the list";
    Reply(307, 0);
    EXPECT_EQ(owner->GetCard()->GetPetLines(),
              (std::vector<std::string>{"Pup", std::string(sizeof(kit.displayName), 'K'), "25"}));
    // Covers both replies above: the refusal with -3 shows no box either.
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

TEST_F(MilestoneTest, MaskRepliesShowTheirBoxes) {
    OpenCard("friend01");
    MilestonePosts().clear();
    // Count field 2 (shown as 3), an unread field, the two rank numbers, gold 200, no crystals.
    PkgCS::RankMaskInfo gold{};
    gold.value1 = 2;
    gold.value2 = 99;
    gold.value3 = 7;
    gold.value4 = 11;
    gold.value5 = 200;
    // The copy keeps gold at 200, so the crystal cases prove that a non-zero value6 decides the
    // icon and the price even when a gold price is present.
    PkgCS::RankMaskInfo crystals = gold;
    crystals.value6 = 5;
    using Runs_ = std::vector<std::string>;
    // The second run is value1 plus one, 2 + 1 = 3. The third text gains a space before the icon,
    // and the price is a run of its own so that it can have another colour.
    const Runs_ confirmGold = {"C1", "C2 3", "C3 ", "[Gold_Icon]", "200", "C4"};
    const Runs_ confirmCrystals = {"C1", "C2 3", "C3 ", "[Diamond_Icon]", "5", "C4"};
    const Runs_ shortGold = {"N1", "N2 %s", "N3 ", "[Gold_Icon]", "200", "N4"};
    const Runs_ shortCrystals = {"N1", "N2 %s", "N3 ", "[Diamond_Icon]", "5", "N4"};
    struct Case {
        const char* name;
        int32_t id;
        int32_t result;
        PkgCS::RankMaskInfo* mask;
        Runs_ runs;        // the box's runs; one run for a plain text box
        std::string title; // the rich boxes' title
        int64_t userData;
    };
    // Both -1 and -7 mean too little money, and the record decides which currency is named. Result
    // -2 prints value3, giving "rank 7", and -8 prints value4 before value3, giving "friends 11 of
    // 7". The 99 in value2 must appear nowhere.
    const Case cases[] = {
        {"query answered: confirm with gold", 281, 0, &gold, confirmGold, "Mask?", 0},
        {"query answered: crystals win over gold", 281, 0, &crystals, confirmCrystals, "Mask?", 0},
        {"short of gold on the query", 281, -1, &gold, shortGold, "Tip", 0},
        {"short of gold on the request", 280, -7, &gold, shortGold, "Tip", 0},
        {"short of crystals", 280, -1, &crystals, shortCrystals, "Tip", 1},
        {"rank too high", 281, -2, &gold, {"rank 7"}, "", 0},
        {"too many masked", 280, -3, &gold, {"too much"}, "", 0},
        {"-4: network text", 281, -4, &gold, {PopupGUI::GetErrorDesc(-4)}, "", 0},
        {"not enough friends: field 3 then 2", 280, -8, &gold, {"friends 11 of 7"}, "", 0},
        {"pay token expired", 281, -9, &gold, {"token"}, "", 0},
        {"3: network text", 281, 3, &gold, {PopupGUI::GetErrorDesc(3)}, "", 0},
        {"-10: network text", 280, -10, &gold, {PopupGUI::GetErrorDesc(-10)}, "", 0},
        {"a connection failure has no record", 281, 10001, nullptr, {PopupGUI::GetErrorDesc(10001)}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupGUI::ShowNetworkWaiting(false);
        Reply(c.id, c.result, c.mask);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
        const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
        ASSERT_NE(box, nullptr);
        // One expected run marks a plain text box, for which the text alone is compared; title,
        // buttons and colours are checked for the six-run boxes.
        if (c.runs.size() == 1) {
            EXPECT_EQ(box->GetText(), c.runs[0]);
        } else {
            EXPECT_EQ(Runs(box->message), c.runs);
            ASSERT_EQ(box->title.size(), 1u);
            EXPECT_EQ(box->title[0].text, c.title);
            EXPECT_EQ(box->title[0].font.mDrawFlag, 1u);
            EXPECT_EQ(box->lineHeight, 39u);
            EXPECT_EQ(box->type, HalvornGame::kMessageNormal);
            EXPECT_EQ(box->firstButton, HalvornGame::kButtonConfirm);
            EXPECT_EQ(box->secondButton, HalvornGame::kButtonCancel);
            EXPECT_EQ(box->userData, c.userData);
            // Blue texts, orange numbers; the icon comes from the shared interface sprite.
            const NPColor blue(24.0f / 255.0f, 132.0f / 255.0f, 197.0f / 255.0f, 1.0f);
            const NPColor orange(1.0f, 150.0f / 255.0f, 0.0f, 1.0f);
            for (size_t i : {0u, 2u, 5u}) {
                EXPECT_TRUE(box->message[i].font.mNormalColor == blue) << i;
            }
            // Run 1 is the second text and run 4 the price. Run 1 is orange in the short-of-money
            // boxes too, although "N2 %s" holds no number there.
            for (size_t i : {1u, 4u}) {
                EXPECT_TRUE(box->message[i].font.mNormalColor == orange) << i;
            }
            EXPECT_EQ(box->message[3].iconPath, "Sprite/UI/");
            EXPECT_EQ(box->message[3].iconFile, "ui_public.npSprite");
            EXPECT_EQ(box->message[3].text, "");
        }
        // Two-button boxes are closed with the second button here, so the check after the loop
        // also covers that button for the confirm boxes.
        CloseBoxes();
    }
    PopupGUI::HideNetworkLoad();
    EXPECT_TRUE(MilestonePosts().empty()) << "no second button and no refusal opens a page";
}

TEST_F(MilestoneTest, OnlyTheFirstButtonOfAGoldShortBoxOpensTheCoinPage) {
    const struct {
        const char* name;
        int32_t crystals;
        int32_t button;
        std::vector<std::string> posts;
    } cases[] = {
        {"gold, first button", 0, 0, {"push 1 coins 1"}},
        {"gold, second button", 0, 1, {}},
        {"crystals, first button", 5, 0, {}},
        {"crystals, second button", 5, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MilestonePosts().clear();
        // The gold price is 200 in all four cases, so the crystal count alone selects the kind of
        // box. With 5 crystals neither button posts anything.
        owner->ShowMaskFriendGoldNotEnough(1, 200, c.crystals);
        ASSERT_TRUE(PopupGUI::self->PressButton(c.button));
        EXPECT_EQ(MilestonePosts(), c.posts);
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
    }
}

TEST_F(MilestoneTest, AMaskedFriendIsToldAndTheCardCloses) {
    OpenCard("friend01");
    HalvornGame::RankData entry;
    entry.openId = "friend01";
    entry.nickname = "Ann";
    // The nickname in the success text comes from this rank entry; the reply's record is all zeros
    // and carries no name.
    ProfileManager::self->GetRankModel().GetPageRank(0).entries.push_back(entry);
    ProfileManager::self->GetRankModel().GetPageRank(0).total = 1;
    MilestonePosts().clear();
    PkgCS::RankMaskInfo mask{};
    Reply(280, 0, &mask);
    const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "masked Ann");
    // The entry is gone after the reply, yet the box says "masked Ann": the name has to be fetched
    // before the friend is removed.
    EXPECT_EQ(ProfileManager::self->GetPlayerInfo("friend01"), nullptr);
    EXPECT_EQ(MilestonePosts(), (std::vector<std::string>{"pop 20"}));
}

TEST_F(MilestoneTest, ABoxAnsweredAfterTheOwnerIsGoneReachesNothing) {
    owner->ShowMaskFriendGoldNotEnough(1, 200, 0);
    // From here on the fixture's owner pointer must not be used. The box stays open and can still
    // be answered.
    Zudad::EntityManager::self->RemoveEntity(100u, true);
    Zudad::EntityManager::self->Update(0.0f);
    MilestonePosts().clear();
    // The same press on a gold box posts "push 1 coins 1" while the owner exists, so an empty list
    // shows that the answer no longer reaches it.
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_TRUE(MilestonePosts().empty());
}

TEST_F(MilestoneTest, TheCardListsAchievementsBeyondItsCountersAndNoLockedMedalsOfOthers) {
    HalvornGame::AchievementModel& model = ProfileManager::self->GetAchievementModel();
    // Both accounts get identical records, so a difference between their lists comes from whose
    // card it is.
    for (const std::string account : {"friend01", "me000001"}) {
        HalvornGame::AchievementData& data = model.AddAchievementData(account);
        data[1] = {1, 0, 12, 0, false}; // a counter: never listed
        data[3] = {3, 0, 7, 0, false};  // cumulative
        data[6] = {6, 1, 5, 0, false};  // a medal not earned yet
        data[7] = {7, 1, 9, 2, true};   // a silver medal, hidden
    }
    const struct {
        const char* account;
        std::vector<HalvornGame::AchievementID> ids;
    } cases[] = {
        {"friend01", {3, 7}},
        {"me000001", {3, 6, 7}},
        {"stranger", {}},
    };
    // Medal 6 is listed for the local player alone, medal 7 for both accounts despite its hidden
    // flag, and counter 1 for neither. The stranger has no achievement data and gets an empty
    // list, with nothing left over from the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        OpenCard(c.account);
        owner->GetCard()->UpdateAchievement();
        EXPECT_EQ(owner->GetCard()->GetListedIds(), c.ids);
    }
}

} // namespace

} // namespace MilestoneGUICompTestCases
