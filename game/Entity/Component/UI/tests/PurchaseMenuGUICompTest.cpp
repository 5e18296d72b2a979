// The preparation page (still without its shop) and its owner on the shipped layout: the lucky
// charm, which it never counts, the heart that flies from the top bar's point to the start button only
// while the page is shown and loads the run (or opens a match's start page) when it lands, the
// start and back buttons, the hall guide's way back, and the start by itself under
// HALVORN_AUTO_RUN.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AudioComponent.h"
#include "AudioManager.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "MainMenuGUIComp.h"
#include "MenuPagesFixture.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPCSSocketService.h"
#include "NPGUIActorRef.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"
#include "NetworkOpManager.h"
#include "PageReplyProbe.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseCommodityItem.h"
#include "PurchaseMenuGUIComp.h"
#include "PurchaseMenuGUIImpl.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace PurchaseMenuGUICompTestCases {

namespace {

using HalvornGame::GUIUtils;
using HalvornGame::PurchaseMenuGUIComp;
using HalvornGame::PurchaseMenuGUIImpl;
using menupagestest::MenuPosts;

// Builds the real page through its owner and keeps raw pointers to the parts the tests watch.
// Nothing here deletes them: the owner is handed to Adopt, and the controls belong to the page.
class PurchaseMenuGUICompTest : public menupagestest::MenuPagesFixture {
protected:
    // The charm word is put into the profile before the owner exists, so the page already finds it
    // on its first show.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        HalvornGame::ProfileManager::self->GetPlayerData().SetLuckyCharm(kCharmWord);
        owner = Adopt(new PurchaseMenuGUIComp());
        page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        heart = page->RecChildByName("pic_AniHeart");
        start = page->RecChildByName("StartButton");
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(start, nullptr);
    }
    // Clears the posts last, after a second of frames, so that a test sees just the posts its own
    // actions cause and none from showing the page.
    void ShowPage() {
        Send(owner, 10, 40);
        Frames(1.0f);
        MenuPosts().clear();
    }
    // Frames of the owner, the page's animations and the timers.
    void Frames(float seconds) {
        // Each step updates the owner, then the timers, then the page, at 0.05 s, so 1.0 s is
        // about 20 steps. The loop adds up floats, which need not meet the end exactly, so a
        // caller should leave some margin around an animation's length.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            owner->OnUpdate(0.05f);
            HalvornGame::TimerManager::self->Update(0.05f);
            page->Update(0.05f);
        }
    }
    // Every text the page's labels show, shown or not.
    std::vector<std::string> LabelTexts() const {
        std::vector<std::string> texts;
        // Walks the control tree with its own stack instead of recursion. Hidden controls are
        // visited too, so a figure can't escape the check by being on a panel that isn't shown.
        std::vector<NPGUIControl*> open{page};
        while (!open.empty()) {
            NPGUIControl* control = open.back();
            open.pop_back();
            if (auto* label = NPDynamicCast<NPGUILabel>(control)) {
                texts.push_back(label->GetTextA());
            }
            for (NPGUIControl* child : control->GetChildren()) {
                open.push_back(child);
            }
        }
        return texts;
    }
    // No label of the page shows the figure.
    void ExpectNoLabelShows(const std::string& figure) const {
        // Looks for the figure anywhere in the text, so "x327939" would be caught as well as the
        // bare number. The charm word 0x00050103 reads 327939 in decimal: 5 * 65536 + 1 * 256 + 3.
        for (const std::string& text : LabelTexts()) {
            EXPECT_EQ(text.find(figure), std::string::npos) << text;
        }
    }
    // The account's lucky charm: kind 5, a mount of type 1 lent at level 3.
    static constexpr uint32_t kCharmWord = 0x00050103;

    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }

    PurchaseMenuGUIComp* owner = nullptr;
    PurchaseMenuGUIImpl* page = nullptr;
    NPGUIControl* heart = nullptr;
    NPGUIControl* start = nullptr;
};

// The charm word packs three values, so printing it as a number would show the player 327939
// charms. Besides checking that, the test makes sure that the page starts hidden and that neither
// the heart nor the charm's anchor appears just because the page is shown.
TEST_F(PurchaseMenuGUICompTest, ShowingThePageNeverShowsTheCharmWordAsACount) {
    EXPECT_EQ(owner->GetPanelType(), 13);
    for (const char* name :
         {"CommodityPanel", "StartButton", "ReturnButton", "Anchor_LuckyCharm", "pic_AniHeart"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(page->GetVisible());
    ShowPage();
    EXPECT_TRUE(page->GetVisible());
    EXPECT_FALSE(heart->GetVisible());
    ExpectNoLabelShows(std::to_string(kCharmWord));
    ExpectNoLabelShows("Lucky charms");
    EXPECT_FALSE(page->RecChildByName("Anchor_LuckyCharm")->GetVisible());
}

// The page over the shipped sprite registry, whose files are stood in for by frame files of one
// empty frame: the layout names them, and the test only watches which are loaded when.
class PurchaseMenuWarmTest : public PurchaseMenuGUICompTest {
protected:
    void SetUp() override {
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        const std::string metaName = std::string("Sprite/") + NP2DSAssetFileMgr::kMetaFileName;
        tables.Files().Bundle().Write(metaName, menupagestest::ReadShipped(metaName));
        std::unique_ptr<TiXmlDocument> meta = NPXmlHelper::LoadDocument(metaName, nullptr);
        ASSERT_NE(meta, nullptr);
        NP2DSFrameFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        PurchaseMenuGUICompTest::SetUp();
        for (uint32_t file : GUIUtils::GetFrameFiles(page)) {
            const NP2DSAssetFileMgr::FileInfo* info = NP2DSFrameFileMgr::sInstance->GetFileInfo(file);
            ASSERT_NE(info, nullptr);
            tables.Files().Bundle().Write(info->GetKey(), R"(<FrameList><Frame ID="0"/></FrameList>)");
        }
    }
    // The page goes first, while the managers its frames refer to still exist; the managers then
    // shut down in the reverse order of their start.
    void TearDown() override {
        PurchaseMenuGUICompTest::TearDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
    }
};

// Spreads loading over frames: each owner update on a hidden page loads one more file, so that
// showing the page later doesn't have to load them all at once. The test drives the owner alone,
// without page updates or drawing, so each loaded file is the owner's doing.
TEST_F(PurchaseMenuWarmTest, WhileHiddenThePageLoadsOneOfItsPictureFilesAFrame) {
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    const std::vector<uint32_t> files = GUIUtils::GetFrameFiles(page);
    // The layout's back, button and picture frames and the commodity rows' template.
    ASSERT_GE(files.size(), 3u);
    // Asks just for files already in memory. The check for 0 below depends on this: if asking
    // loaded a file, the count would never be 0.
    const auto loaded = [&] {
        return std::count_if(files.begin(), files.end(),
                             [&](uint32_t file) { return frames->GetLoadedFile(file) != nullptr; });
    };
    // Drops whatever building the page has loaded, so counting starts from nothing.
    frames->DelFileAll();
    // On screen the page's own drawing loads what it shows; the owner leaves it alone.
    page->Show(false);
    owner->OnUpdate(0.05f);
    EXPECT_EQ(loaded(), 0);
    page->Hide(false);
    // After frame n exactly n files are loaded. This also shows that the list names no file twice,
    // since a repeated file would make the count jump by two.
    for (size_t frame = 1; frame <= files.size(); ++frame) {
        owner->OnUpdate(0.05f);
        EXPECT_EQ(loaded(), static_cast<std::ptrdiff_t>(frame)) << frame;
    }
    // One frame more than there are files: the owner must stop at the end of its list and leave
    // the count as it is.
    owner->OnUpdate(0.05f);
    EXPECT_EQ(loaded(), static_cast<std::ptrdiff_t>(files.size()));
}

// The start button posts 51. Without a match the back button posts 69 and 70, while the guide's
// event posts 70 alone. For match kinds 1 and 2 the back button posts just 44, and for kind 3
// nothing.
TEST_F(PurchaseMenuGUICompTest, StartAsksForTheRunAndBothWaysBackTurnThePageAway) {
    const struct {
        const char* button; // null: the hall guide's 10/372
        std::vector<int32_t> posts;
        uint32_t matchKind = 0;
    } cases[] = {{"StartButton", {51}},
                 {"ReturnButton", {69, 70}},
                 {nullptr, {70}},
                 // A match's preparation leads back to its match page (a state switch, 9/44).
                 {"ReturnButton", {44}, 1},
                 {"ReturnButton", {44}, 2},
                 {"ReturnButton", {}, 3}};
    for (const auto& c : cases) {
        auto& match = HalvornGame::ProfileManager::self->GetGameData().match;
        // The kind is set before the page is shown. The reward id 4 is a marker: it tells
        // afterwards whether turning back cleared the chosen arena or left it.
        match.matchKind = c.matchKind;
        match.rewardId = 4;
        // Each case starts from a hidden page, because the one before it has turned the page away.
        // A second is allowed for the hiding before the page is shown again.
        Send(owner, 10, 41);
        Frames(1.0f);
        ShowPage();
        if (c.button != nullptr) {
            Tap(page->RecChildByName(c.button));
        } else {
            Send(owner, 10, 372);
        }
        Frames(1.0f);
        EXPECT_EQ(MenuPosts(), c.posts)
            << (c.button != nullptr ? c.button : "372") << " kind " << c.matchKind;
        // Turning back consumes the match for kinds 1 and 2, so their kind becomes 0. Kind 3 stays
        // 3, and 0 was 0 already.
        EXPECT_EQ(match.matchKind, c.matchKind == 1 || c.matchKind == 2 ? 0u : c.matchKind);
        // Back to the world arena the chosen arena goes too: it is chosen again there.
        EXPECT_EQ(match.rewardId, c.matchKind == 2 ? 0u : 4u);
    }
    HalvornGame::ProfileManager::self->GetGameData().match.Reset();
}

// The pack panel is part of the page's own layout and starts hidden. Opening and closing it
// switches that one control; the page below stays visible and nothing is posted to the menu.
TEST_F(PurchaseMenuGUICompTest, ThePointPacksOpenOverThePageAndItsCloseButtonShutsThem) {
    ShowPage();
    ASSERT_NE(page->GetPointBuyPanel(), nullptr);
    NPGUIControl* packs = page->GetPointBuyPanel()->GetPanel();
    ASSERT_NE(packs, nullptr) << "the layout holds the panel";
    EXPECT_EQ(packs->GetName(), "Pan_JifenBuy");
    EXPECT_EQ(packs, page->RecChildByName("Pan_JifenBuy")) << "the panel is the layout's own, not a copy";
    EXPECT_NE(packs->RecChildByName("Btn_Buy1"), nullptr);
    EXPECT_FALSE(packs->GetVisible());
    page->ShowPointPacks();
    EXPECT_TRUE(packs->GetVisible());
    Tap(packs->RecChildByName("Btn_Hide"));
    EXPECT_FALSE(packs->GetVisible());
    EXPECT_TRUE(page->GetVisible());
    EXPECT_TRUE(MenuPosts().empty()) << "the page stays";
}

// The value of every 9/152 the GUI manager hands out, read through its pointer on delivery.
std::vector<int32_t>& ChallengeValues() {
    static std::vector<int32_t> values;
    return values;
}

// Copies the value while the event is being delivered, since the sender's data need not outlive
// the call. An event without data is logged as -999, which none of the cases uses as a mode.
class ChallengeProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9 && event->mId == PurchaseMenuGUIImpl::kEventChallengeShown) {
            ChallengeValues().push_back(event->mData != nullptr ? *static_cast<int32_t*>(event->mData) : -999);
        }
    }
    // A copy needs no state carried over, because the values are kept in ChallengeValues and not
    // in the probe.
    Zudad::Component* Clone() const override { return new ChallengeProbe(); }
};

