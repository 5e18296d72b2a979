// The top bar on its shipped layout: the heart slots, the count and the countdown, the refilling
// heart's stages, the heart point a run start reports, the windows an overlay push hides, the
// options page's hold on the upper panel and the background effect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "AllocationCounter.h"
#include "BaseFrameGUIComp.h"
#include "BaseFrameGUIImpl.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GUIUtils.h"
#include "MainMenuGUIComp.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIPictureCondition.h"
#include "PanelCenter.h"
#include "PlayerData.h"
#include "ProfileManager.h"

namespace BaseFrameGUICompTestCases {

namespace {

using HalvornGame::BaseFrameGUIComp;
using HalvornGame::BaseFrameGUIImpl;
using HalvornGame::PanelCenter;

// Takes the heart point a run start reports to the entity manager.
class HeartPointProbe : public Zudad::GUIComponent {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new HeartPointProbe(); }
    // Keeps a copy of each point, so a test can count the reports and compare them after the event
    // is gone.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10 && event->mId == BaseFrameGUIComp::kEventHeartPosition) {
            points.push_back(*static_cast<const NPVector2*>(event->mData));
        }
    }
    std::vector<NPVector2> points;
};
const Zudad::RTTI HeartPointProbe::TYPE("HeartPointProbe", &Zudad::GUIComponent::TYPE);

// Puts a loaded top bar on the shipped layout before each test. Tests change the account through
// Player(), tell the component through Send and read the result from the bar's controls.
class BaseFrameGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        PanelCenter::Create();
        HalvornGame::ProfileManager::Create();
        // The expected values below rest on these two numbers: five hearts at most, and 600
        // seconds to refill one.
        Player().SetSwingMax(5);
        Player().SetSwingPeriod(600);
        // The entity holds the component from AddComponent on; owner and bar are plain pointers,
        // good only while the entity lives.
        owner = new BaseFrameGUIComp();
        entity = std::make_unique<Zudad::Entity>(1u, "BaseFrame", nullptr);
        entity->AddComponent(owner);
        entity->Load();
        // The page is asked for only after Load, and the cast also proves that it is the behaviour
        // class and not some other window.
        bar = NPDynamicCast<BaseFrameGUIImpl>(owner->GetPage());
        ASSERT_NE(bar, nullptr);
        Send(10, 40);
        ASSERT_TRUE(bar->GetVisible());
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the entity goes first, while the managers its
        // component uses still exist.
        entity.reset();
        HalvornGame::ProfileManager::DestroyInstance();
        PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }
    static HalvornGame::PlayerData& Player() { return HalvornGame::ProfileManager::self->GetPlayerData(); }
    // Calls the component directly instead of posting, so the effect can be checked on the next
    // line and the data only has to live through the call.
    void Send(int32_t category, int32_t id, void* data = nullptr) {
        Zudad::Event event(category, id, data);
        owner->OnEvent(&event);
    }
    // The refill flag follows the maximum of 5 from SetUp, so 4 hearts refill while 5 and 7 do
    // not. The account alone changes nothing on the bar; the event makes it read the hearts again.
    void SetHearts(uint32_t hearts) {
        Player().SetSwing(hearts);
        Player().SetSwingRegenerating(hearts < 5);
        Send(9, BaseFrameGUIComp::kEventSwingChanged);
    }
    // Gives null for a missing name or a control of another type. Count and Slot use the result
    // unchecked, so they need names the layout has.
    template <class Control> Control* Child(const std::string& name) const {
        return NPDynamicCast<Control>(bar->RecChildByName(name));
    }
    std::string Count() const { return Child<NPGUILabel>("LB_LiftCount")->GetTextA(); }
    uint32_t Slot(int32_t i) const {
        return Child<NPGUIPictureCondition>("Life" + std::to_string(i))->GetIndex();
    }

    BaseFrameGUIComp* owner = nullptr;
    std::unique_ptr<Zudad::Entity> entity;
    BaseFrameGUIImpl* bar = nullptr;
};

