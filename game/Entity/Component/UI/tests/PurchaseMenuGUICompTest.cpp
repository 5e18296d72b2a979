// The preparation page (still without its shop) and its owner on the shipped layout: the lucky
// charms when it shows, the heart that flies from the top bar's point to the start button only
// while the page is shown and loads the run when it lands, the start and back buttons, the hall
// guide's way back, and the start by itself under HALVORN_AUTO_RUN.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GUIUtils.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPVector2.h"
#include "PurchaseMenuGUIComp.h"
#include "PurchaseMenuGUIImpl.h"

namespace PurchaseMenuGUICompTestCases {

namespace {

using HalvornGame::GUIUtils;
using HalvornGame::PurchaseMenuGUIComp;
using HalvornGame::PurchaseMenuGUIImpl;
using menupagestest::MenuPosts;

class PurchaseMenuGUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        HalvornGame::ProfileManager::self->GetPlayerData().SetLuckyCharm(4);
        owner = Adopt(new PurchaseMenuGUIComp());
        page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        heart = page->RecChildByName("pic_Heart");
        start = page->RecChildByName("btn_Start");
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(start, nullptr);
    }
    void ShowPage() {
        Send(owner, 10, 40);
        Frames(1.0f);
        MenuPosts().clear();
    }
    // Frames of the owner, the page's animations and the timers.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            owner->OnUpdate(0.05f);
            HalvornGame::TimerManager::self->Update(0.05f);
            page->Update(0.05f);
        }
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }

    PurchaseMenuGUIComp* owner = nullptr;
    PurchaseMenuGUIImpl* page = nullptr;
    NPGUIControl* heart = nullptr;
    NPGUIControl* start = nullptr;
};

TEST_F(PurchaseMenuGUICompTest, ShowingThePageShowsTheLuckyCharms) {
    EXPECT_EQ(owner->GetPanelType(), 13);
    for (const char* name : {"pan_Prepare", "btn_Start", "btn_Back", "lab_LuckyCharm", "pic_Heart"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(page->GetVisible());
    ShowPage();
    EXPECT_TRUE(page->GetVisible());
    EXPECT_FALSE(heart->GetVisible());
    EXPECT_EQ(Text("lab_LuckyCharm"), "Lucky charms: 4");
}

TEST_F(PurchaseMenuGUICompTest, TheHeartFliesOnlyOnAShownPageAndTheRunLoadsWhenItLands) {
    NPVector2 counter(880.0f, 24.0f);
    Send(owner, 10, 54, &counter);
    Send(owner, 10, 54); // no point
    EXPECT_FALSE(page->IsHeartFlying());
    ShowPage();
    Send(owner, 10, 54);
    EXPECT_FALSE(page->IsHeartFlying());
    Frames(1.0f);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE) << "54 while hidden is not kept";

    Send(owner, 10, 54, &counter);
    ASSERT_TRUE(page->IsHeartFlying());
    EXPECT_TRUE(heart->GetVisible());
    NPVector2 at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_FLOAT_EQ(at.x, counter.x);
    EXPECT_FLOAT_EQ(at.y, counter.y);

    const NPVector2 button = GUIUtils::GetAbsRenderRealPT(start);
    const NPVector2 target(button.x + (start->GetRenderRealSZ().x - heart->GetRenderRealSZ().x) * 0.5f,
                           button.y + (start->GetRenderRealSZ().y - heart->GetRenderRealSZ().y) * 0.5f);
    for (int frame = 0; frame < 6; ++frame) { // 0.3 s of 0.6
        owner->OnUpdate(0.05f);
    }
    EXPECT_TRUE(page->IsHeartFlying());
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
    at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_NEAR(at.x, (counter.x + target.x) * 0.5f, 1.0f);
    EXPECT_NEAR(at.y, (counter.y + target.y) * 0.5f, 1.0f);

    for (int frame = 0; frame < 7; ++frame) {
        owner->OnUpdate(0.05f);
    }
    EXPECT_FALSE(page->IsHeartFlying());
    EXPECT_FALSE(heart->GetVisible());
    at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_NEAR(at.x, target.x, 0.5f);
    EXPECT_NEAR(at.y, target.y, 0.5f);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_GAME);
}

TEST_F(PurchaseMenuGUICompTest, StartAsksForTheRunAndBothWaysBackTurnThePageAway) {
    const struct {
        const char* button; // null: the hall guide's 10/372
        std::vector<int32_t> posts;
    } cases[] = {{"btn_Start", {51}}, {"btn_Back", {69, 70}}, {nullptr, {70}}};
    for (const auto& c : cases) {
        Send(owner, 10, 41);
        Frames(1.0f);
        ShowPage();
        if (c.button != nullptr) {
            Tap(page->RecChildByName(c.button));
        } else {
            Send(owner, 10, 372);
        }
        Frames(1.0f);
        EXPECT_EQ(MenuPosts(), c.posts) << (c.button != nullptr ? c.button : "372");
    }
}

TEST_F(PurchaseMenuGUICompTest, UnderAutoRunTheShownPagePressesStartOnce) {
    const struct {
        const char* setting;
        bool hideFirst;
        size_t runs;
    } cases[] = {{"1", false, 1}, {"1", true, 0}, {"", false, 0}};
    const auto runs = [] {
        size_t count = 0;
        for (int32_t id : MenuPosts()) {
            count += id == 51 ? 1 : 0;
        }
        return count;
    };
    for (const auto& c : cases) {
        setenv("HALVORN_AUTO_RUN", c.setting, 1);
        Send(owner, 10, 41);
        Frames(1.0f);
        Send(owner, 10, 40);
        MenuPosts().clear();
        Frames(0.4f);
        EXPECT_EQ(runs(), 0u) << "not before its delay";
        if (c.hideFirst) {
            Send(owner, 10, 41);
        }
        Frames(2.0f);
        EXPECT_EQ(runs(), c.runs) << c.setting << " " << c.hideFirst;
    }
}

} // namespace

} // namespace PurchaseMenuGUICompTestCases