// The event goes out when the match kind isn't 0 and the mode, read as a signed number, is at most
// 1. So mode 2 with kind 1 stays silent, 0xFFFFFFFF counts as -1 and is sent, and mode 0 with kind
// 0 is silent because there is no match.
TEST_F(PurchaseMenuGUICompTest, ShowingThePageAnnouncesAMatchWhoseModeIsAtMostOne) {
    auto* listener = new Zudad::Entity(9100, "challenge", nullptr);
    listener->AddComponent(new ChallengeProbe());
    // From here on the entity manager holds the listener, which is why the test doesn't delete it.
    Zudad::EntityManager::self->AddEntity(listener);
    HalvornGame::ChanllengeData& match = HalvornGame::ProfileManager::self->GetGameData().match;
    const struct {
        uint32_t mode;
        uint32_t kind;
        bool sent;
    } cases[] = {
        {0, 1, true},  {1, 2, true},  {2, 1, false}, {7, 2, false},
        {0xFFFFFFFFu, 2, true}, // read signed: -1
        {0, 0, false}, {1, 0, false}, {0, 5, true},
    };
    for (const auto& c : cases) {
        // The page is hidden before the match data changes, so that ShowPage is a real change from
        // hidden to shown and not a repeat on an open page.
        page->Hide(false);
        ChallengeValues().clear();
        match.mode = c.mode;
        match.matchKind = c.kind;
        ShowPage();
        // Comparing whole lists also catches an event that is sent twice: the expected list holds
        // one value or none.
        const std::vector<int32_t> expected =
            c.sent ? std::vector<int32_t>{static_cast<int32_t>(c.mode)} : std::vector<int32_t>{};
        EXPECT_EQ(ChallengeValues(), expected) << "mode " << c.mode << " kind " << c.kind;
    }
    match.Reset();
}

// Records the activation switches raised by its children, in order.
class ActivationSpy : public NPGUIPanel {
public:
    // The base handlers aren't called; the spy just notes which switch was raised and on which
    // control.
    void OnEventActivate(NPGUIEventArgs& args) override { raised.emplace_back("Activate", args.sender); }
    void OnEventDeactive(NPGUIEventArgs& args) override { raised.emplace_back("Deactive", args.sender); }
    std::vector<std::pair<std::string, NPGUIControl*>> raised;
};

// The second argument of SetLuckyCharm decides: with false nothing flashes and nothing is raised,
// with true the anchor is shown, flashes and hides itself at the end. The count is never written
// to a label.
TEST_F(PurchaseMenuGUICompTest, ABoughtCharmFlashesTheAnchorWhichHidesWhenItsAnimationEnds) {
    ShowPage();
    NPGUIControl* anchor = page->RecChildByName("Anchor_LuckyCharm");
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(anchor->GetParent(), nullptr);
    EXPECT_FALSE(anchor->GetVisible()) << "hidden while nothing was bought";
    // The spy stands between the anchor and its panel to see what is raised on the anchor.
    NPGUIControl* parent = anchor->GetParent();
    // Passing false takes the anchor out of its parent without destroying it; it must survive,
    // because it is hung under the spy just below.
    parent->DelChild(anchor, false);
    auto* spy = new ActivationSpy();
    parent->AddChild(spy);
    spy->AddChild(anchor);

    // One more than the charm word, 327940, so a label that printed the new value would differ
    // from one left over from the first show.
    page->SetLuckyCharm(static_cast<int32_t>(kCharmWord + 1), false);
    EXPECT_FALSE(anchor->GetVisible());
    EXPECT_TRUE(spy->raised.empty());
    ExpectNoLabelShows(std::to_string(kCharmWord + 1));

    page->SetLuckyCharm(6, true);
    EXPECT_TRUE(anchor->GetVisible());
    using Raised = std::vector<std::pair<std::string, NPGUIControl*>>;
    // The anchor is deactivated first and activated next. The order is part of the check: the
    // other way round would leave it switched off.
    EXPECT_EQ(spy->raised, (Raised{{"Deactive", anchor}, {"Activate", anchor}}));
    Frames(2.0f);
    EXPECT_FALSE(anchor->GetVisible()) << "the flash's end hides the anchor";

    // A second purchase flashes it again; the page's other animations leave it alone.
    page->SetLuckyCharm(7, true);
    EXPECT_TRUE(anchor->GetVisible());
    Frames(2.0f);
    EXPECT_FALSE(anchor->GetVisible());
    // Two purchases with two switches each make 4. The hiding at the end of a flash therefore
    // raises no switch of its own.
    EXPECT_EQ(spy->raised.size(), 4u);
}

// The totals panel has to follow the page both ways. After it has faded out with the page, the
// next show must make it visible again, or the player would return to a page without totals.
TEST_F(PurchaseMenuGUICompTest, TheTotalsFadeInWithThePageAndOutWhenItTurnsAway) {
    NPGUIControl* totals = page->RecChildByName("pan_Add");
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals->RecChildByName("lab_Score"), nullptr);
    ASSERT_NE(totals->RecChildByName("lab_money"), nullptr);
    ShowPage();
    EXPECT_TRUE(totals->GetVisible());
    // The guide's event turns the page away as the back button does, but with the single post 70.
    Send(owner, 10, 372);
    Frames(1.0f);
    EXPECT_FALSE(totals->GetVisible());
    EXPECT_EQ(MenuPosts(), std::vector<int32_t>{70});
    page->Hide(false);
    ShowPage();
    EXPECT_TRUE(totals->GetVisible()) << "the next show brings them back";
}

// With the setting "1" the shown page starts the run by itself, once, after a delay. Hiding the
// page during the delay cancels the start, and an empty setting switches the feature off.
TEST_F(PurchaseMenuGUICompTest, UnderAutoRunTheShownPagePressesStartOnce) {
    const struct {
        const char* setting;
        bool hideFirst;
        size_t runs;
    } cases[] = {{"1", false, 1}, {"1", true, 0}, {"", false, 0}};
    // Counts post 51, the one the start button sends, and ignores other posts.
    const auto runs = [] {
        size_t count = 0;
        for (int32_t id : MenuPosts()) {
            count += id == 51 ? 1 : 0;
        }
        return count;
    };
    for (const auto& c : cases) {
        // The 1 overwrites the value of the row before. The last row leaves the variable empty,
        // which is the off state, so tests that run later in this process don't start by
        // themselves.
        setenv("HALVORN_AUTO_RUN", c.setting, 1);
        Send(owner, 10, 41);
        Frames(1.0f);
        Send(owner, 10, 40);
        // The posts are cleared after the show event and not before it, so what remains comes from
        // the frames that follow. No start may come within 0.4 s, and one must have come after the
        // further 2 s.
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

// What the preparation page is asked and which sounds play, in order.
std::vector<std::string>& PurchaseCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// SetLuckyCharm alone also runs the real method before logging. The other overrides replace
// theirs, so the log shows what the owner asked for without lists or labels being refilled.
class PurchaseProbePage : public PurchaseMenuGUIImpl {
public:
    void SetLuckyCharm(int32_t count, bool animate) override {
        PurchaseMenuGUIImpl::SetLuckyCharm(count, animate);
        Log("charms " + std::to_string(count) + (animate ? " animated" : ""));
    }
    void RefreshCommodityList() override { Log("commodities"); }
    void RefreshItemsNum(uint32_t id) override { Log("items " + std::to_string(id)); }
    void RefreshPlayerInfo(bool animate) override { Log(animate ? "role animated" : "role"); }
    void RefreshMountInfo() override { Log("mount"); }
    void RefreshAdditionInfo() override { Log("bonuses"); }
    void RefreshTaskStatus() override { Log("tasks"); }
    void ReceiveTaskSuccess() override { Log("task taken"); }
    void ReceiveTaskFail() override { Log("task refused"); }
    void ShowGiftBoxContent(uint64_t id) override { Log("box content " + std::to_string(id)); }
    void HideGiftBoxContent() override { Log("box content hidden"); }
    void ReqPurchasePointSuccess(uint32_t id) override { Log("points " + std::to_string(id)); }
    void ReqPanelQuit() override { Log("quit"); }

private:
    static void Log(const std::string& call) { PurchaseCalls().push_back(call); }
};

// Writes to the same log as the probe page, so a test can check that a sound came after the
// refresh it belongs to.
class PurchaseSoundProbe : public HalvornGame::AudioComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        PurchaseCalls().push_back("sound " + std::to_string(event->mCategory) + "/" +
                                  std::to_string(event->mId));
    }
};

// The pages the main menu is asked to show.
class PurchasePageProbe : public Zudad::GUIComponent {
public:
    // Reads the requested page number while the event is delivered, as the data belongs to the
    // sender. Requests without data are left out of the log.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9 && event->mId == HalvornGame::EVENT_MENU_SHOW_PAGE &&
            event->mData != nullptr) {
            const auto* request = static_cast<const HalvornGame::MenuDirectShowData*>(event->mData);
            PurchaseCalls().push_back("show page " + std::to_string(request->page));
        }
    }
    Zudad::Component* Clone() const override { return new PurchasePageProbe(); }
};

