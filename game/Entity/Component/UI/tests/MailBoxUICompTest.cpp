// The mailbox and its owner. On the shipped layout: the tab an opening shows, the badges, the
// buttons' frames by bonus kind, leaving, a late picture, and the receiving-heart guide's pointer.
// Against the loopback peer's mailbox: each tab fetched once per opening in pages of 10, taking all
// hearts in one request (and nothing without a heart), and a pet relayed only while a bonus is
// being taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../../../Game/Net/tests/NetOpSession.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GuideGUIImpl.h"
#include "MailBoxGUIImpl.h"
#include "MailBoxUIComp.h"
#include "MailData.h"
#include "MenuPagesFixture.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPictureCondition.h"
#include "NPGUITabPage.h"
#include "PopupGUI.h"

namespace MailBoxUICompTestCases {

namespace {

using HalvornGame::GuideGUIImpl;
using HalvornGame::LocalSaveHelper;
using HalvornGame::MailBoxGUIImpl;
using HalvornGame::MailBoxUIComp;
using HalvornGame::MailData;
using HalvornGame::MailHeaderInfo;
using HalvornGame::NetEventData;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::SystemBonusMailInfo;

MailData& Mails() {
    return ProfileManager::self->GetMailData();
}

void HoldHeart(uint64_t id, const std::string& sender) {
    auto header = std::make_unique<MailHeaderInfo>();
    header->mailId = id;
    header->mailType = 2;
    header->senderOpenId = sender;
    header->senderName = "A heart";
    Mails().AddMail(std::move(header));
}

void HoldBonus(uint64_t id, uint32_t kind, uint32_t itemId, uint32_t amount) {
    auto header = std::make_unique<SystemBonusMailInfo>();
    header->mailId = id;
    header->mailType = 1;
    header->rewardKind = kind;
    header->itemId = itemId;
    header->amount = amount;
    Mails().AddMail(std::move(header));
}

// ---- The page on the shipped layout ---------------------------------------------------------------

class MailBoxPageTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        for (const char* layout : {MailBoxGUIImpl::kLayoutFile, "Layout/Hall_NewGuide.npLayout"}) {
            tables.Files().Bundle().Write(layout, menupagestest::ReadShipped(layout));
        }
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The receive-heart guide has been seen: no test writes the options file.
        LocalSaveHelper::self->SetGuideFlag(LocalSaveHelper::GUIDE_MAILBOX_SHOWN, true);
        owner = Adopt(new MailBoxUIComp());
        page = NPDynamicCast<MailBoxGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    template <class Control> Control* Child(const char* name) const {
        auto* control = NPDynamicCast<Control>(page->RecChildByName(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Visible(const char* name) const {
        NPGUIControl* control = Child<NPGUIControl>(name);
        return control != nullptr && control->GetVisible();
    }
    void Open() { Send(owner, 9, 367); }
    // The button of the first row of a list, its row made when the list has not made it yet.
    NPGUIButton* FirstButton(const char* list) const {
        auto* box = Child<NPGUIListBoxCol>(list);
        if (box == nullptr || box->GetItemCount() == 0) {
            return nullptr;
        }
        if (box->GetItem(0u) == nullptr) {
            box->ItemAllocate(0);
        }
        NPGUIListBoxAdvItem* item = box->GetItem(0u);
        return item != nullptr ? NPDynamicCast<NPGUIButton>(item->RecChildByName("btn_Heart")) : nullptr;
    }

    MailBoxUIComp* owner = nullptr;
    MailBoxGUIImpl* page = nullptr;
};

TEST_F(MailBoxPageTest, AnOpeningShowsTheBonusTabOnlyWithBonusesAndNoHeart) {
    struct Case {
        const char* name;
        uint32_t hearts;
        uint32_t bonuses;
        uint32_t tab;
    };
    // The counts of the count reply decide, not the unread counts.
    const std::vector<Case> cases = {
        {"no heart and 2 bonuses", 0, 2, 1},
        {"the same again, the bonus tab still shown", 0, 2, 1},
        {"neither", 0, 0, 2},
        {"1 heart", 1, 0, 2},
        {"1 heart and 5 bonuses", 1, 5, 2},
        {"no heart and 1 bonus", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mails().Reset();
        Mails().GetCountInfo(2) = {c.hearts, 0};
        Mails().GetCountInfo(1) = {c.bonuses, 0};
        Open();
        EXPECT_TRUE(owner->IsOpened());
        EXPECT_EQ(page->GetCurrentTab(), c.tab);
        EXPECT_EQ(Visible("tab_mailbox"), c.tab == 2);
        EXPECT_EQ(Visible("tab_Bonus"), c.tab == 1);
        EXPECT_FALSE(Visible("tab_Act"));
        // Nothing listed yet and the tab's fetch under way: the loading area stands in for the hint.
        EXPECT_TRUE(Visible("pan_Aniloading"));
        EXPECT_FALSE(Visible(c.tab == 2 ? "pan_nomail" : "pan_nobonus"));
        EXPECT_EQ(c.tab == 2 ? owner->GetFriendState() : owner->GetBonusState(), MailBoxUIComp::kFetching);
        EXPECT_FALSE(Visible("pan_receiveAll"));
    }
}

TEST_F(MailBoxPageTest, ABadgeShowsItsCountFromOneAndHidesBelow) {
    struct Case {
        uint32_t unread;
        bool shown;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, false, ""}, {1, true, "1"}, {12, true, "12"}}) {
        SCOPED_TRACE(c.unread);
        Mails().GetCountInfo(2) = {20, c.unread};
        Mails().GetCountInfo(1) = {20, c.unread};
        page->RefreshMailCountInfo();
        for (const char* name : {"lab_newMail_count", "lab_Bonus_count"}) {
            auto* badge = Child<NPGUILabel>(name);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->GetVisible(), c.shown) << name;
            if (c.shown) {
                EXPECT_EQ(badge->GetTextA(), c.text) << name;
            }
        }
    }
    // No local activity in the demo configuration.
    EXPECT_FALSE(Visible("lab_Acitity_count"));
}

TEST_F(MailBoxPageTest, ABonusButtonTakesTheFrameOfItsRewardKind) {
    auto* normal = Child<NPGUIPictureCondition>("pic_ItemNormal");
    auto* pressed = Child<NPGUIPictureCondition>("pic_ItemDown");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(pressed, nullptr);
    ASSERT_EQ(normal->GetRenderDataList().size(), 14u);
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t itemId;
        int32_t entry; // -1: the template's own frames stay
    };
    const std::vector<Case> cases = {
        {"coins", 0, 9999, 5},
        {"wings", 1, 10000, 0},
        {"crystals", 2, 0, 4},
        {"run item 3003", 3, 3003, 9},
        {"coins again", 4, 0, 5},
        {"a plain gift", 5, 0, 6},
        {"an unknown kind", 9, 0, 0},
        {"item 3001, not the wings", 3, 3001, 7},
        {"item 3007", 3, 3007, 13},
        {"item 3000", 3, 3000, -1},
        {"item 3008, no picture", 3, 3008, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mails().ClearAllMails();
        HoldBonus(11, c.kind, c.itemId, 7);
        page->RefreshBonusMailInfo();
        NPGUIButton* button = FirstButton("listbox_bonus");
        ASSERT_NE(button, nullptr);
        if (c.entry < 0) {
            // The row template's own frames.
            auto* box = Child<NPGUIListBoxCol>("listbox_bonus");
            auto* own = NPDynamicCast<NPGUIButton>(box->GetItemTemplate()->RecChildByName("btn_Heart"));
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(button->GetBackFrame(), own->GetBackFrame());
            EXPECT_EQ(button->GetDownFrame(), own->GetDownFrame());
            EXPECT_NE(own->GetBackFrame(), normal->GetRenderDataList()[0].GetFrameRef());
        } else {
            EXPECT_EQ(button->GetBackFrame(), normal->GetRenderDataList()[c.entry].GetFrameRef());
            EXPECT_EQ(button->GetDownFrame(), pressed->GetRenderDataList()[c.entry].GetFrameRef());
        }
        auto* count = NPDynamicCast<NPGUILabel>(button->GetParent()->RecChildByName("lab_Count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetTextA(), "7");
    }
    EXPECT_EQ(MailBoxGUIImpl::BonusFrameIndex(3, 3000), 0xFFFFFFFFu);
}

TEST_F(MailBoxPageTest, AHeartRowShowsTheHeartAndItsSender) {
    HoldHeart(21, "friend07");
    page->RefreshFriendMailInfo();
    NPGUIButton* button = FirstButton("listbox_mail");
    ASSERT_NE(button, nullptr);
    auto* normal = Child<NPGUIPictureCondition>("pic_ItemNormal");
    EXPECT_EQ(button->GetBackFrame(), normal->GetRenderDataList()[4].GetFrameRef());
    auto* row = button->GetParent();
    EXPECT_EQ(row->GetUserText(), "friend07");
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(row->RecChildByName("lab_Count"))->GetTextA(), "1");
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(row->RecChildByName("lab_Text"))->GetTextA(), "A heart");
    EXPECT_TRUE(row->RecChildByName("RemPic_Avatar")->GetVisible());
    EXPECT_FALSE(row->RecChildByName("pic_Head")->GetVisible());
    EXPECT_FALSE(Visible("pan_nomail"));
}

// The receiving-heart guide, shown over the mailbox, points right at the first heart mail's take
// button: its pointer stands just left of the button, at the button's height.
TEST_F(MailBoxPageTest, TheReceivingHeartGuidePointsAtTheFirstMailsHeartButton) {
    HoldHeart(21, "friend07");
    HoldHeart(22, "friend08");
    page->RefreshFriendMailInfo();
    NPGUIButton* button = FirstButton("listbox_mail");
    ASSERT_NE(button, nullptr);
    GuideGUIImpl* guide = GuideGUIImpl::Get();
    ASSERT_NE(guide, nullptr);
    guide->ShowReceiveHeart();
    NPGUIControl* hint = guide->RecChildByName("receiveHeartPanel");
    ASSERT_NE(hint, nullptr);
    auto* pointer = NPDynamicCast<NPGUILabel>(hint->RecChildByName("lab_Pointer"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetTextA(), "\u25b6") << "it points right";
    const NPRect at = pointer->GetRenderRealRTAbs();
    const NPRect heart = button->GetRenderRealRTAbs();
    EXPECT_LE(at.right, heart.left);
    EXPECT_GE(at.right, heart.left - 24);
    const int32_t middle = (at.top + at.bottom) / 2;
    EXPECT_GE(middle, heart.top);
    EXPECT_LE(middle, heart.bottom);
}

TEST_F(MailBoxPageTest, BackPopsTheMailboxAndClosesIt) {
    Open();
    ASSERT_TRUE(owner->IsOpened());
    Tap(Child<NPGUIButton>("btn_Back"));
    EXPECT_FALSE(owner->IsOpened());
    EXPECT_NE(std::find(menupagestest::MenuPosts().begin(), menupagestest::MenuPosts().end(), 81),
              menupagestest::MenuPosts().end());
    EXPECT_FALSE(Visible("pan_Aniloading"));
    // Closed, a tab not fetched yet stays so.
    EXPECT_FALSE(owner->TryUpdateSystemNotice());
    EXPECT_EQ(owner->GetNoticeState(), MailBoxUIComp::kNotFetched);
}

TEST_F(MailBoxPageTest, APictureArrivingAfterThePageWentIsDropped) {
    HoldHeart(21, "friend07");
    page->RefreshFriendMailInfo();
    HalvornGame::PanelCenter::self->DelPanel(MailBoxGUIImpl::kPanelType);
    EXPECT_EQ(HalvornGame::PanelCenter::self->GetPanel(MailBoxGUIImpl::kPanelType, false), nullptr);
    MailBoxGUIImpl::UserImage_CallBack("friend07");
    // Not built again by the late picture.
    EXPECT_EQ(HalvornGame::PanelCenter::self->GetPanel(MailBoxGUIImpl::kPanelType, false), nullptr);
}

// ---- The owner against the peer's mailbox ----------------------------------------------------------

class MailBoxOwnerTest : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        NetOpSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        owner = new MailBoxUIComp();
        auto* entity = new Zudad::Entity(2, "mailbox", nullptr);
        entity->AddComponent(owner);
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
    }
    void Open() {
        Zudad::Event event(9, 367, nullptr);
        owner->OnEvent(&event);
    }
    // The start of each mail list request of a type.
    std::vector<uint32_t> ListStarts(uint32_t type) const {
        std::vector<uint32_t> starts;
        for (const testpeers::GameServerPeerFrame& frame : FramesOf(204)) {
            std::vector<uint32_t> fields;
            if (testpeers::GameServerPeerCodec::ReadU32s(frame.body, 3, fields) && fields[2] == type) {
                starts.push_back(fields[0]);
            }
        }
        return starts;
    }
    void FetchHearts() {
        Heards().clear();
        ASSERT_TRUE(owner->TryUpdateFriendMail());
        ASSERT_TRUE(RunUntil([this] { return owner->GetFriendState() == MailBoxUIComp::kFetched; }));
    }
    size_t Relayed() const {
        const std::vector<int32_t> ids = HeardIds();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), 412));
    }

    MailBoxUIComp* owner = nullptr;
};

