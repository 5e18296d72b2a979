/*
 * Checks the registry that turns a page type number into a window on the desktop. GetPanel finds
 * or builds a page, and DelPanel and DelAll forget it at once but leave the window's removal to a
 * message that the desktop handles later. The tests therefore compare three things: the registry's
 * map, the desktop's children and its queue of messages. ProcGUIMsg is called by hand where a
 * removal has to take effect.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ComboGUIComp.h"
#include "DirectlyPopupGUIInterface.h"
#include "GameControllerGUIImpl.h"
#include "GameGUIWinInterface.h"
#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"
#include "PanelCenter.h"
#include "ParticleGUIInterface.h"
#include "ProfileGUIImpl.h"
#include "RotateGUIInterface.h"
#include "StartPlayComicGUIComp.h"
#include "TutorialGUIImpl.h"
#include "UpdateGUIComp.h"

namespace PanelCenterTestCases {

using HalvornGame::DirectlyPopupGUIInterface;
using HalvornGame::GameGUIWinInterface;
using HalvornGame::PanelCenter;
using HalvornGame::ParticleGUIInterface;
using HalvornGame::RotateGUIInterface;

// The desktop is created before the registry and shut down after it, because pages are built onto
// the desktop and removals are posted to it.
class PanelCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        PanelCenter::Create();
    }
    void TearDown() override {
        PanelCenter::DestroyInstance();
        NPGUIDesktop::ShutDown();
    }
    // Also counts windows whose removal is posted but not yet processed, so it can exceed the
    // number of pages the registry knows.
    static size_t Windows() { return NPGUIDesktop::sInstance->GetChildren().size(); }
    static size_t Posted() { return NPGUIDesktop::sInstance->GetQueuedMsgCount(); }
};

TEST_F(PanelCenterTest, TypesWithoutAPageBuildNothing) {
    // 43 is a gap among the type numbers, while 0, -1 and 53 lie outside the 1 to 52 covered by
    // the rows further down. The empty map afterwards shows that a failed request leaves no null
    // entry behind.
    for (int32_t type : {0, 43, 53, -1}) {
        EXPECT_EQ(PanelCenter::self->GetPanel(type, true), nullptr) << type;
        EXPECT_EQ(PanelCenter::self->CreatePanel(type), nullptr) << type;
    }
    EXPECT_TRUE(PanelCenter::self->GetPanels().empty());
    EXPECT_EQ(Windows(), 0u);
}

// Every page is a window of its table class and base: the owner can attach to it (or, for the
// plain windows, cannot), and the popping, rotating and particle pages get their base's
// behaviour. The pages already written are checked through their factories, as their
// layouts are not at hand here.
TEST_F(PanelCenterTest, EveryPageHasItsRowsClassesAndBase) {
    // All but kPlain derive from GameGUIWinInterface; kAttachable stands for that base with none
    // of the three special ones.
    enum Base { kPlain, kAttachable, kPopping, kRotating, kParticle };
    const struct {
        int32_t type;
        const char* impl;
        const char* design; // the parent class; null: the page's base
        Base base;
    } rows[] = {{1, "CommonUIImpl", "CommonUIDesign", kPlain},
                {9, "HallGUIImpl", "HallGUIDesign", kAttachable},
                {13, "PurchaseMenuGUIImpl", "PurchaseMenuGUIDesign", kRotating},
                {14, "RankChangeGUIImpl", "RankChangeGUIDesign", kParticle},
                {16, "DebugGUIImpl", nullptr, kPlain},
                {20, "PurchaseGUIImpl", "PurchaseGUIDesign", kPopping},
                {24, "BroadCastGUIImpl", "BroadCastGUIDesign", kAttachable},
                {25, "MarqueeGUIImpl", nullptr, kAttachable},
                {29, "WeekRankUIImpl", "WeekRankUIDesign", kParticle},
                {38, "ActiveDescibeGUIImpl", "ActiveDescibeGUIDesign", kAttachable},
                {39, "BroadCastGUIImpl", "BroadCastGUIDesign", kAttachable},
                {42, "MainUpgradeGUIImpl", "MainUpgradeGUIDesign", kPopping},
                {48, "PvpResultGUIImpl", "PvpResultGUIDesign", kParticle},
                {52, "PointMallGUIImpl", "PointMallGUIDesign", kAttachable},
                {6, "ProfileGUIImpl", "ProfileGUIDesign", kParticle},
                {5, "GameControllerGUIImpl", "GameControllerGUIDesign", kAttachable},
                {22, "ComboGUIImpl", "ComboGUIDesign", kPopping},
                {32, "TutorialGUIImpl", "TutorialGUIDesign", kParticle},
                {37, "UpdateGUIImpl", "UpdateGUIDesign", kPopping},
                {40, "StartPlayComicGUIImpl", "StartPlayComicGUIDesgin", kAttachable}};
    // Pages built straight from their factory, without the registry. A type listed here must also
    // have a row below, or it is not checked at all.
    const std::map<int32_t, NPGUIWindow* (*)()> written = {
        {5, &GameControllerGUIDesign::Create}, {6, &ProfileGUIDesign::Create},
        {22, &ComboGUIDesign::Create},         {32, &TutorialGUIDesign::Create},
        {37, &UpdateGUIDesign::Create},        {40, &StartPlayComicGUIDesgin::Create}};
    for (const auto& row : rows) {
        const auto factory = written.find(row.type);
        // A factory's window is not put on the desktop here, so the test owns it and frees it at
        // the end of each pass. A page from GetPanel must not go in here, as it already hangs on
        // the desktop.
        std::unique_ptr<NPGUIWindow> own;
        NPGUIWindow* page = nullptr;
        if (factory != written.end()) {
            own.reset(factory->second());
            page = own.get();
        } else {
            page = PanelCenter::self->GetPanel(row.type, true);
        }
        ASSERT_NE(page, nullptr) << row.type;
        const NPRTTI* rtti = page->GetRTTI();
        EXPECT_STREQ(rtti->GetName(), row.impl) << row.type;
        // Without a design class the parent is the base itself: type 16 is plain and expects
        // NPGUIWindow, type 25 is attachable and expects GameGUIWinInterface.
        const char* parent = row.design != nullptr ? row.design
                             : row.base == kPlain  ? "NPGUIWindow"
                                                   : "GameGUIWinInterface";
        EXPECT_STREQ(rtti->GetParent()->GetName(), parent) << row.type;
        // Each cast is checked for failure as well as success. Type 13, a rotating page, must cast
        // to GameGUIWinInterface and RotateGUIInterface and give null for the popping and particle
        // bases.
        EXPECT_EQ(NPDynamicCast<GameGUIWinInterface>(page) != nullptr, row.base != kPlain) << row.type;
        EXPECT_EQ(NPDynamicCast<DirectlyPopupGUIInterface>(page) != nullptr, row.base == kPopping)
            << row.type;
        EXPECT_EQ(NPDynamicCast<RotateGUIInterface>(page) != nullptr, row.base == kRotating) << row.type;
        EXPECT_EQ(NPDynamicCast<ParticleGUIInterface>(page) != nullptr, row.base == kParticle) << row.type;
    }
}

// The second argument decides whether a missing page is built; with false the call only looks it
// up. Types 24 and 39 share their classes but not their window, so the hall page and the two
// notice pages make three.
TEST_F(PanelCenterTest, APageIsBuiltOnceOnRequestAndTheTwoNoticePagesAreDistinct) {
    EXPECT_EQ(PanelCenter::self->GetPanel(9, false), nullptr);
    EXPECT_EQ(Windows(), 0u);
    NPGUIWindow* hall = PanelCenter::self->GetPanel(9, true);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(PanelCenter::self->GetPanel(9, true), hall);
    EXPECT_EQ(PanelCenter::self->GetPanel(9, false), hall);
    EXPECT_EQ(Windows(), 1u);

    NPGUIWindow* notices = PanelCenter::self->GetPanel(24, true);
    NPGUIWindow* mailNotices = PanelCenter::self->GetPanel(39, true);
    ASSERT_NE(notices, nullptr);
    ASSERT_NE(mailNotices, nullptr);
    EXPECT_NE(notices, mailNotices);
    EXPECT_EQ(Windows(), 3u);
}

// Between the removal request and the desktop's processing the old window is alive but no longer
// named: a request in that interval builds a fresh window, and only the old one goes.
TEST_F(PanelCenterTest, ARequestWhileARemovalIsInFlightBuildsASecondWindow) {
    NPGUIWindow* first = PanelCenter::self->GetPanel(21, true);
    // The registry forgets the page right away and posts one message; the window itself remains a
    // child of the desktop until that is processed.
    PanelCenter::self->DelPanel(21);
    EXPECT_EQ(Posted(), 1u);
    EXPECT_EQ(PanelCenter::self->GetPanel(21, false), nullptr);
    NPGUIWindow* second = PanelCenter::self->GetPanel(21, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Windows(), 2u);

    NPGUIDesktop::sInstance->ProcGUIMsg();
    ASSERT_EQ(Windows(), 1u);
    // The message removes the window it was posted for, not whichever page now holds type 21, so
    // the second one survives and stays registered.
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().front(), second);
    EXPECT_EQ(PanelCenter::self->GetPanel(21, false), second);
}

// Covers an empty registry, a type that was not built (21) and a type that has no page (43): none
// of them may post a message.
TEST_F(PanelCenterTest, RemovingWhatIsNotThereDoesNothing) {
    PanelCenter::self->DelAll();
    PanelCenter::self->DelPanel(21);
    PanelCenter::self->DelPanel(43);
    EXPECT_EQ(Posted(), 0u);

    PanelCenter::self->GetPanel(21, true);
    PanelCenter::self->GetPanel(13, true);
    // One message goes out for each of the two pages, and the map is empty before the desktop has
    // processed either.
    PanelCenter::self->DelAll();
    EXPECT_EQ(Posted(), 2u);
    EXPECT_TRUE(PanelCenter::self->GetPanels().empty());
    PanelCenter::self->DelAll();
    EXPECT_EQ(Posted(), 2u) << "the emptied map posts nothing more";
    NPGUIDesktop::sInstance->ProcGUIMsg();
    EXPECT_EQ(Windows(), 0u);
}

} // namespace PanelCenterTestCases