// The heart flies from the top bar's point (or from one at the height of "pan_Anibreak") for a
// second of frame time, with frames that cross the second's end or not; it lands exactly on
// "pan_Anibreak", the arrival sound plays once, and the burst's end loads the run world once, or
// for a friend (1) or world (2) match opens the match start page (25) instead; a kind the game
// does not know is no match.
TEST_F(PurchaseMenuGUICompTest, TheHeartLandsOnTheBurstOnceAndItsEndLoadsTheRunOrTheMatchStart) {
    HalvornGame::AudioManager::Create();
    // The test owns and loads the sound entity itself, while the page listener goes to the entity
    // manager. That is why just this one must be released by hand at the end.
    auto sounds = std::make_unique<Zudad::Entity>(9001, "sounds", nullptr);
    sounds->AddComponent(new PurchaseSoundProbe());
    sounds->Load();
    auto* pages = new Zudad::Entity(9002, "pages", nullptr);
    pages->AddComponent(new PurchasePageProbe());
    Zudad::EntityManager::self->AddEntity(pages);
    NPGUIControl* burst = page->RecChildByName("pan_Anibreak");
    ASSERT_NE(burst, nullptr);
    // Taken once, before the cases: the burst stays in place, so its position is the goal of each
    // flight.
    const NPVector2 end = GUIUtils::GetAbsRenderRealPT(burst);
    // The heart's measured position lies half its width to the right of the point it is sent from,
    // so this offset is added to each expected start.
    const float halfHeart = heart->GetRenderRealSZ().x * 0.5f;
    // The 0.05 s frames give many points along the path, while 0.3 s frames never fall on exactly
    // one second and so test that the heart doesn't overshoot. Starting at the burst's own height
    // selects the straight move instead of the curve.
    const struct {
        NPVector2 from;
        float dt;
        uint32_t matchKind;
    } cases[] = {
        {NPVector2(880.0f, 24.0f), 0.05f, 0},
        {NPVector2(880.0f, 24.0f), 0.3f, 1},
        {NPVector2(100.0f, end.y), 0.05f, 2},
        {NPVector2(100.0f, end.y), 0.3f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.y) + " dt " + std::to_string(c.dt) + " kind " +
                     std::to_string(c.matchKind));
        // Resets the world loader, so a load seen later was requested by this case and not by the
        // one before.
        mGame->GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
        HalvornGame::ProfileManager::self->GetGameData().match.matchKind = c.matchKind;
        Send(owner, 10, 41);
        Frames(1.0f);
        NPVector2 point = c.from;
        // The same event is sent first to the hidden page and then to the shown one. A flight
        // begun while hidden would later load a world the player never asked for.
        Send(owner, 10, 54, &point);
        EXPECT_FALSE(page->IsHeartFlying()) << "a hidden page keeps no heart";
        ShowPage();
        PurchaseCalls().clear();
        Send(owner, 10, 54, &point);
        ASSERT_TRUE(page->IsHeartFlying());
        NPVector2 at = GUIUtils::GetAbsRenderRealPT(heart);
        EXPECT_FLOAT_EQ(at.x, c.from.x + halfHeart);
        EXPECT_FLOAT_EQ(at.y, c.from.y);
        // This local hides the fixture's member of the same name, which is the start button.
        const NPVector2 start(c.from.x + halfHeart, c.from.y);
        float flown = 0.0f;
        // The 3 s limit ends the loop if the heart never lands, so that a failure is reported
        // instead of hanging.
        while (page->IsHeartFlying() && flown < 3.0f) {
            owner->OnUpdate(c.dt);
            flown += c.dt;
            at = GUIUtils::GetAbsRenderRealPT(heart);
            if (page->IsHeartFlying()) {
                // Between its ends the heart stays on the straight line or the quarter ellipse.
                const NPVector2 expected = PurchaseMenuGUIImpl::HeartPathPoint(start, end, flown - c.dt);
                EXPECT_NEAR(at.x, expected.x, 0.5f);
                EXPECT_NEAR(at.y, expected.y, 0.5f);
                EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
            }
        }
        EXPECT_FALSE(page->IsHeartFlying());
        EXPECT_NEAR(at.x, end.x, 0.5f);
        EXPECT_NEAR(at.y, end.y, 0.5f);
        // Landing makes the burst visible and plays the sound but requests nothing yet; the load
        // or the match page follows when the burst is over.
        EXPECT_TRUE(burst->GetVisible());
        EXPECT_EQ(std::count(PurchaseCalls().begin(), PurchaseCalls().end(), "sound 10/55"), 1);
        EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE) << "the run waits for the burst";
        Frames(1.0f);
        EXPECT_FALSE(burst->GetVisible());
        const bool match = c.matchKind == 1 || c.matchKind == 2;
        EXPECT_EQ(Requested(), match ? HalvornGame::LOAD_NONE : HalvornGame::LOAD_GAME);
        EXPECT_EQ(std::count(PurchaseCalls().begin(), PurchaseCalls().end(), "show page 25"), match ? 1 : 0);
        // Counted a second time, after the burst, to show that its end doesn't play the arrival
        // sound again.
        EXPECT_EQ(std::count(PurchaseCalls().begin(), PurchaseCalls().end(), "sound 10/55"), 1);
    }
    HalvornGame::ProfileManager::self->GetGameData().match.matchKind = 0;
    // The sound entity is released before the audio manager, because it was loaded while that
    // manager existed and must not outlive it.
    sounds.reset();
    HalvornGame::AudioManager::DestroyInstance();
}

// At t = 0.5, u = 1 - 0.25 = 0.75, so x covers sqrt(1 - 0.25 * 0.25) = 0.968246 of its way and y
// covers 0.75. Times past 1 must be held at the end: for t = 1.7 the bare formula gives u = 0.51,
// which would pull the heart back from its goal. Upward, y runs from 100 down to 25.
TEST(PurchaseMenuHeartPathTest, TheHeartEasesAlongAQuarterEllipseOrAStraightLine) {
    const struct {
        NPVector2 start, end;
        float t;
        NPVector2 expected;
    } cases[] = {
        // u = 2t - t^2; x covers sqrt(1 - (1 - u)^2) of its way, y covers u.
        {{0, 0}, {100, 100}, 0.0f, {0, 0}},
        {{0, 0}, {100, 100}, 0.5f, {96.8246f, 75.0f}},
        {{0, 0}, {100, 100}, 1.0f, {100, 100}},
        {{0, 0}, {100, 100}, 1.7f, {100, 100}},
        {{0, 50}, {100, 50}, 0.5f, {96.8246f, 50.0f}}, // one height: a straight move
        {{0, 100}, {100, 0}, 0.5f, {96.8246f, 25.0f}}, // upward: the same curve, never mirrored
        {{10, 10}, {10, 10}, 0.5f, {10, 10}},
    };
    for (const auto& c : cases) {
        const NPVector2 at = PurchaseMenuGUIImpl::HeartPathPoint(c.start, c.end, c.t);
        EXPECT_NEAR(at.x, c.expected.x, 0.01f) << c.t;
        EXPECT_NEAR(at.y, c.expected.y, 0.01f) << c.t;
    }
}

// The server time the shop tests run at (seconds).
int64_t gPurchaseNow = 1000;

// A plain function, so its address can be given to the socket service as the clock. It reads the
// global at each call, so a test moves the server time by assigning gPurchaseNow.
int64_t PurchaseClock() {
    return gPurchaseNow;
}

// The shop's items, sales and gift boxes as a test sets them, the toasts and boxes the player
// sees, at a server time of 1000 s.
class PurchaseShopTest : public menupagestest::MenuPagesFixture {
protected:
    // The clock is installed before any activity or page exists, so nothing compares a start or
    // end time with the real time. The activity message starts with a count of 0 and is filled by
    // the helpers below until Publish hands it over.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<HalvornGame::PopupGUI>::Create();
        HalvornGame::NPCSSocketService::Create();
        HalvornGame::NPCSSocketService::self->SetLocalClock(&PurchaseClock);
        shop = HalvornGame::ConfigCenter::self->GetShopModel();
        ASSERT_NE(shop, nullptr);
        notify = std::make_unique<PkgCS::CSActivityNtf>();
        notify->construct();
        notify->count = 0;
    }
    // Takes down what SetUp created in reverse order, before the base fixture removes the
    // configuration and profile underneath.
    void TearDown() override {
        HalvornGame::NPCSSocketService::DestroyInstance();
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // value1 is the coin price and value2 the crystal price; 0 means no price in that currency.
    // snprintf cuts a name that is too long and always terminates it.
    void Item(uint32_t id, const char* name, uint32_t coins, uint32_t crystals) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        std::snprintf(item.text1, sizeof(item.text1), "%s", name);
        item.value1 = coins;
        item.value2 = crystals;
        shop->InsertItem(item);
    }
    // Takes the next slot of the message and makes it run from 0 s to 5000 s, so it is active at
    // 1000 and 4000 but over at 6000. The activity ids count from 701. The returned reference
    // points into the message, so fill it in before Publish, after which the slots are used again.
    PkgCS::ActivityData& Activity(int32_t type) {
        PkgCS::CSActivityData& data = notify->activities[notify->count++];
        data.value1 = 700 + static_cast<uint64_t>(notify->count);
        data.value2 = 0;
        data.value3 = 5000;
        data.data.type = type;
        return data.data;
    }
    // The percentage is the part still to be paid, not the part taken off: a 15-coin item in a 90
    // sale costs 13.5.
    void Sale(uint32_t id, uint32_t percent) {
        PkgCS::ShopItemDiscount& sale =
            Activity(HalvornGame::ShopModel::kActivitySale).activity.mShopItemDiscount;
        sale.count = 1;
        sale.items[0] = {id, percent};
    }
    // A gift box with its contents {item id, count}.
    void Box(uint32_t id, const char* name, uint32_t coins, uint32_t crystals,
             const std::vector<uint32_t>& contents = {}) {
        // The box's id is in value1 and its prices are in value3 and value4, unlike an ordinary
        // item, which has them in value1 and value2. Each content is entered with a count of 1.
        PkgCS::ShopPackInfo& box = Activity(HalvornGame::ShopModel::kActivityGiftBox).activity.mShopPackInfo;
        box.value1 = id;
        box.value3 = coins;
        box.value4 = crystals;
        std::snprintf(box.text1, sizeof(box.text1), "%s", name);
        box.count = static_cast<int32_t>(contents.size());
        for (size_t i = 0; i < contents.size(); ++i) {
            box.items[i] = {contents[i], 1};
        }
    }
    // From 0 s, box 10001 runs until 3000 s, box 10002 until 5000 s.
    void PublishShortAndLongBoxes() {
        Box(10001, "Short box", 30, 0);
        // Activity has already raised the count, so the box just added is at count - 1. Its end is
        // moved from 5000 to 3000, which lets the two boxes end at different times.
        notify->activities[notify->count - 1].value3 = 3000;
        Box(10002, "Long box", 0, 5);
        Publish();
    }
    // The activities added so far reach the shop.
    void Publish() {
        // The count goes back to 0 afterwards, so a later Publish holds just the activities added
        // since.
        shop->CreateActivity(notify.get());
        notify->count = 0;
    }
    // Returns a copy, so a list kept by a test doesn't change when new toasts arrive; call it
    // again to see them.
    static std::vector<std::string> Tips() { return HalvornGame::PopupGUI::self->GetShownTips(); }
    // The page shown by a new owner: its commodity list, null when it has none.
    NPGUIListBoxCol* ShownCommodityList() {
        // The list belongs to the page of the adopted owner, so the pointer is good just as long
        // as that owner. A missing page or list gives null, which callers check.
        PurchaseMenuGUIComp* owner = Adopt(new PurchaseMenuGUIComp());
        auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
        if (page == nullptr) {
            return nullptr;
        }
        Send(owner, 10, 40);
        return NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("ItemListBox"));
    }
    // The list's row in use whose user text is id, or null.
    static NPGUIListBoxAdvItem* Row(NPGUIListBoxCol* list, const std::string& id) {
        // The pool also holds rows that aren't in use, and those must not be taken for a shown
        // item even if their text matches. Hence the test for free rows comes first.
        for (NPGUIListBoxAdvItem* item : list->GetItemPool()) {
            if (!item->IsFree() && item->GetUserText() == id) {
                return item;
            }
        }
        return nullptr;
    }

    HalvornGame::ShopModel* shop = nullptr;
    std::unique_ptr<PkgCS::CSActivityNtf> notify;
};