TEST_F(MailBoxOwnerTest, EachTabIsFetchedOncePerOpeningInPagesOfTen) {
    peer.UseDemoMailbox(25, 2);
    // Not opened: nothing is fetched.
    EXPECT_FALSE(owner->TryUpdateFriendMail());
    Open();
    FetchHearts();
    EXPECT_EQ(ListStarts(2), (std::vector<uint32_t>{0, 10, 20}));
    ASSERT_EQ(Mails().GetMails(2).size(), 25u);
    EXPECT_EQ(Mails().GetMails(2)[0]->senderOpenId, "friend01");
    EXPECT_EQ(Mails().GetCountInfo(2).count, 25u);
    EXPECT_NE(Mails().GetLastUpdateTime(2), 0u);
    // Fetched: the tab asks no more during this opening.
    EXPECT_FALSE(owner->TryUpdateFriendMail());
    EXPECT_TRUE(owner->TryUpdateSystemBonus());
    EXPECT_TRUE(owner->TryUpdateSystemBonus()); // under way: no second request
    ASSERT_TRUE(RunUntil([this] { return owner->GetBonusState() == MailBoxUIComp::kFetched; }));
    EXPECT_EQ(ListStarts(1), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Mails().GetMails(1).size(), 2u);
    // The next opening fetches again.
    Open();
    FetchHearts();
    EXPECT_EQ(ListStarts(2), (std::vector<uint32_t>{0, 10, 20, 0, 10, 20}));
}