// Hearts beyond the maximum appear in the count only: 7 hearts still fill five slots and read
// "+2", as 7 - 5 = 2.
TEST_F(BaseFrameGUICompTest, HeartSlotsCountAndHoppingHeartFollowTheHearts) {
    const struct {
        uint32_t hearts;
        const char* count; // null: left to the countdown
        int32_t fullSlots;
    } cases[] = {
        {5, "MAX", 5}, {7, "+2", 5}, {3, nullptr, 3}, {1, nullptr, 1}, {0, nullptr, 0},
    };
    for (const auto& c : cases) {
        bar->ShowFreeSwingCountdown(0); // no refill under way
        SetHearts(c.hearts);
        for (int32_t i = 0; i < BaseFrameGUIImpl::kLifeSlots; ++i) {
            // Picture index 0 is a full slot and 1 an empty one: 3 hearts give 0 for slots 0 to 2
            // and 1 from slot 3 on.
            EXPECT_EQ(Slot(i), i < c.fullSlots ? 0u : 1u) << c.hearts << " hearts, slot " << i;
        }
        if (c.count != nullptr) {
            EXPECT_EQ(Count(), c.count) << c.hearts;
        }
        EXPECT_EQ(bar->GetShownStage(), -1) << c.hearts << " hearts: no refill without a countdown";
        // The hopping heart only ever stands on a full slot.
        for (int hop = 0; hop < 8; ++hop) {
            bar->PlayLifeActor();
            EXPECT_LT(bar->GetLifeActorSlot(), c.fullSlots) << c.hearts;
            // Together with the line above this leaves one value for no hearts: below 0 and at
            // least -1, so exactly -1. With 3 hearts, slots 0 to 2 are allowed.
            EXPECT_GE(bar->GetLifeActorSlot(), c.fullSlots > 0 ? 0 : -1) << c.hearts;
        }
    }
}

// The minutes are not padded and the seconds have two digits: 65 is 1 * 60 + 5 and reads "1:05",
// while 9 reads "0:09".
TEST_F(BaseFrameGUICompTest, CountdownReadsMinutesAndTwoDigitSeconds) {
    const struct {
        uint32_t seconds;
        const char* text;
    } cases[] = {{65, "1:05"}, {600, "10:00"}, {9, "0:09"}, {59, "0:59"}, {120, "2:00"}};
    for (const auto& c : cases) {
        char text[BaseFrameGUIImpl::kCountdownTextSize];
        BaseFrameGUIImpl::FormatCountdown(c.seconds, text);
        EXPECT_STREQ(text, c.text);
    }
    // The same text has to reach the label through the bar. Two hearts are below the maximum, so
    // the count gives way to the countdown.
    SetHearts(2);
    bar->ShowFreeSwingCountdown(65);
    EXPECT_EQ(Count(), "1:05");
    EXPECT_EQ(bar->GetLastCountdown(), 65);
}

// The stage is 4 less the whole 120-second fifths left: 480 / 120 = 4 gives stage 0, 479 / 120 = 3
// gives stage 1. The cases stand on both sides of each step, so an error of one second shows.
TEST_F(BaseFrameGUICompTest, RefillStagesAppearOneAfterTheOtherOnTheNextEmptySlot) {
    SetHearts(3);
    const struct {
        uint32_t seconds;
        int32_t stage;
    } cases[] = {
        // A fifth of the 600 s period each: the stage grows as the time left falls.
        {599, 0}, {480, 0}, {479, 1}, {360, 1}, {359, 2}, {240, 2}, {239, 3}, {120, 3}, {119, 4}, {1, 4},
    };
    for (const auto& c : cases) {
        bar->ShowFreeSwingCountdown(c.seconds);
        EXPECT_EQ(bar->GetShownStage(), c.stage) << c.seconds << " s left";
        EXPECT_TRUE(bar->WasStageShown(c.stage)) << c.seconds;
        NPGUIControl* stage = Child<NPGUIControl>("LifeAdd" + std::to_string(c.stage));
        // Slots count from 0, so with 3 hearts the next empty one is Life3, and each stage picture
        // has to lie exactly on it.
        EXPECT_EQ(stage->GetRenderPT(), Child<NPGUIControl>("Life3")->GetRenderPT()) << c.seconds;
    }
    // A new heart starts the stages again.
    SetHearts(4);
    // The loop ended on stage 4; 598 seconds lie in the first fifth again, so stage 0 shows that
    // the new heart moved both the stage and the slot.
    bar->ShowFreeSwingCountdown(598);
    EXPECT_EQ(bar->GetShownStage(), 0);
    EXPECT_EQ(Child<NPGUIControl>("LifeAdd0")->GetRenderPT(), Child<NPGUIControl>("Life4")->GetRenderPT());
}

TEST_F(BaseFrameGUICompTest, CountdownFramesBetweenChangesDoNotTouchTheHeap) {
    SetHearts(2);
    Player().StartAutoUpdateSwing(0); // the clock reads 0 without a connection: 599 s left
    // The first update writes the new text and may allocate, so it runs before the counter is
    // read.
    owner->OnUpdate(0.016f);
    EXPECT_EQ(Count(), "9:59");
    const uint64_t before = testsupport::AllocationCount();
    // The clock stands still, so all 30 frames see the same 599 seconds. A single allocation in
    // one of them, such as building the text again, breaks the equality below.
    for (int frame = 0; frame < 30; ++frame) {
        owner->OnUpdate(0.016f);
    }
    EXPECT_EQ(testsupport::AllocationCount(), before);
}