// A toast needs a known item; an unknown id shows none. A price in coins is preferred when both
// are set, a sale changes the price (15 * 90 / 100 = 13.5), and a free item leaves the price
// blank. The last id has 10001 in its low 32 bits, so a box id cut to 32 bits would wrongly find
// the big box.
TEST_F(PurchaseShopTest, TheToastNamesThePricePaidAndTheThing) {
    Item(3002, "Shell", 15, 0);
    Item(3003, "Magnet", 0, 20);
    Item(3004, "Free gift", 0, 0);
    Item(3005, "Rush", 40, 2); // coins win
    Sale(3002, 90);
    Box(10001, "Big box", 30, 0);
    Box(10002, "Gem box", 0, 5);
    Publish();
    const struct {
        uint64_t id;
        bool box;
        const char* toast; // null: none
    } cases[] = {
        {3002, false, "Bought for 13.5 coins: Shell"},
        {3003, false, "Bought for 20 crystals: Magnet"},
        {3004, false, "Bought for : Free gift"},
        {3005, false, "Bought for 40 coins: Rush"},
        {3999, false, nullptr},
        {10001, true, "Bought for 30 coins: Big box"},
        {10002, true, "Bought for 5 crystals: Gem box"},
        {10003, true, nullptr},
        {0x100000000ull + 10001, true, nullptr},
    };
    for (const auto& c : cases) {
        // Counting toasts before each call lets the unknown ids prove that nothing was added,
        // while known ids must add exactly one.
        const size_t before = Tips().size();
        if (c.box) {
            PurchaseMenuGUIComp::ShowGiftBoxTipMsg(c.id);
        } else {
            PurchaseMenuGUIComp::ShowTipMsg(static_cast<uint32_t>(c.id));
        }
        if (c.toast == nullptr) {
            EXPECT_EQ(Tips().size(), before) << c.id;
        } else {
            ASSERT_EQ(Tips().size(), before + 1) << c.id;
            EXPECT_EQ(Tips().back(), c.toast) << c.id;
        }
    }
}

// Both names are 63 characters long. The second ends in "%n", which printf-style formatting would
// treat as a command to store a number, so the name must be passed as text and never as the
// format. Neither item has a price, hence the blank before the colon.
TEST_F(PurchaseShopTest, ANameFillingItsFieldIsShownAsItStands) {
    Item(3002, std::string(63, 'n').c_str(), 0, 0);
    Item(3003, (std::string(61, 'n') + "%n").c_str(), 0, 0);
    PurchaseMenuGUIComp::ShowTipMsg(3002);
    PurchaseMenuGUIComp::ShowTipMsg(3003);
    ASSERT_EQ(Tips().size(), 2u);
    EXPECT_EQ(Tips()[0], "Bought for : " + std::string(63, 'n'));
    EXPECT_EQ(Tips()[1], "Bought for : " + std::string(61, 'n') + "%n") << "a name is never a format";
}

// The owner on a page that reports what it is asked, with the shop's boxes and items, the sounds
// and the message boxes the player sees.
class PurchaseReplyTest : public PurchaseShopTest {
protected:
    // The probe's builder is registered before the owner is created, so that the owner picks it
    // up. The profile's charm value 6 is the number that later appears in "charms 6 animated". The
    // shop is filled before the page is shown, and the log is cleared at the end because showing
    // the page already causes calls.
    void SetUp() override {
        PurchaseShopTest::SetUp();
        HalvornGame::AudioManager::Create();
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(
            PurchaseMenuGUIComp::kPanelType, &pagereplytest::BuildProbePage<PurchaseProbePage>));
        mSounds = std::make_unique<Zudad::Entity>(9001, "sounds", nullptr);
        mSounds->AddComponent(new PurchaseSoundProbe());
        mSounds->Load();
        HalvornGame::ProfileManager::self->GetPlayerData().SetLuckyCharm(6);
        Item(150, "Role level", 100, 0);
        Item(405, "Mount level", 100, 0);
        Item(3001, "Shield", 10, 0);
        Item(3005, "Rush", 10, 0);
        Item(3006, "Lucky charm", 0, 3);
        Item(5301, "1;86400;100", 0, 6);
        Item(9001, "Exchange", 0, 0);
        // The middle content, 9999, stands for coins and not for a prop, so opening this box must
        // refresh 3001 and 3003 and skip it.
        Box(10001, "Coin box", 30, 0, {3001, 9999, 3003});
        Box(10002, "Gem box", 0, 5, {3002});
        Publish();
        owner = Adopt(new PurchaseMenuGUIComp());
        ASSERT_NE(dynamic_cast<PurchaseProbePage*>(owner->GetPage()), nullptr);
        Send(owner, 10, 40);
        PurchaseCalls().clear();
    }
    // Releases the sound entity and withdraws the probe's builder before the base class takes down
    // the shop, so later tests build the ordinary page again.
    void TearDown() override {
        mSounds.reset();
        HalvornGame::PanelCenter::UnregisterPanel(PurchaseMenuGUIComp::kPanelType);
        HalvornGame::AudioManager::DestroyInstance();
        PurchaseShopTest::TearDown();
    }
    // The reply to a purchase; what the page, the speakers, the toasts and the boxes did.
    std::vector<std::string> Reply(int32_t result, uint32_t id) {
        // The log is cleared, and the toasts and boxes are counted, before the reply is sent. Page
        // calls and sounds come first in the result in their true order, and the new toasts are
        // added behind them; their place relative to the calls isn't recorded.
        PurchaseCalls().clear();
        const size_t tips = Tips().size();
        const size_t boxes = Messages().size();
        HalvornGame::NetEventData reply = pagereplytest::ItemReply(result, id);
        Send(owner, 10, 221, &reply);
        std::vector<std::string> seen = PurchaseCalls();
        for (size_t i = tips; i < Tips().size(); ++i) {
            seen.push_back("tip " + Tips()[i]);
        }
        return pagereplytest::WithBoxes(seen, boxes);
    }
    static const std::vector<HalvornGame::MessageInfo>& Messages() {
        return HalvornGame::PopupGUI::self->GetShownMessages();
    }
    static std::string Text(const char* key) { return HalvornGame::StrUtils::GetLocalizetionString(key); }

    PurchaseMenuGUIComp* owner = nullptr;
    std::unique_ptr<Zudad::Entity> mSounds;
};

// The id decides what is refreshed: 150 the role, 405 the mount, both with the bonuses; a prop
// just its own count. The charm 3006 also updates the charm display. A points pack is passed to
// the page without sound or toast from the owner. A box closes its panel and refreshes the props
// in it. 400, 2000 and an unknown box do nothing.
TEST_F(PurchaseReplyTest, ASuccessfulPurchaseRefreshesWhatWasBoughtAndPlaysItsSound) {
    using V = std::vector<std::string>;
    const struct {
        uint32_t id;
        V seen;
    } cases[] = {
        {150, {"role animated", "bonuses", "sound 10/172", "tip Bought for 100 coins: Role level"}},
        {405, {"mount", "bonuses", "sound 10/172", "tip Bought for 100 coins: Mount level"}},
        {400, {}},
        {2000, {}},
        {3001, {"items 3001", "sound 10/34", "tip Bought for 10 coins: Shield"}},
        {3005, {"items 3005", "sound 10/34", "tip Bought for 10 coins: Rush"}},
        {3006, {"items 3006", "charms 6 animated", "sound 10/331", "tip Bought for 3 crystals: Lucky charm"}},
        {5301, {"points 5301"}},
        {9001, {"items 9001", "sound 10/34", "tip Bought for : Exchange"}},
        {10001,
         {"box content hidden", "items 3001", "items 3003", "sound 10/34",
          "tip Bought for 30 coins: Coin box"}},
        {10002, {"box content hidden", "items 3002", "sound 10/34", "tip Bought for 5 crystals: Gem box"}},
        {10003, {}}, // a box the shop does not know
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reply(0, c.id), c.seen) << c.id;
    }
}