TEST_F(MailBoxOwnerTest, TakingAllHeartsWithNoneSendsNothingAndShowsNoOverlay) {
    peer.UseDemoMailbox(0, 0);
    Open();
    FetchHearts();
    owner->ReceiveAllTickets();
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(CountOf(406), 0u);
}

TEST_F(MailBoxOwnerTest, TakingAllHeartsSendsEveryIdInListOrderInOneRequest) {
    peer.UseDemoMailbox(3, 0);
    Open();
    FetchHearts();
    Heards().clear();
    owner->ReceiveAllTickets();
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    ASSERT_TRUE(RunUntil([] { return HeardEvent(241); }))
        << CountOf(406) << " requests: " << LastBodyHex(406);
    using netoptest::U32;
    using netoptest::U64;
    EXPECT_EQ(CountOf(406), 1u);
    EXPECT_EQ(LastBodyHex(406), U32(3) + U64(0x200000001ULL) + U64(0x200000002ULL) + U64(0x200000003ULL));
    EXPECT_EQ(peer.MailHeartRequests(),
              (std::vector<uint64_t>{0x200000001ULL, 0x200000002ULL, 0x200000003ULL}));
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_TRUE(Mails().GetMails(2).empty());
    ASSERT_FALSE(PopupGUI::self->GetShownTips().empty());
}