// Two hearts fill Life0 and Life1, so the next empty slot is Life2. From 5 hearts on no slot is
// empty and the count label stands in.
TEST_F(BaseFrameGUICompTest, RunStartReportsTheNextEmptySlotOrTheCount) {
    const struct {
        uint32_t hearts;
        const char* control;
    } cases[] = {{0, "Life0"}, {2, "Life2"}, {4, "Life4"}, {5, "LB_LiftCount"}, {7, "LB_LiftCount"}};
    for (const auto& c : cases) {
        SetHearts(c.hearts);
        // Taken from the control itself and not from fixed numbers, so the test still holds when
        // the layout moves the hearts.
        const NPVector2 expected = HalvornGame::GUIUtils::GetAbsRenderRealPT(Child<NPGUIControl>(c.control));
        const NPVector2 point = bar->GetHeartPosition();
        EXPECT_EQ(point.x, expected.x) << c.hearts;
        EXPECT_EQ(point.y, expected.y) << c.hearts;
        if (c.hearts < 5) {
            // The hopping heart must not stand on the slot just reported, whose index equals the
            // number of hearts.
            EXPECT_NE(bar->GetLifeActorSlot(), static_cast<int16_t>(c.hearts));
        }
    }
    SetHearts(0);
    EXPECT_EQ(bar->GetLifeActorSlot(), -1) << "no hearts: no hopping heart";
}

// The answer goes out through the entity manager, so a second entity with the probe has to be
// registered there to hear it.
TEST_F(BaseFrameGUICompTest, AnAcceptedRunIsAnsweredWithTheHeartPoint) {
    auto* probe = new HeartPointProbe();
    auto* listener = new Zudad::Entity(900u, "probe", nullptr);
    listener->AddComponent(probe);
    listener->Load();
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(listener));
    SetHearts(2);
    Send(9, BaseFrameGUIComp::kEventRunAccepted);
    // Exactly one report per accepted run; the check also guards the reads of points[0] below.
    ASSERT_EQ(probe->points.size(), 1u);
    const NPVector2 slot = HalvornGame::GUIUtils::GetAbsRenderRealPT(Child<NPGUIControl>("Life2"));
    EXPECT_EQ(probe->points[0].x, slot.x);
    EXPECT_EQ(probe->points[0].y, slot.y);
    // Marks the listener for removal and then clears the dead entities at once, so the probe does
    // not stay registered after this test.
    Zudad::EntityManager::self->RemoveEntity(listener, true);
    Zudad::EntityManager::self->RemoveDeadEntities();
}

// Covers windows that are shown, already hidden, registered and not registered. The page type is
// registered by number, so its page has to be built before the exclude list can hold it.
TEST_F(BaseFrameGUICompTest, OverlayPushHidesOtherWindowsButTheRegisteredOnes) {
    auto* other = new NPGUIWindow();
    auto* hidden = new NPGUIWindow();
    NPGUIDesktop::sInstance->AddChild(other);
    NPGUIDesktop::sInstance->AddChild(hidden);
    hidden->SetVisible(false);
    // A page type whose page was never built adds nothing.
    constexpr int32_t kStripType = 44;
    PanelCenter::RegisterPanel(kStripType, [] {
        auto* page = new NPGUIWindow();
        NPGUIDesktop::sInstance->AddChild(page);
        return static_cast<NPGUIWindow*>(page);
    });
    int32_t type = kStripType;
    Send(10, BaseFrameGUIComp::kEventRegisterExclude, &type);
    EXPECT_TRUE(owner->GetExcludeList().empty());

    // From here on the page exists, so the same event that added nothing above now finds a window
    // to exclude.
    NPGUIWindow* strip = PanelCenter::self->GetPanel(kStripType, true);
    ASSERT_NE(strip, nullptr);
    Send(10, BaseFrameGUIComp::kEventRegisterExclude, &type);
    Send(10, BaseFrameGUIComp::kEventRegisterExclude, &type);
    EXPECT_EQ(owner->GetExcludeList().size(), 1u) << "registered once";
    EXPECT_TRUE(owner->WasExcludeGUIImpl(strip));
    EXPECT_FALSE(owner->WasExcludeGUIImpl(nullptr));

    Send(10, BaseFrameGUIComp::kEventHideOtherWindows);
    // The bar stays although the exclude list holds only the strip, so the push has to spare its
    // own window without being told.
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_TRUE(strip->GetVisible());
    EXPECT_FALSE(other->GetVisible());
    // This window was hidden before the push, which must not turn it visible.
    EXPECT_FALSE(hidden->GetVisible());
    // Every push hides again whatever came up since; the strip stays through all of them.
    other->Show(false);
    Send(10, BaseFrameGUIComp::kEventHideOtherWindows);
    EXPECT_FALSE(other->GetVisible());
    EXPECT_TRUE(strip->GetVisible());
    // The page goes before its type is unregistered, and neither is left behind for the tests that
    // follow.
    PanelCenter::self->DelPanel(kStripType);
    PanelCenter::UnregisterPanel(kStripType);
}