// An expired offer (-11) is reported for each item in the table, and for a box its panel closes
// too. For 3005, 4000 and 9001 the other refusals stay quiet. With boxes, the currency named on a
// shortage follows the price: coins for 10001, crystals for 10002.
TEST_F(PurchaseReplyTest, ARefusalShowsItsReasonUnlessTheItemKeepsQuiet) {
    const std::string expired = "box " + Text("TEXT_Activity_Buy_Expired") + " #0";
    const std::string token = "box " + Text("TEXT_PayToken_Expire") + " #0";
    const std::string stock = "box " + Text("TEXT_Reach_Stock_Limit") + " #0";
    const std::string crystals = "box Not enough " + Text("TEXT_Crystal") + ". #0";
    const std::string coins = "box Not enough " + Text("TEXT_Coin") + ". #1";
    const std::string network = "box " + HalvornGame::PopupGUI::GetErrorDesc(7) + " #0";
    // If a text were missing, the expected and the shown box would both be blank and would still
    // match. These two checks rule that out.
    ASSERT_FALSE(Text("TEXT_Activity_Buy_Expired").empty());
    ASSERT_FALSE(Text("TEXT_Reach_Stock_Limit").empty());
    using V = std::vector<std::string>;
    const V quiet;
    const struct {
        uint32_t id;
        V expired, token, stock, notEnough, other; // results -11, -10, -9, -5, 7
    } cases[] = {
        {150, {expired}, {token}, {stock}, {coins}, {network}},
        {405, {expired}, {token}, {stock}, {coins}, {network}},
        {3001, {expired}, {token}, {stock}, {coins}, {network}},
        {3005, {expired}, quiet, quiet, quiet, quiet},
        {3006, {expired}, {token}, {stock}, {coins}, {network}},
        {4000, {expired}, quiet, quiet, quiet, quiet},
        {5301, {expired}, {token}, {stock}, {crystals}, {network}},
        {9001, {expired}, quiet, quiet, quiet, quiet},
        {10001, {expired, "box content hidden"}, {token}, {stock}, {coins}, {network}},
        {10002, {expired, "box content hidden"}, {token}, {stock}, {crystals}, {network}},
    };
    for (const auto& c : cases) {
        // The first element is written as std::pair, which fixes the type of the list; the braced
        // ones after it are converted to that type.
        for (const auto& [result, seen] :
             {std::pair{-11, c.expired}, {-10, c.token}, {-9, c.stock}, {-5, c.notEnough}, {7, c.other}}) {
            V got = Reply(result, c.id);
            // Both sides are sorted, so the test doesn't fix whether the box opens before or after
            // the panel closes.
            std::sort(got.begin(), got.end());
            V want = seen;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << c.id << " " << result;
        }
    }
}

// The bonuses (315 to 317) and the purchase reply are handled just while the page is shown; the
// other logged events reach it hidden as well. The events go out under category 9 here, where the
// replies above use 10.
TEST_F(PurchaseReplyTest, ThePageAnswersItsEventsSomeOnlyWhileShown) {
    NPVector2 counter(10.0f, 10.0f);
    uint64_t box = 10001;
    HalvornGame::NetEventData taken;
    HalvornGame::NetEventData refused;
    refused.result = 3;
    // The payloads are locals that outlive both passes. A record left at its defaults counts as a
    // success, so just the refused one sets a result.
    uint32_t item = 3001;
    HalvornGame::NetEventData bought;
    bought.data = &item;
    const struct {
        int32_t id;
        void* payload;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {153, nullptr, {"commodities"}, {"commodities"}},
        {381, nullptr, {"commodities"}, {"commodities"}},
        {221, &bought, {"items 3001", "sound 10/34"}, {}},
        {311, &taken, {"task taken"}, {"task taken"}},
        {311, &refused, {"task refused"}, {"task refused"}},
        {312, nullptr, {"tasks"}, {"tasks"}},
        {315, nullptr, {"bonuses"}, {}},
        {316, nullptr, {"bonuses"}, {}},
        {317, nullptr, {"bonuses"}, {}},
        {372, nullptr, {"quit"}, {"quit"}},
        {380, &box, {"box content 10001"}, {"box content 10001"}},
        {54, &counter, {}, {}},
    };
    for (bool visible : {true, false}) {
        // Sets the flag directly, since the show event would make calls of its own. No frames are
        // run in this test, so a heart started by event 54 never lands and adds no sound to the
        // log.
        owner->GetPage()->SetVisibleDirectly(visible);
        for (const auto& c : cases) {
            PurchaseCalls().clear();
            Send(owner, 9, c.id, c.payload);
            EXPECT_EQ(PurchaseCalls(), visible ? c.shown : c.hidden) << c.id << " visible " << visible;
        }
    }
}

} // namespace

} // namespace PurchaseMenuGUICompTestCases

namespace PurchaseMenuGUICompTestCases {

namespace {

using HalvornGame::LocalSaveHelper;

// The guide the preparation page opens when it has turned in: by the local options and the wings.
TEST_F(PurchaseMenuGUICompTest, TheDueGuideOpensOnceAndOnlyTheHeartGuideBlocksThePage) {
    // The check returns true just for the heart guide, which needs the pending flag and no wings
    // left. In that case neither other guide is marked. Otherwise 2 plays are too few for any
    // guide, 3 are enough for the props' guide, and at 15 the level-up guide has been marked too,
    // unless a level was already bought.
    const struct {
        bool heartGuidePending;
        uint32_t wings;
        uint32_t plays;
        bool levelUpDone;
        // What two checks in a row return, and the level-up and purchase guide flags after them.
        bool first, second, levelUpShown, purchaseShown;
    } cases[] = {
        // The play counter only grows: the rows go up.
        {false, 0, 2, false, false, false, false, false}, {false, 0, 3, false, false, false, false, true},
        {false, 0, 15, false, false, false, true, true}, // the level-up guide, then the props'
        {false, 0, 15, true, false, false, false, true}, // a level bought: only the props'
        {true, 0, 20, false, true, true, false, false},  // the heart guide waits for the player
        {true, 3, 20, false, false, false, true, true},  // wings left: no heart guide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.plays) + " plays, " + std::to_string(c.wings) + " wings");
        LocalSaveHelper* save = LocalSaveHelper::self;
        save->SetTutorialDone(true);
        // The options outlive a row, so the pending flag and all four guide flags are set again
        // each time. The bought flag is cleared with the others first and then gets the row's
        // value, so the line that sets it must stay after the loop.
        save->SetHallGuidePending(c.heartGuidePending);
        for (auto flag : {LocalSaveHelper::GUIDE_LEVEL_UP_SHOWN, LocalSaveHelper::GUIDE_UPGRADE_BOUGHT,
                          LocalSaveHelper::GUIDE_PURCHASE_BLOCKED, LocalSaveHelper::GUIDE_ITEM_BOUGHT}) {
            save->SetGuideFlag(flag, false);
        }
        save->SetGuideFlag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT, c.levelUpDone);
        // The counter is raised one play at a time until it reaches the row's number. If a row
        // asked for fewer plays than the one before, the loop would do nothing and the assertion
        // after it would fail.
        while (save->GetPlayCount() < c.plays) {
            save->AddPlayCount();
        }
        ASSERT_EQ(save->GetPlayCount(), c.plays);
        HalvornGame::ProfileManager::self->GetPlayerData().UpdateSwing(c.wings);
        // Two checks in a row, because each may open another guide and because the heart guide
        // must keep blocking while it is pending. The flags are read after both.
        EXPECT_EQ(PurchaseMenuGUIImpl::CheckForGuide(), c.first);
        EXPECT_EQ(PurchaseMenuGUIImpl::CheckForGuide(), c.second);
        EXPECT_EQ(save->GetGuideFlag(LocalSaveHelper::GUIDE_LEVEL_UP_SHOWN), c.levelUpShown);
        EXPECT_EQ(save->GetGuideFlag(LocalSaveHelper::GUIDE_PURCHASE_BLOCKED), c.purchaseShown);
    }
}

} // namespace

} // namespace PurchaseMenuGUICompTestCases

namespace PurchaseMenuGUICompTestCases {

namespace {

// The percentage is what remains to be paid, so 80 shows "-20%" and 150 becomes 150 * 80 / 100 =
// 120. Fractions are kept: 15 at 90 is 13.5 and 1 at 99 is 0.99. The product 4000000000 * 80
// doesn't fit in 32 bits, so it has to be computed in a wider type; its result is printed in
// exponent form.
TEST(PurchaseCommodityItemTest, DiscountsShowWhatTheyTakeOffAndPricesInHundredths) {
    const struct {
        uint32_t percent;
        uint32_t price;
        const char* figure;
        const char* discounted;
    } cases[] = {
        {80, 150, "-20%", "120"}, {85, 150, "-15%", "127.5"},
        {90, 15, "-10%", "13.5"}, {5, 1000, "-95%", "50"},
        {99, 1, "-1%", "0.99"},   {80, 4000000000u, "-20%", "3.2e+09"}, // no 32-bit wrap of percent x price
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HalvornGame::PurchaseCommodityItem::DiscountText(c.percent), c.figure) << c.percent;
        EXPECT_EQ(HalvornGame::PurchaseCommodityItem::DiscountedPrice(c.percent, c.price), c.discounted)
            << c.percent << " of " << c.price;
    }
}

// Gift boxes that start or end between refreshes come and go at the front of the list, before
// the nine props.
// A box of five items shows its first four (the coins, 9999, with icon 4), its text and price;
// the close button shuts the panel; a box whose record is gone is not bought and closes it.
TEST_F(PurchaseShopTest, TheGiftBoxPanelShowsAtMostFourItemsAndClosesOnItsButton) {
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    // Five contents are given although the panel has four slots, so the last one, 3004, must be
    // left out instead of running past the slots.
    Box(10001, "Starter box", 0, 7, {3001, 9999, 3003, 3002, 3004});
    Publish();
    Send(owner, 10, 40);
    Advance(1.0f, page);
    uint64_t id = 10001;
    Send(owner, 10, 380, &id);
    NPGUIControl* panel = page->RecChildByName("pnl_Giftbag");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetVisible());
    // The window carries the id of the box it shows as its user text, in decimal.
    EXPECT_EQ(page->RecChildByName("PW_Main")->GetUserText(), "10001");
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(page->RecChildByName("title"))->GetTextA(), "Starter box");
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(page->RecChildByName("LB_CostVal"))->GetTextA(), "7");
    // The icons follow the contents in the order given: 3001 has icon 0, 9999 icon 4, 3003 icon 2
    // and 3002 icon 1. The mixed order shows that the icon depends on the id and not on the slot.
    const uint32_t icons[] = {0, 4, 2, 1};
    for (int i = 0; i < 4; ++i) {
        NPGUIControl* slot = panel->RecChildByName("Item" + std::to_string(i + 1));
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->GetVisible()) << i;
        auto* icon = NPDynamicCast<NPGUIPictureCondition>(slot->RecChildByName("piccon_Itemicon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetIndex(), icons[i]) << i;
        EXPECT_EQ(NPDynamicCast<NPGUILabel>(slot->RecChildByName("LB_num"))->GetTextA(), "1");
    }
    Tap(page->RecChildByName("Btn_Close"));
    Advance(1.0f, page);
    EXPECT_FALSE(panel->GetVisible());
    // The request returns 1 when it was made and 0 when the shop has no such box. The largest
    // 64-bit id is tried as well, to show that an id beyond any real box is refused like an
    // unknown one.
    EXPECT_EQ(page->ReqPurchaseGiftBox(10009), 0);
    EXPECT_EQ(page->ReqPurchaseGiftBox(10001), 1);
    EXPECT_EQ(page->ReqPurchaseGiftBox(UINT64_MAX), 0);
}

