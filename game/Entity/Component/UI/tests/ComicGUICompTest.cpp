// The opening comic on the shipped template and layout: it shows at once, plays its comic panel,
// and any animation stop of that panel (not of another control) asks for the main menu world
// behind the loading view.

#include <gtest/gtest.h>

#include "../../tests/ShippedContentFixture.h"
#include "ComicGUIComp.h"
#include "ComicGUIImpl.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIManager.h"
#include "NPGUIEvent.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "TestSupport.h"
#include "WorldLoader.h"

namespace ComicGUICompTestCases {

namespace {

using HalvornGame::ComicGUIComp;
using HalvornGame::ComicGUIImpl;
using HalvornGame::LOAD_MAIN_MENU;
using HalvornGame::LOAD_NONE;

// The page and its comic panel are borrowed from the entity created in SetUp, so neither pointer
// may be used once TearDown has removed it.
class ComicGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        // Game::self has to be the fixture's own game, because Requested() reads the world loader
        // of mGame; a load asked of another game would go unseen.
        HalvornGame::Game::self = mGame.get();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        entity = Zudad::EntityManager::self->CreateEntity("Comic", "Comic", true);
        ASSERT_NE(entity, nullptr);
        auto* owner = entity->GetComponent<ComicGUIComp>(Zudad::kFamilyGUI);
        ASSERT_NE(owner, nullptr);
        page = NPDynamicCast<ComicGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        comic = page->RecChildByName(ComicGUIImpl::kComicName);
        ASSERT_NE(comic, nullptr);
    }
    // GoogleTest runs this even when an assertion stopped SetUp early, hence the null check. The
    // entity goes first, while the panel centre, GUI manager and GUI library its page was built on
    // still exist; those are then taken down in reverse order of creation.
    void TearDown() override {
        if (entity != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(entity, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        // Cleared before the base class tears down, so the global does not keep pointing at this
        // test's game.
        HalvornGame::Game::self = nullptr;
        ShippedContentFixture::TearDown();
    }
    HalvornGame::LoadType Requested() const { return mGame->GetWorldLoader()->GetRequestedType(); }

    testsupport::FileSandbox files{false};
    Zudad::Entity* entity = nullptr;
    ComicGUIImpl* page = nullptr;
    NPGUIControl* comic = nullptr;
};

// Time is fed to the page by hand in steps of 0.05 seconds. The first 60 steps make 3 seconds,
// when nothing may be requested yet; the next 60 reach 6 seconds, by when the menu must have been.
// The comic's length is thus pinned only to lie between those two marks.
TEST_F(ComicGUICompTest, TheComicShowsAtOncePlaysForAFewSecondsThenAsksForTheMenu) {
    EXPECT_TRUE(page->GetVisible());
    EXPECT_TRUE(comic->GetVisible());
    for (int frame = 0; frame < 60; ++frame) {
        page->Update(0.05f);
    }
    EXPECT_EQ(Requested(), LOAD_NONE);
    for (int frame = 0; frame < 60; ++frame) {
        page->Update(0.05f);
    }
    EXPECT_EQ(Requested(), LOAD_MAIN_MENU);
}

// The stop event is handed straight to each sender, so no animation has to play. The comic's rows
// vary the animation id to show that it plays no part; the rows for the border and the page itself
// show that the sender decides.
TEST_F(ComicGUICompTest, AnyAnimationStopOfTheComicPanelAndNoOtherAsksForTheMenu) {
    NPGUIControl* other = page->RecChildByName("Border1");
    ASSERT_NE(other, nullptr);
    const struct {
        NPGUIControl* sender;
        uint32_t animation;
        HalvornGame::LoadType requested;
    } cases[] = {
        {comic, NPGUIEventType::Show, LOAD_MAIN_MENU},
        {comic, NPGUIEventType::Hide, LOAD_MAIN_MENU},
        {comic, 0, LOAD_MAIN_MENU},
        {other, NPGUIEventType::Show, LOAD_NONE},
        {page, NPGUIEventType::Show, LOAD_NONE},
    };
    for (const auto& c : cases) {
        // The loader keeps its last request, so each row starts by resetting it. Without this the
        // main menu request from the comic's rows would still stand when the later rows expect
        // LOAD_NONE.
        mGame->GetWorldLoader()->Load(LOAD_NONE, false);
        NPGUIAnimationEventArgs args(c.sender, nullptr, c.animation);
        c.sender->HandleEvent(NPGUIEventType::AnimStop, args);
        EXPECT_EQ(Requested(), c.requested) << c.sender->GetName() << " " << c.animation;
    }
}

} // namespace

} // namespace ComicGUICompTestCases
