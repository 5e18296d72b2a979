// The intro's comic page: it plays the comic's show animation when shown and ends the comic (page
// hidden, 10/358) when an animation of the comic stops, or on a click after half a second, once per
// showing.

#include "StartPlayComicGUIComp.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../../Utils/tests/TracedEvents.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUITouchProc.h"
#include "TestSupport.h"

namespace StartPlayComicGUICompTestCases {

namespace {

using HalvornGame::StartPlayComicGUIComp;
using HalvornGame::StartPlayComicGUIImpl;

class StartPlayComicGUICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        // One live entity, so that the posts to the entity manager are delivered and traced.
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "listener", nullptr)));
        page = new StartPlayComicGUIImpl();
        NPGUIDesktop::sInstance->AddChild(page);
        comic = new NPGUIControl();
        comic->SetName(StartPlayComicGUIImpl::kComicName);
        NPGUIActorKeyData keys;
        keys.mFrames = {0, 30}; // one second of 33 ms steps
        keys.mAlpha = {0.0f, 1.0f};
        comic->SetAnimData(NPGUIControl::kShowAnim, keys);
        page->AddChild(comic);
        page->Hide(false);
        page->Attach(&owner);
        HalvornGame::EventTrace::StartCapture();
    }
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        page->Detach();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
    }
    static size_t Ended() { return tracetest::TracedCount("10/358"); }
    void Tap() {
        NPGUIEventArgs args(comic);
        comic->HandleEvent(NPGUIEventType::MouseClick, args);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            page->Update(0.05f);
        }
    }

    StartPlayComicGUIComp owner;
    StartPlayComicGUIImpl* page = nullptr; // the desktop's
    NPGUIControl* comic = nullptr;         // the page's
};

TEST_F(StartPlayComicGUICompTest, TheComicEndsByItselfWhenItsAnimationStops) {
    page->Show(false);
    EXPECT_TRUE(comic->GetVisible());
    Run(0.5f);
    EXPECT_EQ(Ended(), 0u);
    EXPECT_TRUE(page->GetVisible());
    Run(1.0f);
    EXPECT_EQ(Ended(), 1u);
    EXPECT_FALSE(page->GetVisible());
    EXPECT_FALSE(comic->GetVisible());
    // Showing it again plays it again.
    page->Show(false);
    EXPECT_FLOAT_EQ(page->GetVisibleTime(), 0.0f);
    Run(1.5f);
    EXPECT_EQ(Ended(), 2u);
}

TEST_F(StartPlayComicGUICompTest, ATapEndsTheComicOnlyAfterHalfASecondAndOnlyOnce) {
    page->Show(false);
    Run(0.3f);
    Tap();
    EXPECT_EQ(Ended(), 0u);
    EXPECT_TRUE(page->GetVisible());
    Run(0.3f);
    ASSERT_GE(page->GetVisibleTime(), StartPlayComicGUIImpl::kSkipAfter);
    Tap();
    EXPECT_EQ(Ended(), 1u);
    EXPECT_FALSE(page->GetVisible());
    Tap();
    page->PlayEnd();
    EXPECT_EQ(Ended(), 1u);
}

// A touch ends the comic when it is released as a click, not as it goes down; and the end of any
// of the comic's animations ends it, not only its show animation.
TEST_F(StartPlayComicGUICompTest, OnlyAClickSkipsAndAnyAnimationOfTheComicEndsIt) {
    page->Show(false);
    Run(0.6f);
    NPGUIEventArgs down(comic);
    comic->HandleEvent(NPGUIEventType::MouseDown, down);
    EXPECT_EQ(Ended(), 0u);
    EXPECT_TRUE(page->GetVisible());
    NPGUIAnimationEventArgs other(page, nullptr, NPGUIEventType::Hide);
    page->HandleEvent(NPGUIEventType::AnimStop, other);
    EXPECT_EQ(Ended(), 0u) << "an animation of another control";
    NPGUIAnimationEventArgs hideStop(comic, nullptr, NPGUIEventType::Hide);
    comic->HandleEvent(NPGUIEventType::AnimStop, hideStop);
    EXPECT_EQ(Ended(), 1u);
    EXPECT_FALSE(page->GetVisible());
}

// Read from its layout the comic waits out of sight until the page shows.
TEST_F(StartPlayComicGUICompTest, LoadingTheLayoutPutsTheComicAway) {
    comic->Show(false);
    NPGUIEventArgs args(page);
    page->OnLoadChildren(args);
    EXPECT_FALSE(comic->GetVisible());
    page->Show(false);
    EXPECT_TRUE(comic->GetVisible());
}

TEST_F(StartPlayComicGUICompTest, WithoutItsPageTheIntroEndsAtOnce) {
    Zudad::Event show(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_INTRO_COMIC_SHOW);
    StartPlayComicGUIComp pageless;
    testsupport::LogCapture log;
    pageless.OnEvent(&show);
    EXPECT_EQ(Ended(), 1u);
    EXPECT_TRUE(log.Contains("no comic page from Layout/GameStartComic.npLayout; the intro ends at once"));
}

} // namespace

} // namespace StartPlayComicGUICompTestCases