// The row count is the number of running boxes plus 9. The shop keeps boxes that have ended and
// judges them by the clock at each refresh, so setting the time back from 6000 to 2000 brings both
// rows back.
TEST_F(PurchaseShopTest, TheListHoldsTheRunningBoxesThenNineProps) {
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Send(owner, 10, 40);
    // Checked before any box is published, which gives the count of props alone.
    EXPECT_EQ(page->GetCommodityRows(), 9u) << "no box runs";
    PublishShortAndLongBoxes();
    const struct {
        int64_t now;
        size_t boxes;
        uint32_t rows;
    } cases[] = {{1000, 2, 11}, {4000, 1, 10}, {6000, 0, 9}, {2000, 2, 11}};
    for (const auto& c : cases) {
        gPurchaseNow = c.now;
        // Changing the clock does nothing by itself; event 153 makes the page rebuild its list for
        // the new time.
        Send(owner, 10, 153);
        EXPECT_EQ(page->GetGiftBoxCount(), c.boxes) << c.now;
        EXPECT_EQ(page->GetCommodityRows(), c.rows) << c.now;
    }
    // The clock is a global and outlives the fixture, so it has to be put back to 1000 for the
    // tests that follow.
    gPurchaseNow = 1000;
}

// The rows the list shows for its first count indexes: a gift-box row as "box <id>", a prop row as
// its item id, "" for an index no row shows.
std::vector<std::string> PurchaseFrontRows(PurchaseMenuGUIImpl* page, uint32_t count) {
    std::vector<std::string> rows(count);
    auto* list = NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("ItemListBox"));
    if (list == nullptr) {
        return rows;
    }
    for (NPGUIListBoxAdvItem* item : list->GetItemPool()) {
        // The pool isn't taken to be in display order, so each row is stored under its own index.
        // Free rows and indexes outside the requested range are passed over; the range check also
        // keeps the write inside the vector.
        auto* row = NPDynamicCast<HalvornGame::PurchaseCommodityItem>(item);
        if (row != nullptr && !row->IsFree() && row->GetIndex() < count) {
            rows[row->GetIndex()] = (row->IsGiftBoxRow() ? "box " : "") + row->GetUserText();
        }
    }
    return rows;
}

// Boxes that start are inserted before the props and boxes that end are removed from the front: the
// rows that stay keep their order. A prop's refreshed count replays the refresh flash over its icon.
// The toast of a bought prop names it in the words its row showed: the description the row carries,
// the name only for a prop without one; a points pack by its description, never by the contents its
// name field holds; a role's level by its name, as the selection pages show it.
TEST_F(PurchaseShopTest, TheToastNamesABoughtPropAsItsRowDoes) {
    // The three rows cover a description that wins over the name, an empty one that falls back to
    // the name, and a points pack, whose name field holds figures that must not reach the player.
    const struct {
        uint32_t id;
        const char* name;
        const char* description;
        const char* named; // what the row and the toast call the item
    } cases[] = {
        {3001, "Head Start", "Fly over the first stretch", "Fly over the first stretch"},
        {3002, "Shell", "", "Shell"},
        {5301, "1;86400;100", "Day pack", "Day pack"},
    };
    uint32_t order = 0;
    for (const auto& c : cases) {
        PkgCS::ItemInfo item{};
        item.itemId = c.id;
        std::snprintf(item.text1, sizeof(item.text1), "%s", c.name);
        std::snprintf(item.text2, sizeof(item.text2), "%s", c.description);
        item.value1 = 10;
        // Each item gets the next order number, so the list shows them as they stand in the table.
        item.value3 = ++order; // display order
        shop->InsertItem(item);
    }
    Item(150, "Role level", 100, 0);
    // The order is worked out again after the last insertion and before the page is created, so
    // the list is built from the new items.
    shop->RefreshCommodityDefaultOrder();
    NPGUIListBoxCol* list = ShownCommodityList();
    ASSERT_NE(list, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const NPGUIListBoxAdvItem* row = Row(list, std::to_string(c.id));
        ASSERT_NE(row, nullptr);
        const auto* words = NPDynamicCast<NPGUILabel>(row->RecChildByName("lab_toolInfo"));
        ASSERT_NE(words, nullptr);
        // The same string is expected in the row and in the toast, so the two can't drift apart
        // unnoticed.
        EXPECT_EQ(words->GetTextA(), c.named);
        PurchaseMenuGUIComp::ShowTipMsg(c.id);
        ASSERT_FALSE(Tips().empty());
        EXPECT_EQ(Tips().back(), std::string("Bought for 10 coins: ") + c.named);
    }
    PurchaseMenuGUIComp::ShowTipMsg(150);
    EXPECT_EQ(Tips().back(), "Bought for 100 coins: Role level");
}

TEST_F(PurchaseShopTest, BoxesComeAndGoAtTheFrontAndARefreshedPropFlashes) {
    // Nine props fill the fixed part of the list, ids 3001 to 3009 in that order. Any other id at
    // the front can therefore just be a box.
    for (uint32_t i = 0; i < 9; ++i) {
        PkgCS::ItemInfo item{};
        item.itemId = 3001 + i;
        std::snprintf(item.text1, sizeof(item.text1), "Prop %u", i + 1);
        item.value1 = 10;
        item.value3 = i + 1; // display order
        shop->InsertItem(item);
    }
    shop->RefreshCommodityDefaultOrder();
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Send(owner, 10, 40);
    EXPECT_EQ(PurchaseFrontRows(page, 3), (std::vector<std::string>{"3001", "3002", "3003"})) << "no box";
    PublishShortAndLongBoxes();
    const struct {
        int64_t now;
        std::vector<std::string> front;
    } cases[] = {
        {1000, {"box 10001", "box 10002", "3001"}}, // both started
        {4000, {"box 10002", "3001", "3002"}},      // the short one ended
        {6000, {"3001", "3002", "3003"}},           // both ended
        {2000, {"box 10001", "box 10002", "3001"}}, // both again
    };
    for (const auto& c : cases) {
        gPurchaseNow = c.now;
        Send(owner, 10, 153);
        // A short advance after the refresh gives the list time to place its rows before they are
        // read.
        Advance(0.1f, page);
        EXPECT_EQ(PurchaseFrontRows(page, 3), c.front) << c.now;
    }
    gPurchaseNow = 1000;

    auto* list = NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("ItemListBox"));
    ASSERT_NE(list, nullptr);
    NPGUIControl* flash = nullptr;
    for (NPGUIListBoxAdvItem* item : list->GetItemPool()) {
        // The row is looked up by its text and not by its position, since two boxes came and went
        // and the pool may have reused rows.
        if (!item->IsFree() && item->GetUserText() == "3001") {
            flash = item->RecChildByName("pic_toolBG");
        }
    }
    ASSERT_NE(flash, nullptr);
    // The test reads just the front animation below, so it first makes sure that there is exactly
    // one.
    ASSERT_EQ(flash->GetFireAnimList().size(), 1u);
    // Item 0 is tried first, while the flash is still hidden. After the real refresh the flash
    // would be visible anyway, and this check would prove nothing.
    page->RefreshItemsNum(0);
    EXPECT_FALSE(flash->GetVisible()) << "item 0 refreshes nothing";
    page->RefreshItemsNum(3001);
    EXPECT_TRUE(flash->GetVisible());
    EXPECT_TRUE(flash->GetFireAnimList().front()->mPlaying) << "the refresh flash plays";
}