// The toast after taking hearts counts them in the player's words: one heart, not "1 hearts".
TEST_F(MailBoxOwnerTest, TheHeartsToastSpeaksOfOneHeartInTheSingular) {
    const struct {
        uint32_t hearts;
        const char* toast;
    } cases[] = {{1, "You took 1 heart from your mailbox."}, {3, "You took 3 hearts from your mailbox."}};
    // The shipped texts, in English.
    struct Language {
        uint16_t saved = NPConfig::mGlobalLang;
        Language() {
            NPGUILanguage::ShutDown();
            NPGUILanguage::sInstance = new NPGUILanguage();
            std::string csv = menupagestest::ReadShipped("GUI/Language.csv");
            NPBinaryStream stream(static_cast<uint32_t>(csv.size()), &csv[0]);
            NPGUILanguage::sInstance->ImportCSV(&stream);
            NPConfig::mGlobalLang = 0;
        }
        ~Language() {
            NPGUILanguage::ShutDown();
            NPConfig::mGlobalLang = saved;
        }
    } language;
    for (const auto& c : cases) {
        peer.UseDemoMailbox(c.hearts, 0);
        Open();
        FetchHearts();
        Heards().clear();
        owner->ReceiveAllTickets();
        ASSERT_TRUE(RunUntil([] { return HeardEvent(241); })) << c.hearts;
        ASSERT_FALSE(PopupGUI::self->GetShownTips().empty()) << c.hearts;
        EXPECT_EQ(PopupGUI::self->GetShownTips().back(), c.toast);
    }
}

