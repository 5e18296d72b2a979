// The hall guide on its shipped layout: created hidden, each show operation brings up the mask and
// its one hint, every way of closing reports the end of the hint exactly once, only the giving-heart
// hint gives the heart, only the sending-heart hint closes on a tap of the mask, and the prop hint
// points at the preparation page's props column.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GuideGUIImpl.h"
#include "LocalSaveHelper.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUILib.h"
#include "NPGUIPictureCondition.h"
#include "PanelCenter.h"
#include "TestSupport.h"

namespace GuideGUIImplTestCases {

namespace {

using HalvornGame::GuideGUIImpl;

// Counts the events it is given by id: a GUI component hears the GUI manager's, an entity's
// component the entity manager's.
class GuideEventProbe : public Zudad::GUIComponent {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new GuideEventProbe(); }
    // A pair not heard before starts at 0 in the map, so its first event makes it 1.
    void OnEvent(Zudad::Event* event) override { ++counts[{event->mCategory, event->mId}]; }
    // Looks up with find, since operator[] would add an entry and cannot be used in a const
    // method; an event never heard counts as 0.
    int Count(int32_t category, int32_t id) const {
        auto found = counts.find({category, id});
        return found != counts.end() ? found->second : 0;
    }
    std::map<std::pair<int32_t, int32_t>, int> counts;
};
// The link to GUIComponent::TYPE lets type checks see the probe as a GUI component.
const Zudad::RTTI GuideEventProbe::TYPE("GuideEventProbe", &Zudad::GUIComponent::TYPE);

using ShowOperation = void (GuideGUIImpl::*)();

// ShowSendHeart and ShowGiveHeart bring up the same giveHeartPanel and differ only in the guide
// type. That type decides whether the button gives the heart and whether a tap of the mask closes
// the hint.
const struct {
    ShowOperation show;
    GuideGUIImpl::GuideType type;
    const char* panel;
} kGuideHints[] = {
    {&GuideGUIImpl::ShowGotoMail, GuideGUIImpl::kGuideGotoMail, "gotoMailPanel"},
    {&GuideGUIImpl::ShowReceiveHeart, GuideGUIImpl::kGuideReceiveHeart, "receiveHeartPanel"},
    {&GuideGUIImpl::ShowComsumeHeart, GuideGUIImpl::kGuideComsumeHeart, "heartIntroPanel"},
    {&GuideGUIImpl::ShowSendHeart, GuideGUIImpl::kGuideSendHeart, "giveHeartPanel"},
    {&GuideGUIImpl::ShowLevelUpPanel, GuideGUIImpl::kGuideLevelUp, "levelUpPanel"},
    {&GuideGUIImpl::ShowGiveHeart, GuideGUIImpl::kGuideGiveHeart, "giveHeartPanel"},
    {&GuideGUIImpl::ShowInviteFriend, GuideGUIImpl::kGuideInviteFriend, "inviteFriendPanel"},
    {&GuideGUIImpl::ShowPurchaseProps, GuideGUIImpl::kGuidePurchaseProps, "UseToolPanel"},
    {&GuideGUIImpl::ShowForceInvite, GuideGUIImpl::kGuideForceInvite, "Forceinvite"},
};

// startGamePanel belongs to no row of kGuideHints, so it has to stay hidden under every hint.
const char* const kHintPanels[] = {"startGamePanel",    "gotoMailPanel", "receiveHeartPanel",
                                   "heartIntroPanel",   "levelUpPanel",  "giveHeartPanel",
                                   "inviteFriendPanel", "UseToolPanel",  "Forceinvite"};

class GuideGUIImplTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::LocalSaveHelper::Create();
        // The probe is in place before the page is made, so a closing event sent while the page is
        // being built would be counted; the show test checks that there is none.
        probe = new GuideEventProbe();
        auto* entity = new Zudad::Entity(900u, "probe", nullptr);
        entity->AddComponent(probe);
        entity->Load();
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        page = GuideGUIImpl::Get();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // The probe's entity was handed to the entity manager, which this fixture did not create,
        // so it is taken out by hand before the rest comes down. The probe pointer must not be
        // used after this.
        Zudad::EntityManager::self->RemoveEntity(900u, true);
        Zudad::EntityManager::self->RemoveDeadEntities();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }
    // Some names occur in more than one panel, such as btn_goto_invite in inviteFriendPanel and
    // Forceinvite; inPanel limits the search to one of them. The result is null when the panel or
    // the control is not found.
    NPGUIControl* Control(const std::string& name, const char* inPanel = nullptr) const {
        NPGUIControl* parent = inPanel != nullptr ? page->RecChildByName(inPanel) : page;
        return parent != nullptr ? parent->RecChildByName(name) : nullptr;
    }
    bool Visible(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetVisible();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    void Raise(NPGUIEventType type, const char* name, const char* inPanel = nullptr) {
        NPGUIControl* control = Control(name, inPanel);
        ASSERT_NE(control, nullptr) << name;
        NPGUIEventArgs args(control);
        control->HandleEvent(type, args);
    }
    // The end of a hint is counted in category 9, while the requests a button makes of the game
    // are counted in category 10.
    int Closed() const { return probe->Count(9, GuideGUIImpl::kEventGuideClosed); }
    int Posted(int32_t id) const { return probe->Count(10, id); }

    testsupport::FileSandbox files;
    GuideEventProbe* probe = nullptr;
    GuideGUIImpl* page = nullptr;
};

