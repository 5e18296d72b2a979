/*
 * Checks the component that owns a GUI page through the page's whole life: loading the owner's
 * entity gets the page built hidden, events show and hide it, and the owner's end detaches it and
 * queues its removal from the desktop. The fixture registers a builder for each page type with
 * PanelCenter, which calls it when a page is asked for. Events go straight to the owner, and
 * results are read from the page's visibility, its place among the desktop's children and
 * PanelCenter's entries. A second fixture adds a texture cache to see which textures a hide
 * request drops.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DailyReportGUIComp.h"
#include "Entity.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "HallGUIComp.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"
#include "NPTexture.h"
#include "PanelCenter.h"
#include "ResManager.h"
#include "RotateGUIInterface.h"
#include "TestSupport.h"

namespace GameGUIComponentTestCases {

using HalvornGame::GameGUIComponent;
using HalvornGame::GameGUIWinInterface;
using HalvornGame::PanelCenter;
using HalvornGame::RotateGUIInterface;

namespace {

// Page types the tests build: a plain page, a rotating page, a window no owner can attach to.
constexpr int32_t kPlainPage = 21;
constexpr int32_t kRotatingPage = 13;
// Its builder makes a bare NPGUIWindow, not a GameGUIWinInterface, so the owner's GetPage() gives
// null.
constexpr int32_t kBareWindow = 19;
// No builder is registered for this type, so GetPanel gives null for it even when building is
// allowed.
constexpr int32_t kUnbuildable = 43;

// Replaces the quit request with a counter, so a test can see whether the request got through.
class CountingRotatePage : public RotateGUIInterface {
public:
    void ReqPanelQuit() override { ++quitRequests; }
    int quitRequests = 0;
};

// Counts builder calls over all page types. It outlives each test, so SetUp sets it back to 0.
int gBuilt = 0;

// Registered once per page type. The page is handed to the desktop as a child; the tests never
// delete one themselves but let the desktop remove it.
template <class Page> NPGUIWindow* BuildPage() {
    ++gBuilt;
    auto* page = new Page();
    NPGUIDesktop::sInstance->AddChild(page);
    return page;
}

class GameGUIComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::GUIManager::Create();
        PanelCenter::Create();
        PanelCenter::RegisterPanel(kPlainPage, &BuildPage<GameGUIWinInterface>);
        PanelCenter::RegisterPanel(kRotatingPage, &BuildPage<CountingRotatePage>);
        PanelCenter::RegisterPanel(kBareWindow, &BuildPage<NPGUIWindow>);
        gBuilt = 0;
    }
    void TearDown() override {
        // The owners go first, while the GUI manager, panel center and desktop they were set up
        // with still exist.
        owners.clear();
        for (int32_t type :
             {kPlainPage, kRotatingPage, kBareWindow, HalvornGame::DailyReportGUIComp::kPanelType}) {
            PanelCenter::UnregisterPanel(type);
        }
        PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
    }

    // A live entity owning a page of the type.
    GameGUIComponent* Owner(int32_t type) { return Adopt(new GameGUIComponent(type)); }
    // Entity ids count up from 1 with the number of owners, which is why GetComponent(1) finds the
    // first one. The entity is kept in owners, so the raw pointer returned is good only while that
    // entity lives.
    template <class C> C* Adopt(C* owner) {
        auto entity =
            std::make_unique<Zudad::Entity>(static_cast<uint32_t>(owners.size() + 1), "owner", nullptr);
        entity->AddComponent(owner);
        entity->Load();
        owners.push_back(std::move(entity));
        return owner;
    }
    // Calls OnEvent directly, so just this component hears the event, whatever the category.
    static void Send(GameGUIComponent* owner, int32_t category, int32_t id) {
        Zudad::Event event(category, id);
        owner->OnEvent(&event);
    }
    // A lower index is nearer the front; a newly added child starts ahead of the older ones.
    static int32_t Place(NPGUIControl* page) { return NPGUIDesktop::sInstance->GetChildIndex(page); }

    std::vector<std::unique_ptr<Zudad::Entity>> owners;
};

TEST_F(GameGUIComponentTest, FinalisingBuildsTheHiddenPageOnceAndAttachesTheOwner) {
    GameGUIComponent* owner = Owner(kPlainPage);
    GameGUIWinInterface* page = owner->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetOwner(), owner);
    EXPECT_FALSE(page->GetVisible());
    // With false GetPanel only looks up, so a hit shows that loading the owner has already entered
    // the page.
    EXPECT_EQ(PanelCenter::self->GetPanel(kPlainPage, false), page);
    EXPECT_EQ(Zudad::GUIManager::self->GetComponent(1), owner);
    // A second request for the type gets the live page, not a new one.
    EXPECT_EQ(PanelCenter::self->GetPanel(kPlainPage, true), page);
    EXPECT_EQ(gBuilt, 1);
}

TEST_F(GameGUIComponentTest, ShowAndHideByIdInAnyCategory) {
    GameGUIComponent* owner = Owner(kPlainPage);
    GameGUIWinInterface* page = owner->GetPage();
    auto* front = new NPGUIWindow();
    NPGUIDesktop::sInstance->AddChild(front);
    ASSERT_LT(Place(front), Place(page));

    // Category 9 here and 10 below: the base component goes by the id alone.
    Send(owner, 9, GameGUIComponent::kEventReqShow);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_LT(Place(page), Place(front)) << "a shown page comes to the front";

    // Showing a visible page leaves the window order alone.
    front->BringToFront();
    // The page is already visible, so the request must not raise it over the window just brought
    // forward.
    Send(owner, 10, GameGUIComponent::kEventReqShow);
    EXPECT_LT(Place(front), Place(page));

    Send(owner, 10, GameGUIComponent::kEventReqHide);
    EXPECT_FALSE(page->GetVisible());
    Send(owner, 10, GameGUIComponent::kEventReqHide); // a hidden page stays hidden
    EXPECT_FALSE(page->GetVisible());
    Send(owner, 10, 42);
    EXPECT_FALSE(page->GetVisible());
}

TEST_F(GameGUIComponentTest, TheDailyReportPageComesOnItsEntityEventOnly) {
    using HalvornGame::DailyReportGUIComp;
    PanelCenter::RegisterPanel(DailyReportGUIComp::kPanelType, &BuildPage<GameGUIWinInterface>);
    // The prototype is a temporary that is gone after this statement, so the clone has to carry
    // everything the owner needs, the panel type included.
    std::unique_ptr<Zudad::Component> clone(DailyReportGUIComp().Clone());
    auto* owner = Adopt(static_cast<DailyReportGUIComp*>(clone.release()));
    GameGUIWinInterface* page = owner->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PanelCenter::self->GetPanel(DailyReportGUIComp::kPanelType, false), page);
    auto* front = new NPGUIWindow();
    NPGUIDesktop::sInstance->AddChild(front);

    Send(owner, 9, DailyReportGUIComp::kEventShowReport);
    EXPECT_FALSE(page->GetVisible()) << "a menu event of the same id";
    Send(owner, 10, DailyReportGUIComp::kEventShowReport);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_LT(Place(page), Place(front)) << "the report comes to the front";
    Send(owner, 10, GameGUIComponent::kEventReqHide);
    EXPECT_FALSE(page->GetVisible());
}

TEST_F(GameGUIComponentTest, RotateQuitReachesOnlyAVisibleRotatingPage) {
    GameGUIComponent* rotating = Owner(kRotatingPage);
    // The cast holds because the builder registered for this type makes a CountingRotatePage.
    auto* page = static_cast<CountingRotatePage*>(rotating->GetPage());
    ASSERT_NE(page, nullptr);
    Send(rotating, 9, GameGUIComponent::kEventReqRotateQuit);
    EXPECT_EQ(page->quitRequests, 0) << "hidden";
    Send(rotating, 10, GameGUIComponent::kEventReqShow);
    Send(rotating, 9, GameGUIComponent::kEventReqRotateQuit);
    EXPECT_EQ(page->quitRequests, 1);

    // A plain page is no RotateGUIInterface, so the quit request finds nothing to call and the
    // page must simply stay visible.
    GameGUIComponent* plain = Owner(kPlainPage);
    Send(plain, 10, GameGUIComponent::kEventReqShow);
    Send(plain, 9, GameGUIComponent::kEventReqRotateQuit);
    EXPECT_TRUE(plain->GetPage()->GetVisible());
}

TEST_F(GameGUIComponentTest, DestroyDetachesHidesAndRemovesThePageThroughTheDesktop) {
    GameGUIComponent* owner = Owner(kPlainPage);
    GameGUIWinInterface* page = owner->GetPage();
    Send(owner, 10, GameGUIComponent::kEventReqShow);
    const size_t windows = NPGUIDesktop::sInstance->GetChildren().size();

    owners.back()->Release();
    owners.back()->OnDestroy();
    // The owner's end only queues the page's removal, so the page can still be read here. The
    // child count falls by one when ProcGUIMsg works through the queue.
    EXPECT_EQ(page->GetOwner(), nullptr);
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(PanelCenter::self->GetPanel(kPlainPage, false), nullptr);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().size(), windows) << "removed after the GUI update";
    NPGUIDesktop::sInstance->ProcGUIMsg();
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().size(), windows - 1);
}

TEST_F(GameGUIComponentTest, AnOwnerWithoutAnAttachablePageIgnoresRequests) {
    // Three ways to end up without a page: no builder for the type, a builder whose window cannot
    // take an owner, and type 0, for which registration is refused.
    for (int32_t type : {kUnbuildable, kBareWindow, 0}) {
        GameGUIComponent* owner = Owner(type);
        EXPECT_EQ(owner->GetPage(), nullptr) << type;
        // The page pointer is null here, so each request has to be dropped before anything is
        // called on the page.
        for (int32_t id : {40, 41, 69}) {
            Send(owner, 10, id);
        }
        owners.back()->Release();
        owners.back()->OnDestroy();
    }
    EXPECT_EQ(PanelCenter::self->GetPanels().size(), 0u);
}

TEST_F(GameGUIComponentTest, PanelCenterBuildsOnlyWhenAskedAndDropsEveryPageAtOnce) {
    EXPECT_EQ(PanelCenter::self->GetPanel(kPlainPage, false), nullptr);
    EXPECT_EQ(gBuilt, 0);
    EXPECT_EQ(PanelCenter::self->GetPanel(kUnbuildable, true), nullptr);
    EXPECT_EQ(PanelCenter::self->GetPanels().size(), 0u) << "nothing entered for an unbuildable type";
    EXPECT_FALSE(PanelCenter::RegisterPanel(0, &BuildPage<GameGUIWinInterface>));
    EXPECT_FALSE(PanelCenter::RegisterPanel(53, &BuildPage<GameGUIWinInterface>));

    // CreatePanel builds without entering.
    NPGUIWindow* loose = PanelCenter::self->CreatePanel(kPlainPage);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(PanelCenter::self->GetPanel(kPlainPage, false), nullptr);

    // The loose window does not count as the type's page, so this builds a second one and enters
    // it.
    PanelCenter::self->GetPanel(kPlainPage, true);
    PanelCenter::self->GetPanel(kRotatingPage, true);
    const size_t windows = NPGUIDesktop::sInstance->GetChildren().size();
    PanelCenter::self->DelAll();
    EXPECT_TRUE(PanelCenter::self->GetPanels().empty());
    // DelAll empties the entries at once but queues one removal per entered page, two here. The
    // loose window is not among them, so it stays on the desktop and the count falls by exactly 2.
    EXPECT_EQ(NPGUIDesktop::sInstance->GetQueuedMsgCount(), 2u);
    NPGUIDesktop::sInstance->ProcGUIMsg();
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().size(), windows - 2);
    PanelCenter::self->DelPanel(kPlainPage); // no longer registered: nothing
    EXPECT_EQ(NPGUIDesktop::sInstance->GetQueuedMsgCount(), 0u);
}

// Hiding a page drops the menu textures listed under its owner's class name.
class PageTextureTest : public GameGUIComponentTest {
protected:
    // Stands in for a real texture, so the cache holds a non-null pointer without any GL work.
    class StubTexture : public NPTexture {
    public:
        bool RecreateGLTexture() override { return false; }
    };
    static NPTexture* MakeStub(const std::string&, bool) { return new StubTexture(); }

    void SetUp() override {
        GameGUIComponentTest::SetUp();
        // The factory and the binary flag are static and shared with other tests, so both are
        // saved here and put back in TearDown.
        mSavedFactory = NPTexturePalette::GetTextureFactory();
        NPTexturePalette::SetTextureFactory(&MakeStub);
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        NP2DSTextureCache::Init();
        // The element name HallGUIComp is what ties the texture to its owner's class. The file is
        // written before ResManager is created, so the list is there whenever the manager reads
        // it.
        mSandbox.Bundle().Write("Config/LoadConfig.xml",
                                "<MenuFiles><HallGUIComp><Texture Path=\"Texture/Hall/\" Name=\"top.png\"/>"
                                "</HallGUIComp></MenuFiles>");
        HalvornGame::ResManager::Create();
    }
    void TearDown() override {
        HalvornGame::ResManager::DestroyInstance();
        NP2DSTextureCache::ShutDown();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPTexturePalette::SetTextureFactory(mSavedFactory);
        GameGUIComponentTest::TearDown();
    }
    // The wrap outlives the release and only its texture pointer becomes null, so the id can be
    // asked about before and after.
    static bool Resident(uint32_t id) {
        return NP2DSTextureCache::sInstance->GetTextureWrap(id)->texture != nullptr;
    }
    // Path and name have to match the entry in LoadConfig.xml, or hiding the hall would not find
    // this texture.
    static uint32_t Load() {
        return NP2DSTextureCache::sInstance->GetTextureID("Texture/Hall/", "top.png", true, false);
    }

    testsupport::FileSandbox mSandbox;
    NPTexturePalette::TextureFactory mSavedFactory = nullptr;
    bool mSavedBinary = false;
};

TEST_F(PageTextureTest, EveryHideRequestReleasesTheOwnersMenuTextures) {
    // This fixture registers no builder for the hall's type, so the hall has no page; dropping its
    // textures must not depend on having one.
    auto* hall = Adopt(new HalvornGame::HallGUIComp());
    GameGUIComponent* other = Owner(kPlainPage);
    uint32_t id = Load();
    ASSERT_TRUE(Resident(id));
    Send(other, 10, GameGUIComponent::kEventReqHide);
    EXPECT_TRUE(Resident(id)) << "another owner's group";
    Send(hall, 10, GameGUIComponent::kEventReqHide); // its page is already hidden (and absent)
    EXPECT_FALSE(Resident(id));
}

} // namespace

} // namespace GameGUIComponentTestCases