// A points pack's row shows the pack's own picture and the points frame instead of a prop icon;
// the start rush tells its distance in the mode about to be played; the pet egg is marked new until
// the first egg hatched; the list's head button, outside every row, opens the points mall.
TEST_F(PurchaseShopTest, RowsShowThePacksPicturesTheRushDistanceAndTheNewEgg) {
    uint32_t order = 0;
    // 3005 is the pet egg and 3007 the start rush, two props with special marks; 5301 and 5302 are
    // points packs with different pictures.
    for (uint32_t id : {3005u, 3007u, 5301u, 5302u}) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        std::snprintf(item.text1, sizeof(item.text1), "Item %u", id);
        item.value1 = 10;
        item.value3 = ++order; // display order
        shop->InsertItem(item);
    }
    shop->RefreshCommodityDefaultOrder();
    // The distance is stored per mode. It is set for mode 0, and mode 0 is then chosen as the one
    // to be played, so the row must find 750.
    HalvornGame::ProfileManager::self->GetPlayerData().SetStartRushDistance(0, 750);
    HalvornGame::ProfileManager::self->GetGameData().gameMode = 0;
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Send(owner, 10, 40);
    auto* list = NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("ItemListBox"));
    ASSERT_NE(list, nullptr);
    const auto row = [list](const char* id) { return Row(list, id); };
    // A missing part counts as not shown. That lets one table check parts which a row may hide,
    // but it also means that a misspelt name would pass wherever false is expected.
    const auto shown = [](const NPGUIControl* item, const char* name) {
        const NPGUIControl* part = item != nullptr ? item->RecChildByName(name) : nullptr;
        return part != nullptr && part->GetVisible();
    };
    // Props show the icon and the cost background, while packs show their own picture and the
    // points frame instead. The distance is expected on the rush alone and the new mark on the egg
    // alone.
    const struct {
        const char* id;
        bool icon, snow, star, points, distance, newPet;
    } cases[] = {
        {"3005", true, false, false, false, false, true},
        {"3007", true, false, false, false, true, false},
        {"5301", false, true, false, true, false, false},
        {"5302", false, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        NPGUIListBoxAdvItem* item = row(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shown(item, "pic_tool"), c.icon);
        EXPECT_EQ(shown(item, "lab_toolCostBG"), c.icon);
        EXPECT_EQ(shown(item, "JifenSnow_Picture"), c.snow);
        EXPECT_EQ(shown(item, "JifenStar_Picture"), c.star);
        EXPECT_EQ(shown(item, "Jifen_Picture"), c.points);
        EXPECT_EQ(shown(item, "JifenBottom_Picture"), c.points);
        EXPECT_EQ(shown(item, "bottomlist"), !c.points);
        EXPECT_EQ(shown(item, "Distance_Label"), c.distance);
        EXPECT_EQ(shown(item, "NewPet_Picture"), c.newPet);
    }
    auto* rush = NPDynamicCast<HalvornGame::PurchaseCommodityItem>(row("3007"));
    ASSERT_NE(rush, nullptr);
    auto* distance = NPDynamicCast<NPGUILabel>(rush->RecChildByName("Distance_Label"));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->GetTextA(), "750");
    EXPECT_TRUE(shown(rush, "Distance_Label2")) << "the distance's unit";
    // The distance and its unit stand clear of the price and the buy button.
    const auto overlap = [](const NPGUIControl* a, const NPGUIControl* b) {
        const NPVector2& pa = a->GetRenderRealPTAbs();
        const NPVector2& pb = b->GetRenderRealPTAbs();
        const NPVector2 sa = a->GetRenderRealSZ();
        const NPVector2 sb = b->GetRenderRealSZ();
        return pa.x < pb.x + sb.x && pb.x < pa.x + sa.x && pa.y < pb.y + sb.y && pb.y < pa.y + sa.y;
    };
    for (const char* label : {"Distance_Label", "Distance_Label2"}) {
        for (const char* other : {"pnl_normal", "DisCount", "btn_buy", "lab_toolnum"}) {
            SCOPED_TRACE(std::string(label) + " and " + other);
            const NPGUIControl* a = rush->RecChildByName(label);
            const NPGUIControl* b = rush->RecChildByName(other);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            // A control with no area would never overlap anything, so the check for a real size
            // keeps the test from passing on parts that weren't laid out.
            ASSERT_GT(a->GetRenderRealSZ().x * a->GetRenderRealSZ().y, 0.0f) << "laid out";
            ASSERT_GT(b->GetRenderRealSZ().x * b->GetRenderRealSZ().y, 0.0f) << "laid out";
            EXPECT_FALSE(overlap(a, b));
        }
    }
    // A mode the server gave no distance for shows none, rather than a bare "0".
    HalvornGame::ProfileManager::self->GetPlayerData().SetStartRushDistance(0, 0);
    // The row is refreshed directly, because the changed profile value doesn't reach the label
    // until the row is filled again.
    rush->UpdateDisplay(3007);
    EXPECT_FALSE(shown(rush, "Distance_Label"));
    EXPECT_FALSE(shown(rush, "Distance_Label2"));

    NPGUIListBoxAdvItem* head = list->GetHeadItem();
    ASSERT_NE(head, nullptr);
    // The click is built by hand with the button as its sender and given straight to the page's
    // handler, which needs no screen position for the list's head.
    NPGUIEventArgs click{};
    click.sender = head->RecChildByName("btn_PointsMall");
    ASSERT_NE(click.sender, nullptr);
    menupagestest::MenuPosts().clear();
    page->OnEventButtonClick(click);
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{80}) << "the points mall is pushed";
}

// Mounts 1 to 3 with top level 10; mount level L adds L / 10 seconds to the magnet, ladder and
// invincible times, L / 20 to the sprint, L / 200 to the fly-star rate and L / 100 to score and
// coins.
class PurchaseMountTest : public PurchaseShopTest {
protected:
    // Each table is given with its record size, 204 bytes for the descriptions and 37 for the
    // levels. The records must keep to those sizes, or the reader would cut them in the wrong
    // places.
    void WriteTables() override {
        tables.Write("MountsDesc.bin", gametables::Table({menupagestest::DescRecord(1, "Pony", 10),
                                                          menupagestest::DescRecord(2, "Wolf", 10),
                                                          menupagestest::DescRecord(3, "Boar", 10)},
                                                         204));
        std::vector<std::string> levels;
        for (uint8_t level = 1; level <= 10; ++level) {
            // For level 5 the record holds 0.5, 0.5, 0.025, 0.5, 0.25, 0.05 and 0.05. The third is
            // the fly-star rate, which the page shows as a percentage: "2.5".
            const float l = static_cast<float>(level);
            levels.push_back(menupagestest::UpgradeRecord(
                level, {l / 10.0f, l / 10.0f, l / 200.0f, l / 10.0f, l / 20.0f, l / 100.0f, l / 100.0f}));
        }
        tables.Write("MountsUpgradeInfo.bin", gametables::Table(levels, 37));
    }
    static std::string LabelText(const NPGUIWindow* page, const char* name) {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }
    // A new owner's page (null when it was not built), the player running mount 2 at level 2.
    PurchaseMenuGUIImpl* PageWithMount2AtLevel2(PurchaseMenuGUIComp*& owner) {
        // The owner is handed back through the parameter, because the tests need it to send
        // events. The mount goes into the profile after the page is built but before it is shown,
        // so showing the page is what picks it up. The mount is stored under its own type, and the
        // current type has to match that key.
        owner = Adopt(new PurchaseMenuGUIComp());
        HalvornGame::PlayerData& player = HalvornGame::ProfileManager::self->GetPlayerData();
        player.GetMounts()[2] = HalvornGame::MountsData(2, 1, 2);
        player.SetCurrentMountsType(2);
        return NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    }
};

TEST_F(PurchaseMountTest, TheMountSectionShowsTheCurrentMountAndItsLevelUpOrTopLevel) {
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    const auto text = [page](const char* name) { return LabelText(page, name); };
    const auto shown = [page](const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    };
    HalvornGame::PlayerData& player = HalvornGame::ProfileManager::self->GetPlayerData();
    // Just mount 2 has a level-up item, 400 + 2. Mount 3 therefore shows no button although it
    // could still rise, and mount 1 shows none because it is at the top.
    Item(402, "Mount upgrade 2", 1200, 0);
    Send(owner, 10, 40);
    // The bar runs from level 1 to the top level: level 2 of 10 gives 1/9, level 5 gives 4/9 and
    // level 10 a full bar. Without a mount the figures read 0 and the bar is empty.
    const struct {
        int32_t mount; // 0: none
        uint32_t level;
        const char* name;
        const char* levelText;
        const char* magnet;
        const char* flyStar;
        float magnetBar;
        const char* bonus;
        const char* cost; // null: no level-up button
        bool top;
    } cases[] = {
        {0, 0, "No mount", "", "0", "0", 0.0f, "+0%", nullptr, false},
        {2, 2, "Wolf", "Lv.2", "0.2", "1", 1.0f / 9.0f, "+2%", "1200", false},
        {3, 5, "Boar", "Lv.5", "0.5", "2.5", 4.0f / 9.0f, "+5%", nullptr, false},
        {1, 10, "Pony", "Lv.10", "1", "5", 1.0f, "+10%", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mount);
        // Emptying the profile's mounts first makes each row independent; the row without a mount
        // then leaves the map empty with type 0 as the current one.
        player.GetMounts().clear();
        if (c.mount != 0) {
            player.GetMounts()[c.mount] = HalvornGame::MountsData(c.mount, 1, c.level);
        }
        player.SetCurrentMountsType(c.mount);
        page->RefreshMountInfo();
        EXPECT_EQ(text("LB_MountName"), c.name);
        EXPECT_EQ(text("LB_MountLV"), c.levelText);
        EXPECT_EQ(text("LB_MMagnetAddTime"), c.magnet);
        EXPECT_EQ(text("LB_MFlyStarRate"), c.flyStar);
        EXPECT_EQ(text("lab_MIconAdd"), c.bonus);
        EXPECT_EQ(text("lab_MScoreAdd"), c.bonus) << "score and coins rise alike";
        auto* bar = NPDynamicCast<NPGUIProgressBar>(page->RecChildByName("MBlood_trough_1"));
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(bar->GetProgress(), c.magnetBar, 1e-4);
        // Pictures count from 0 and mounts from 1, so mount 3 has picture 2. With no mount there
        // is no picture index to compare.
        if (c.mount != 0) {
            auto* picture = NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName("MountPicCon"));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetIndex(), static_cast<uint32_t>(c.mount - 1));
        }
        EXPECT_EQ(shown("Btn_MUpgrade"), c.cost != nullptr);
        EXPECT_EQ(shown("LB_MCost"), c.cost != nullptr);
        if (c.cost != nullptr) {
            EXPECT_EQ(text("LB_MCost"), c.cost);
        }
        EXPECT_EQ(shown("lab_MReach"), c.top);
    }
}

// A mount level bought on the shown page raises the run's totals as soon as the purchase is
// confirmed, not only when the page is opened again: level 2 gives 2 %, level 3 3 % of each.
TEST_F(PurchaseMountTest, ALevelBoughtOnThePageRaisesTheTotalsAtOnce) {
    PurchaseMenuGUIComp* owner = nullptr;
    PurchaseMenuGUIImpl* page = PageWithMount2AtLevel2(owner);
    ASSERT_NE(page, nullptr);
    const auto text = [page](const char* name) { return LabelText(page, name); };
    HalvornGame::PlayerData& player = HalvornGame::ProfileManager::self->GetPlayerData();
    // The item's id, 402, is what ties the purchase to mount 2.
    Item(402, "Mount upgrade 2", 1200, 0);
    Send(owner, 10, 40);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_EQ(text("lab_money"), "+2%");
    EXPECT_EQ(text("lab_Score"), "+2%");
    // The profile holds the new level by the time the purchase's reply reaches the page.
    player.GetMounts()[2].level = 3;
    uint32_t levelItem = 402;
    HalvornGame::NetEventData reply = pagereplytest::ItemReply(0, levelItem);
    // The page must be shown at this point, as it was asserted above: a purchase reply isn't
    // handled on a hidden page.
    Send(owner, 10, 221, &reply);
    EXPECT_EQ(text("LB_MountLV"), "Lv.3");
    EXPECT_EQ(text("lab_money"), "+3%");
    EXPECT_EQ(text("lab_Score"), "+3%");
}