// The prop hint's pointer stands just left of the preparation page's props column, within its
// height, pointing right at it (both pages on the same design screen, as the game shows them).
TEST_F(GuideGUIImplTest, ThePropHintPointsAtThePreparationPagesPropsColumn) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    ASSERT_NE(desktop, nullptr);
    // Only the geometry matters here, so the layout is loaded as a plain window without the
    // preparation page's own class.
    NPGUIWindow* preparation = desktop->AddWindowFromFile("Layout/PlayerInfo_new_4.npLayout");
    ASSERT_NE(preparation, nullptr);
    NPGUIControl* column = preparation->RecChildByName("ItemListBox");
    ASSERT_NE(column, nullptr);
    page->ShowPurchaseProps();
    auto* pointer = NPDynamicCast<NPGUILabel>(Control("lab_Pointer", "UseToolPanel"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetTextA(), "\u25b6") << "it points right";
    const NPRect at = pointer->GetRenderRealRTAbs();
    const NPRect props = column->GetRenderRealRTAbs();
    // The pointer's right edge may touch the column but not enter it, and may stand at most 24
    // units away: with props.left at 500 it has to lie between 476 and 500.
    EXPECT_LE(at.right, props.left);
    EXPECT_GE(at.right, props.left - 24);
    EXPECT_GE(at.top, props.top);
    EXPECT_LE(at.bottom, props.bottom);
}

TEST_F(GuideGUIImplTest, CreatedHiddenAndEachShowBringsUpTheMaskWithItsOneHint) {
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(page->GetGuideType(), GuideGUIImpl::kGuideNone);
    EXPECT_EQ(Closed(), 0) << "building the page closes no hint";
    for (const auto& hint : kGuideHints) {
        (page->*hint.show)();
        EXPECT_TRUE(page->GetVisible()) << hint.panel;
        EXPECT_TRUE(Visible("pic_Mask")) << hint.panel;
        EXPECT_EQ(page->GetGuideType(), hint.type);
        for (const char* panel : kHintPanels) {
            // Exactly one panel may be visible for each hint. Panels are compared by name because
            // two hints share giveHeartPanel.
            EXPECT_EQ(Visible(panel), std::string(panel) == hint.panel) << hint.panel << " shows " << panel;
        }
        page->HideAllGuide();
        EXPECT_FALSE(page->GetVisible());
        EXPECT_EQ(page->GetGuideType(), GuideGUIImpl::kGuideNone);
    }
}