TEST_F(MailBoxOwnerTest, APetIsRelayedOnlyWhileABonusIsBeingTaken) {
    peer.UseDemoMailbox(0, 2);
    uint64_t petId = 77;
    NetEventData pet;
    pet.data = &petId;
    const auto announce = [&] {
        Zudad::Event event(10, 411, &pet);
        owner->OnEvent(&event);
    };
    uint64_t relayedId = 0;
    Inspector() = [&relayedId](const Zudad::Event& event, const NetEventData& payload) {
        if (event.mId == 412 && payload.data != nullptr) {
            relayedId = *static_cast<const uint64_t*>(payload.data);
        }
    };
    Heards().clear();
    announce();
    EXPECT_EQ(Relayed(), 0u) << "no bonus pending";

    peer.HoldReplies(212);
    owner->ReceiveSystemBonus(0x100000001ULL);
    ASSERT_TRUE(RunUntil([this] { return CountOf(212) == 1; }));
    ASSERT_TRUE(owner->IsBonusPending());
    announce();
    const size_t relayed = Relayed();
    EXPECT_GT(relayed, 0u);
    EXPECT_EQ(relayedId, 77u);

    peer.ReleaseHeld();
    ASSERT_TRUE(RunUntil([] { return HeardEvent(242); }));
    EXPECT_FALSE(owner->IsBonusPending());
    announce();
    EXPECT_EQ(Relayed(), relayed) << "the bonus reply ended the wait";
    EXPECT_EQ(peer.MailBonusRequests(), (std::vector<uint64_t>{0x100000001ULL}));
}

} // namespace

} // namespace MailBoxUICompTestCases