// The run's totals add the current pet's coin and score bonuses, and its intimacy bonus with the
// current role or mount, to the role's and the mount's: mount 2 at level 2 gives 2 % of each, the
// pet 5 % coins and 4 % score, and 10 % more score while it is fond of the runner.
TEST_F(PurchaseMountTest, TheTotalsCountTheCurrentPetsBonusesAndItsIntimacy) {
    PurchaseMenuGUIComp* owner = nullptr;
    PurchaseMenuGUIImpl* page = PageWithMount2AtLevel2(owner);
    ASSERT_NE(page, nullptr);
    const auto text = [page](const char* name) { return LabelText(page, name); };
    HalvornGame::PlayerData& player = HalvornGame::ProfileManager::self->GetPlayerData();
    const int32_t runner = player.GetCurrentRoleType();
    // In the second row the pet is fond of another role, so its extra bonus must stay out: 2 + 5 =
    // 7 % coins and 2 + 4 = 6 % score. In the third it is fond of the runner, which adds 10 to the
    // score alone: 2 + 4 + 10 = 16 %.
    const struct {
        uint32_t petType; // 0: no pet
        uint32_t fondOf;  // the role the pet is fond of
        const char* coins;
        const char* score;
    } cases[] = {
        {0, 0, "+2%", "+2%"},
        {31, static_cast<uint32_t>(runner) + 1, "+7%", "+6%"},
        {32, static_cast<uint32_t>(runner), "+7%", "+16%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.petType);
        // Pets and the current id are cleared before each row, so a bonus can't come from the pet
        // of the row before.
        player.GetPets().clear();
        player.SetCurrentPetId(0);
        if (c.petType != 0) {
            PkgCS::PetConfig config{};
            config.petType = c.petType;
            std::snprintf(config.displayName, sizeof(config.displayName), "Pet%u", c.petType);
            config.coinAddition = 0.05f;
            config.scoreAddition = 0.04f;
            config.intimateRoles[0] = c.fondOf;
            config.intimateBonus = 0.1f;
            config.produceKind = -1;
            HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(config);
            HalvornGame::PetData pet;
            // The pet's own id differs from its type: type 31 has id 531. The current pet is
            // chosen by id, while its bonuses are found by type, so mixing the two would lose
            // them.
            pet.petId = 500 + c.petType;
            pet.petType = c.petType;
            player.GetPets().push_back(pet);
            player.SetCurrentPetId(pet.petId);
        }
        page->RefreshAdditionInfo();
        EXPECT_EQ(text("lab_money"), c.coins);
        EXPECT_EQ(text("lab_Score"), c.score);
    }
}

TEST(PurchaseMenuBonusTextTest, BonusesRoundHalfUpToWholePercents) {
    const struct {
        float bonus;
        const char* text;
    } cases[] = {{0.0f, "+0%"},    {0.01f, "+1%"}, {0.124f, "+12%"},
                 {0.125f, "+13%"}, {-0.5f, "+0%"}, {std::nanf(""), "+0%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PurchaseMenuGUIImpl::BonusPercentText(c.bonus), c.text) << c.bonus;
    }
}

// Daily task descriptions: a counted one without a prop icon, a done-or-not one with prop icon 1,
// and a counted one whose target is 0.
class PurchaseTaskTest : public PurchaseShopTest {
protected:
    static std::string TaskRecord(uint32_t id, bool counted, uint32_t target, uint8_t icon,
                                  const std::string& desc, int32_t propIcon) {
        // Builds one packed record by hand. The id is at byte 0, the counted flag at 4, the target
        // at 5, the icon at 9, the text at 14 with room for 128 bytes, and the prop icon right
        // behind it at 142. Bytes 10 to 13 stay 0. The fields aren't aligned, so an offset changed
        // here must match the reader's.
        std::string r(HalvornGame::DailyTaskDesc::kRecordSize, '\0');
        gametables::PutU32(r, 0, id);
        r[4] = counted ? 1 : 0;
        gametables::PutU32(r, 5, target);
        r[9] = static_cast<char>(icon);
        gametables::PutText(r, 14, desc, 128);
        gametables::PutU32(r, 142, static_cast<uint32_t>(propIcon));
        return r;
    }
    // A prop icon of -1 means that the task has none; it is stored as an unsigned number with the
    // same bits.
    void WriteTables() override {
        tables.Write("DailyTaskDesc.bin",
                     gametables::Table({TaskRecord(201, true, 5, 2, "Dodge %d rocks", -1),
                                        TaskRecord(202, false, 1, 3, "Finish %d run", 1),
                                        TaskRecord(203, true, 0, 1, "Collect %d coins", -1)},
                                       HalvornGame::DailyTaskDesc::kRecordSize));
    }
};

TEST_F(PurchaseTaskTest, TheTaskPanelShowsTheFirstOpenTaskOrTheAllDoneNote) {
    struct Today {
        uint32_t id, status, progress, reward;
    };
    // Status 1 is under way, 2 is done but not received, and 3 is received. With one of two tasks
    // received, the panel shows the second and reads "(2/2)". The receive button follows the
    // status and not the bar: the task with target 0 has a full bar but status 1, so it can't be
    // received.
    const struct Case {
        const char* what;
        std::vector<Today> tasks;
        bool icon, finishedEffect;
        const char* number;
        bool complete;
        const char* progress;
        float bar;
        bool full;
        const char* text;
        bool propIcon;
        uint32_t rewardPicture;
        const char* reward;
        bool receive;
    } cases[] = {
        {"counted task under way",
         {{201, 1, 2, 30}},
         true,
         false,
         "(1/1)",
         false,
         "2/5",
         0.4f,
         false,
         "Dodge 5 rocks",
         false,
         1,
         "x30",
         false},
        {"done-or-not task done, one received",
         {{201, 3, 5, 30}, {202, 2, 0, 7}},
         true,
         true,
         "(2/2)",
         false,
         "1/1",
         1.0f,
         true,
         "Finish 1 run",
         true,
         2,
         "x7",
         true},
        {"target 0 reads reached",
         {{203, 1, 0, 5}},
         true,
         false,
         "(1/1)",
         false,
         "0/0",
         1.0f,
         true,
         "Collect 0 coins",
         false,
         0,
         "x5",
         false},
        {"all received",
         {{201, 3, 5, 30}, {202, 3, 0, 7}},
         false,
         false,
         "(2/2)",
         true,
         "",
         0.0f,
         false,
         "",
         false,
         0,
         "",
         false},
    };
    auto* owner = Adopt(new PurchaseMenuGUIComp());
    auto* page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    HalvornGame::DailyTaskModel* model = HalvornGame::ConfigCenter::self->GetDailyTaskModel();
    ASSERT_NE(model, nullptr);
    // Makes sure the last record of the table was read, before missing texts could be mistaken for
    // a fault of the panel.
    ASSERT_NE(model->GetDailyTaskDesc(203), nullptr);
    const auto shown = [page](const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    };
    const auto text = [page](const char* name) {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->GetTodayTasks().clear();
        for (const Today& t : c.tasks) {
            // Mind the order of the fields: the item takes id, reward, progress and status, while
            // the table's rows are written as id, status, progress and reward.
            model->GetTodayTasks()[t.id] = HalvornGame::DailyTaskItem{t.id, t.reward, t.progress, t.status};
        }
        // This call updates the small icon on the page; the panel itself is filled and opened by
        // the separate call further down.
        page->RefreshTaskStatus();
        EXPECT_EQ(shown("Taskicon_Panel"), c.icon);
        // The two effect pictures exclude each other and are compared just while the icon that
        // carries them is shown.
        if (c.icon) {
            EXPECT_EQ(shown("Finist_Effect_Picture"), c.finishedEffect);
            EXPECT_EQ(shown("Unfinish_Effect_Picture"), !c.finishedEffect);
        }
        page->UpdateTaskPanel();
        EXPECT_TRUE(shown("Task_Panel"));
        EXPECT_EQ(text("Task_Number_Label"), c.number);
        EXPECT_EQ(shown("Task_Complete_Panel"), c.complete);
        EXPECT_EQ(shown("TaskContent_Panel"), !c.complete);
        if (c.complete) {
            EXPECT_FALSE(shown("Task_OK_Button"));
        } else {
            EXPECT_EQ(text("Task_Progress_Label"), c.progress);
            auto* bar = NPDynamicCast<NPGUIProgressBar>(page->RecChildByName("Task_ProgressBar"));
            ASSERT_NE(bar, nullptr);
            // Progress 2 of 5 gives 0.4. A done-or-not task counts as 1 of 1 once it is done,
            // although its stored progress is 0, and a target of 0 gives a full bar instead of a
            // division by zero.
            EXPECT_FLOAT_EQ(bar->GetProgress(), c.bar);
            EXPECT_EQ(shown("Full_Picture"), c.full);
            EXPECT_EQ(shown("Task_Prop_Icon_Panel"), c.propIcon);
            EXPECT_EQ(shown("Task_content_Label"), !c.propIcon);
            // The text appears in one of two labels, depending on whether the task has a prop
            // icon. The target replaces the %d, so "Dodge %d rocks" becomes "Dodge 5 rocks".
            EXPECT_EQ(text(c.propIcon ? "Task_Prop_Icon_Label" : "Task_content_Label"), c.text);
            auto* reward =
                NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName("Task_Reward_PictureCondition"));
            ASSERT_NE(reward, nullptr);
            // The picture index is the record's icon less one: icon 2 gives picture 1, 3 gives 2
            // and 1 gives 0.
            EXPECT_EQ(reward->GetIndex(), c.rewardPicture);
            EXPECT_EQ(text("Task_RewardNumber_Label"), c.reward);
            EXPECT_EQ(shown("Task_Receive_Button"), c.receive);
            EXPECT_EQ(shown("Task_Uncomplete_Button"), !c.receive);
        }
        page->HideTaskPanel();
        EXPECT_FALSE(shown("Task_Panel"));
        // Closing the panel must leave the icon as the status set it, so it stays hidden once all
        // tasks are received.
        EXPECT_EQ(shown("Taskicon_Panel"), c.icon);
    }
}

} // namespace

} // namespace PurchaseMenuGUICompTestCases