TEST_F(GuideGUIImplTest, EveryWayOfClosingReportsTheEndOnceAndPostsItsRequest) {
    const struct {
        ShowOperation show;
        const char* button;
        const char* inPanel;
        int32_t posted; // 0: nothing but the end
    } cases[] = {
        {&GuideGUIImpl::ShowComsumeHeart, "btn_Heart_Intro", nullptr, GuideGUIImpl::kEventGuideStartRun},
        {&GuideGUIImpl::ShowGiveHeart, "btn_give_Heart_ok", nullptr, GuideGUIImpl::kEventGuideGiveHeart},
        {&GuideGUIImpl::ShowSendHeart, "btn_give_Heart_ok", nullptr, 0},
        {&GuideGUIImpl::ShowInviteFriend, "btn_goto_invite", "inviteFriendPanel",
         GuideGUIImpl::kEventGuideInvite},
        {&GuideGUIImpl::ShowForceInvite, "btn_goto_invite", "Forceinvite", GuideGUIImpl::kEventGuideInvite},
        {&GuideGUIImpl::ShowInviteFriend, "Btn_cancel", "inviteFriendPanel", 0},
        {&GuideGUIImpl::ShowForceInvite, "Btn_cancel", "Forceinvite", 0},
        {&GuideGUIImpl::ShowGotoMail, "gotoMailButton", nullptr, 0},
        {&GuideGUIImpl::ShowReceiveHeart, "receiveHeartButton", nullptr, 0},
        {&GuideGUIImpl::ShowLevelUpPanel, "levelUpButton", nullptr, 0},
        {&GuideGUIImpl::ShowPurchaseProps, "purchasePropsButton", nullptr, 0},
        // The start hint has no show operation of its own; its buttons work under any hint.
        {&GuideGUIImpl::ShowGotoMail, "GamePlayButton1", nullptr, GuideGUIImpl::kEventGuideStartRun},
        {&GuideGUIImpl::ShowGotoMail, "ReturnToHall", nullptr, GuideGUIImpl::kEventGuideReturnToHall},
    };
    const int32_t requests[] = {GuideGUIImpl::kEventGuideStartRun, GuideGUIImpl::kEventGuideReturnToHall,
                                GuideGUIImpl::kEventGuideGiveHeart, GuideGUIImpl::kEventGuideInvite};
    for (const auto& c : cases) {
        // The probe counts over the whole test, so each case is measured against the counts taken
        // before its own click.
        std::map<int32_t, int> before;
        for (int32_t id : requests) {
            before[id] = Posted(id);
        }
        const int closedBefore = Closed();
        (page->*c.show)();
        Raise(NPGUIEventType::ButtonClick, c.button, c.inPanel);
        EXPECT_FALSE(page->GetVisible()) << c.button;
        EXPECT_EQ(Closed(), closedBefore + 1) << c.button;
        for (int32_t id : requests) {
            // Only the id named in the case may rise. For ShowGiveHeart that is
            // kEventGuideGiveHeart, up by 1 while the other three stay put; with posted 0 no id
            // matches and all four must stay.
            EXPECT_EQ(Posted(id), before[id] + (id == c.posted ? 1 : 0)) << c.button << " posting " << id;
        }
        // Closing a closed guide reports nothing more.
        page->HideAllGuide();
        EXPECT_EQ(Closed(), closedBefore + 1) << c.button;
    }
}

TEST_F(GuideGUIImplTest, TheHeartHintClearsTheHallGuideMarkAndSavesIt) {
    // A fresh save record starts with the mark pending; without that the check after the click
    // would prove nothing.
    ASSERT_TRUE(HalvornGame::LocalSaveHelper::self->GetRecord().hallGuidePending);
    const uint32_t saves = HalvornGame::LocalSaveHelper::self->GetSaveCount();
    page->ShowComsumeHeart();
    Raise(NPGUIEventType::ButtonClick, "btn_Heart_Intro");
    EXPECT_FALSE(HalvornGame::LocalSaveHelper::self->GetRecord().hallGuidePending);
    // One click must write the record exactly once, which is why the save count is compared and
    // not just the mark.
    EXPECT_EQ(HalvornGame::LocalSaveHelper::self->GetSaveCount(), saves + 1);
}

TEST_F(GuideGUIImplTest, OnlyTheSendingHeartHintClosesOnATapOfTheMask) {
    for (const auto& hint : kGuideHints) {
        const int closedBefore = Closed();
        (page->*hint.show)();
        // Sent as a MouseClick, unlike the ButtonClick that the hints' buttons answer to.
        Raise(NPGUIEventType::MouseClick, "pic_Mask");
        const bool closes = hint.type == GuideGUIImpl::kGuideSendHeart;
        EXPECT_EQ(page->GetVisible(), !closes) << hint.panel;
        EXPECT_EQ(Closed(), closedBefore + (closes ? 1 : 0)) << hint.panel;
        // Closes the eight hints that the tap left open. For the sending-heart hint it does
        // nothing, since that one is closed already.
        page->HideAllGuide();
    }
}

TEST_F(GuideGUIImplTest, InvitationFacesFollowTheLoginPlatform) {
    // Without a messaging-app login the other platform's texts and face show.
    page->ShowInviteFriend();
    for (const char* name : {"labc_title", "labc_title1"}) {
        auto* label = NPDynamicCast<NPGUILabelCondition>(Control(name, "inviteFriendPanel"));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->GetIndex(), 1u) << name;
    }
    for (const char* panel : {"inviteFriendPanel", "Forceinvite"}) {
        // The invitation hint is still up from above for the first panel; the forced one is
        // brought up just before its own face is read.
        if (std::string(panel) == "Forceinvite") {
            page->ShowForceInvite();
        }
        // Each invitation panel has its own pic_confirm, so the search is kept within the panel at
        // hand.
        auto* face = NPDynamicCast<NPGUIPictureCondition>(Control("pic_confirm", panel));
        ASSERT_NE(face, nullptr) << panel;
        EXPECT_EQ(face->GetIndex(), 1u) << panel;
    }
}

} // namespace

} // namespace GuideGUIImplTestCases