TEST_F(BaseFrameGUICompTest, OnlyTheOptionsPageHidesAndShowsTheUpperPanel) {
    NPGUIControl* info = Child<NPGUIControl>("PanelTopInfo");
    const struct {
        HalvornGame::MenuDirectShowState page;
        bool hiddenWhilePushed;
    } cases[] = {
        {HalvornGame::MENU_DIRECT_OPTION, true},
        {HalvornGame::MENU_DIRECT_MAILBOX, false},
        {HalvornGame::MENU_DIRECT_PURCHASE, false},
    };
    for (const auto& c : cases) {
        HalvornGame::MenuDirectShowData data{c.page, nullptr};
        Send(9, BaseFrameGUIComp::kEventPagePushed, &data);
        // Only the options page may take the panel away; the mailbox and purchase pages leave it
        // visible through both push and pop.
        EXPECT_EQ(info->GetVisible(), !c.hiddenWhilePushed) << c.page;
        Send(9, BaseFrameGUIComp::kEventPagePopped, &data);
        EXPECT_TRUE(info->GetVisible()) << c.page;
    }
    // A hidden bar leaves its panel alone.
    bar->Hide(false);
    HalvornGame::MenuDirectShowData options{HalvornGame::MENU_DIRECT_OPTION, nullptr};
    Send(9, BaseFrameGUIComp::kEventPagePushed, &options);
    // The panel reports its own flag here, not the bar's: the bar is hidden, yet the flag has to
    // stay true, or the panel would be missing when the bar returns.
    EXPECT_TRUE(info->GetVisible());
}

TEST_F(BaseFrameGUICompTest, OnlySnowAndFallingStarBackgroundsSpawnAnEffect) {
    const struct {
        uint32_t background;
        bool effect;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {7, false}};
    for (const auto& c : cases) {
        // A bar of its own each time: an effect stays until another replaces it.
        Player().SetCurrentBGP(c.background);
        // Built bare on the stack with no layout loaded, so the effect has to start without any of
        // the bar's controls.
        BaseFrameGUIImpl page;
        page.ShowBGPAnim();
        EXPECT_EQ(page.GetEffect() != nullptr, c.effect) << c.background;
        EXPECT_EQ(page.IsEffectRunning(), c.effect) << c.background;
    }
}

TEST_F(BaseFrameGUICompTest, EntriesToPagesTheMenuLacksShowDisabled) {
    // No main menu: no page is bound, so the purchase and points-shop entries are disabled.
    for (const char* name : {"Btn_CoinAdd", "btn_addswing", "Btn_ScoreShop"}) {
        EXPECT_FALSE(Child<NPGUIControl>(name)->GetEnable()) << name;
    }
    // The home button shows that only the entries without a page are disabled, not the bar as a
    // whole.
    EXPECT_TRUE(Child<NPGUIControl>("Home_Button")->GetEnable());
}

// Coins and crystals each have an event of their own. No event is sent for the points: their label
// has to be right once the points entry is shown.
TEST_F(BaseFrameGUICompTest, CountsAndThePointsEntryFollowTheAccount) {
    Player().SetCoin(1234);
    Player().SetCrystal(56);
    Player().SetPvpPoints(789);
    Send(10, BaseFrameGUIComp::kEventCoinChanged);
    Send(10, BaseFrameGUIComp::kEventCrystalChanged);
    EXPECT_EQ(Child<NPGUILabel>("LB_CoinVal")->GetTextA(), "1234");
    EXPECT_EQ(Child<NPGUILabel>("LB_CrystalVal")->GetTextA(), "56");
    NPGUIControl* entry = Child<NPGUIControl>("Pan_Jifen");
    // Hidden from the start, so the show event below is what brings it up.
    EXPECT_FALSE(entry->GetVisible());
    Send(9, BaseFrameGUIComp::kEventShowPointMall);
    EXPECT_TRUE(entry->GetVisible());
    EXPECT_EQ(Child<NPGUILabel>("Lab_MyJifen")->GetTextA(), "789");
    Send(9, BaseFrameGUIComp::kEventHidePointMall);
    EXPECT_FALSE(entry->GetVisible());
}

} // namespace

} // namespace BaseFrameGUICompTestCases
