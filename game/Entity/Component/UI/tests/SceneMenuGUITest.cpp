// The running display on the shipped layout, template and offer animations: its controls, the
// bonus and combo pools, the star bar and its drain, the hint queue, the item buttons, the revive
// offer, the cool-down dial and the owner's mapping of run events.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../tests/ScreenClassScope.h"
#include "../../tests/ShippedContentFixture.h"
#include "AIManager.h"
#include "AllocationCounter.h"
#include "CircleProgressBar.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "GUIManager.h"
#include "Game.h"
#include "MainSceneGUIMgrAIComp.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIToggle.h"
#include "PanelCenter.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "SceneMenuGUIComp.h"
#include "SceneMenuGUIImpl.h"
#include "ScoreData.h"

namespace SceneMenuGUITestCases {

namespace {

using HalvornGame::GameData;
using HalvornGame::MainSceneGUIMgrAIComp;
using HalvornGame::SceneMenuGUIComp;
using HalvornGame::SceneMenuGUIImpl;

// One frame of the fixed step.
constexpr float kFrame = 0.016f;

// Log of the events the probe entity receives, each kept as "category/id", so an event of category
// 5 with id 384 reads "5/384". It is shared by the whole file and keeps its contents until
// something clears it, so a test that compares it whole has to clear it just before the step under
// test.
std::vector<std::string> gPosted;

// Climbs from the control's own type record through its parents and compares addresses, so a
// control of a derived class passes for its base class too. The walk ends at the root, whose
// parent is null.
bool SceneMenuIsOfClass(const NPGUIControl& control, const NPRTTI& type) {
    for (const NPRTTI* rtti = control.GetRTTI(); rtti != nullptr; rtti = rtti->GetParent()) {
        if (rtti == &type) {
            return true;
        }
    }
    return false;
}

// Stands in for the rest of the game as a listener. It reads just the two numbers of an event and
// leaves the payload alone, so it makes no difference whether an event carries one.
class ProbeAIComp : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        gPosted.push_back(std::to_string(event->mCategory) + "/" + std::to_string(event->mId));
    }
};

class SceneMenuGUITest : public contenttest::ShippedContentFixture {
protected:
    // The order matters: the global GUI settings are saved before they are overwritten, the screen
    // scope is entered before any GUI exists, and the library and managers stand before the
    // entities that use them. A failed ASSERT here skips the test body, yet TearDown still runs.
    void SetUp() override {
        ShippedContentFixture::SetUp();
        mDesktop = NPConfig::mGUIDesktop;
        mTemplatePath = NPConfig::mGUITemplatePath;
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mGUITemplatePath = "GUI/";
        // Plain tests leave mScreen null and stay on the 960 by 640 desktop set above. The
        // parameterised fixture fills it in its constructor, which runs before SetUp.
        if (mScreen != nullptr) {
            mScreenScope.emplace(*mScreen);
        }
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        Zudad::AIManager::Create();
        HalvornGame::PanelCenter::Create();
        probe = std::make_unique<Zudad::Entity>(9000, "probe", nullptr);
        probe->AddComponent(new ProbeAIComp());
        probe->Load();
        // Cleared after the probe has loaded, so nothing it received during its own loading stays
        // in the log. Events from the creation of the display below are dropped later, by
        // ShowPage.
        gPosted.clear();
        // The display is not built directly: the manager entity is created from its template and
        // is then asked for its scene menu. Each lookup is asserted before the next one
        // dereferences it.
        manager = Zudad::EntityManager::self->CreateEntity("MainSceneGUIMgr", "MainSceneGUIMgr", true);
        ASSERT_NE(manager, nullptr);
        auto* mgr = manager->GetComponent<MainSceneGUIMgrAIComp>(Zudad::kFamilyAI);
        ASSERT_NE(mgr, nullptr);
        displayEntity = mgr->GetSceneGUI(HalvornGame::MAIN_SCENE_GUI_SCENE_MENU);
        ASSERT_NE(displayEntity, nullptr);
        display = displayEntity->GetComponent<SceneMenuGUIComp>(Zudad::kFamilyGUI);
        ASSERT_NE(display, nullptr);
        page = display->GetMenuPage();
        ASSERT_NE(page, nullptr);
    }
    // Undoes SetUp in reverse. The manager is first marked for removal and then swept out, so its
    // entities are gone before the GUI and AI managers they were made with. The null check covers
    // a SetUp that stopped before the manager was made.
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        if (manager != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(manager, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        probe.reset();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        // The scope ends before the saved desktop is written back, so whatever it restores, the
        // desktop size finishes at the value read at the start of SetUp.
        mScreenScope.reset();
        NPConfig::mGUIDesktop = mDesktop;
        NPConfig::mGUITemplatePath = mTemplatePath;
        ShippedContentFixture::TearDown();
    }

    // Both accessors return references into the live profile, so a test that assigns through them
    // changes the state the page itself reads.
    GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }
    HalvornGame::PlayerData& Player() { return HalvornGame::ProfileManager::self->GetPlayerData(); }
    NPGUIControl* Control(const char* name) { return page->RecChildByName(name); }
    // Most tests use the result without a check. They rely on the layout test, which proves that
    // each name exists and has the expected class.
    NPGUILabel* Label(const char* name) { return NPDynamicCast<NPGUILabel>(Control(name)); }
    // A missing control counts as hidden, so a false result does not prove that the control
    // exists. The layout test, which asserts every name it binds, covers that.
    bool Visible(const char* name) {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetVisible();
    }
    // Shows the page as the run does, then lets its opening boxes go.
    void ShowPage() {
        // Eight seconds outlast the level box, which stays for seven. Tests that call this
        // therefore start with that box gone and with an empty event log.
        page->Show(false);
        Run(8.0f);
        gPosted.clear();
    }
    // Steps in whole frames and so rounds the time up: Run(0.5f) makes 32 updates, which is 0.512
    // seconds. Limits tested with it need a margin of at least one frame. The page alone is
    // updated, not the entities or the game.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            page->Update(kFrame);
        }
    }
    // Goes in through the entity, as opposed to Menu, which calls the display component directly.
    // The payload is a bare pointer, so its type must be the one the handler for that id expects;
    // nothing checks it.
    void Entity(int32_t id, void* payload = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, id, payload);
        displayEntity->OnEvent(&event);
    }
    void Menu(int32_t id, void* payload = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_MENU, id, payload);
        display->OnEvent(&event);
    }
    // Calls the page's handler with the control as the sender and does no hit test, so even a
    // hidden control can be clicked. The item button test uses this on button 0, which is not on
    // offer there.
    void Click(NPGUIControl* control) {
        NPGUIEventArgs args(control);
        page->OnEventMouseClick(args);
    }
    // Buttons report through a different handler than plain pictures and list items do. In the
    // revive panel the two buttons need this call, while the background picture needs Click.
    void ButtonClick(NPGUIControl* control) {
        NPGUIEventArgs args(control);
        page->OnEventButtonClick(args);
    }
    // How often the display's entity took the event.
    size_t TracedAtDisplay(const std::string& event) {
        // Compares the end of each captured line with " event template". The leading space keeps
        // "10/396" from matching inside "110/396", and the length check keeps the unsigned
        // subtraction from wrapping on a short line. The trace accumulates, so the count covers
        // everything since StartCapture.
        const std::vector<std::string> lines = HalvornGame::EventTrace::CapturedLines();
        const std::string wanted = " " + event + " " + displayEntity->GetTemplateName();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() >= wanted.size() &&
                   line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
        }));
    }

    NPVector2 mDesktop;
    std::string mTemplatePath;
    // The screen the page is made on; the design screen when none is named.
    const screenclasstest::ScreenClass* mScreen = nullptr;
    std::optional<screenclasstest::ScreenClassScope> mScreenScope;
    // The probe is the one entity this fixture owns through a smart pointer. The raw pointers
    // below are looked up in SetUp and not deleted here; TearDown removes the manager through the
    // entity manager.
    std::unique_ptr<Zudad::Entity> probe;
    Zudad::Entity* manager = nullptr;
    Zudad::Entity* displayEntity = nullptr;
    SceneMenuGUIComp* display = nullptr;
    SceneMenuGUIImpl* page = nullptr;
};

TEST_F(SceneMenuGUITest, TheLayoutHoldsEveryControlOfThePageWithItsClass) {
    // The type is held by reference because SceneMenuIsOfClass compares addresses; a copy of the
    // record would match nothing.
    struct Bound {
        const char* name;
        const NPRTTI& type;
    };
    const Bound bound[] = {
        {"PauseBtn", NPGUIButton::sRTTI},
        {"MileScoreLabel", NPGUILabel::sRTTI},
        {"ScoreNumLabel", NPGUILabel::sRTTI},
        {"ScoreLabel", NPGUILabel::sRTTI},
        {"BonusPanel", NPGUIPanel::sRTTI},
        {"BonusNumLabel", NPGUILabel::sRTTI},
        {"BonusMultipleLabel", NPGUILabel::sRTTI},
        {"CollectedStarLabel", NPGUILabel::sRTTI},
        {"ProgressBar", NPGUIProgressBar::sRTTI},
        {"FeverTimePanel", NPGUIPanel::sRTTI},
        {"SpeedupPanel", NPGUIPanel::sRTTI},
        {"SpecialProp1", NPGUILabel::sRTTI},
        {"SpecialProp2", NPGUILabel::sRTTI},
        {"SpecialProp3", NPGUILabel::sRTTI},
        {"SpecialProp4", NPGUILabel::sRTTI},
        {"SpecialProp6", NPGUILabel::sRTTI},
        {"ComboPanel", NPGUIPanel::sRTTI},
        {"ComboNumLabel", NPGUILabel::sRTTI},
        {"TapHint", NPGUILabel::sRTTI},
        {"GradePictureCondition", NPGUIPictureCondition::sRTTI},
        {"LevelInformationPanel", NPGUIPanel::sRTTI},
        {"PlayerLevelLabel", NPGUILabel::sRTTI},
        {"RatingScoreLabel", NPGUILabel::sRTTI},
        {"LevelCoinLabel", NPGUILabel::sRTTI},
        {"TG_Jump", NPGUIToggle::sRTTI},
        {"TG_Slide", NPGUIToggle::sRTTI},
        {"Pan_Reborn", NPGUIPanel::sRTTI},
        {"SplashBG", NPGUIPicture::sRTTI},
        {"Btn_Skip", NPGUIButton::sRTTI},
        {"Btn_RBOK", NPGUIButton::sRTTI},
        {"PicCon_Cost", NPGUIPictureCondition::sRTTI},
        {"PicCon_BtnCost", NPGUIPictureCondition::sRTTI},
        {"LB_RebornCost", NPGUILabel::sRTTI},
        {"PB_TimeTick", NPGUIProgressBar::sRTTI},
        {"Pic_TTBG", NPGUIPicture::sRTTI},
        {"Shenpan_Panel", NPGUIPanel::sRTTI},
        {"Itemeffective_Panel", NPGUIPanel::sRTTI},
        {"Iteneffective_PictureCondition", NPGUIPictureCondition::sRTTI},
        {"Itemeffective_Label", NPGUILabel::sRTTI},
        {"Loli_Picture", NPGUIPicture::sRTTI},
        {"CD_Panel", NPGUIPanel::sRTTI},
        {"Time_Label", NPGUILabel::sRTTI},
        {"Icon_PictureCondition", NPGUIPictureCondition::sRTTI},
        {"CDProgress_Picture", NPGUIPicture::sRTTI},
        {"CD_Anim", NPGUIControl::sRTTI},
        {"Switch_Anim", NPGUIControl::sRTTI},
        {"Pic_Bonusbox", NPGUIPicture::sRTTI},
        {"BlackHolePanel", NPGUIPanel::sRTTI},
        {"Light_Picture", NPGUIPicture::sRTTI},
        {"skill_ProgressBar", NPGUIProgressBar::sRTTI},
        {"RemPic_Avatar", NPGUIRemotePicture::sRTTI},
        {"pic_Cover", NPGUIPicture::sRTTI},
    };
    // Checked first because the loop dereferences the dial when it reaches CDProgress_Picture.
    ASSERT_NE(page->GetCDDial(), nullptr);
    for (const Bound& b : bound) {
        // The dial takes its host's name and place, so a lookup by name finds the dial.
        NPGUIControl* control = std::string(b.name) == "CDProgress_Picture"
                                    ? page->GetCDDial()->GetAttachedControl()
                                    : Control(b.name);
        ASSERT_NE(control, nullptr) << b.name;
        EXPECT_TRUE(SceneMenuIsOfClass(*control, b.type)) << b.name;
    }
    // Hidden from the start: the icons, the tap hint, the level and hint boxes, the banners.
    for (const char* name : {"SpecialProp1", "SpecialProp2", "SpecialProp3", "SpecialProp4", "SpecialProp6",
                             "TapHint", "LevelInformationPanel", "Itemeffective_Panel", "FeverTimePanel",
                             "SpeedupPanel", "BlackHolePanel"}) {
        EXPECT_FALSE(Visible(name)) << name;
    }
    // The four item buttons come from the template, hidden, with their offers' animations.
    const char* anims[] = {"StartFlight_Sign", "", "Relay", "FinalFlight"};
    for (int i = 0; i < SceneMenuGUIImpl::kItemButtonCount; ++i) {
        NPGUIListBoxAdvItem* button = page->GetItemButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetParent(), page) << i;
        EXPECT_FALSE(button->GetVisible()) << i;
        EXPECT_EQ(page->GetItemAnimName(i), anims[i]) << i;
        // Button 1 is the one whose fire list is empty; each of the others has one animation. That
        // is why, in the offer tests, button 1 adds no "5/180" when the time runs out.
        EXPECT_EQ(button->GetFireAnimList().size(), i == 1 ? 0u : 1u) << i;
    }
    // The dial sits where its host was, in its host's name; the host itself is hidden.
    EXPECT_EQ(Control("CDProgress_Picture"), page->GetCDDial());
    EXPECT_EQ(page->GetCDDial()->GetAttachedControl()->GetName(), "CDProgress_Picture");
    EXPECT_FALSE(page->GetCDDial()->GetAttachedControl()->GetVisible());
}

TEST_F(SceneMenuGUITest, TheOpeningShowsTheLevelBoxForSevenSeconds) {
    Data().tutorialRun = false;
    page->Show(false);
    EXPECT_TRUE(Visible("LevelInformationPanel"));
    // A search backwards from position 0 can match only at the very start, so this is a test for
    // the prefix "Lv.".
    EXPECT_EQ(Label("PlayerLevelLabel")->GetTextA().rfind("Lv.", 0), 0u);
    EXPECT_EQ(Label("RatingScoreLabel")->GetTextA().front(), '+');
    // Together the two runs bracket the seven seconds: the first ends at about 6.91 seconds with
    // the box still up, the second at about 7.42 with it gone.
    Run(6.9f);
    EXPECT_TRUE(Visible("LevelInformationPanel"));
    Run(0.5f);
    EXPECT_FALSE(Visible("LevelInformationPanel"));
    // A match run has no pause button; a plain run has one.
    EXPECT_TRUE(Visible("PauseBtn"));
    page->Hide(false);
    // The challenged friend of a challenge the player issued is side B.
    Data().match.matchKind = 1;
    Data().match.originator = true;
    Data().match.sideA.accountId = "me";
    Data().match.sideB.accountId = "rival";
    page->Show(false);
    EXPECT_FALSE(Visible("PauseBtn"));
    EXPECT_FALSE(page->IsPauseEnabled());
    EXPECT_TRUE(Visible("RemPic_Avatar"));
    EXPECT_TRUE(Visible("pic_Cover"));
    // The avatar picture keeps the account id of the opponent in its user text, which lets the
    // test see whose picture was chosen without loading one.
    EXPECT_EQ(Control("RemPic_Avatar")->GetUserText(), "rival");
    EXPECT_FALSE(SceneMenuGUIComp::OnPauseKey());
    // The challenger of a challenge the player answers is side A; in a world match the player is
    // side A.
    const struct {
        uint32_t kind;
        bool originator;
        const char* shown;
    } sides[] = {{1, false, "issuer"}, {2, false, "stranger"}};
    // Kind 1 with originator false puts the opponent on side A, so "issuer" is expected. Kind 2
    // has the same flag but expects side B, "stranger", so the side depends on the kind as well as
    // on the flag. The page is hidden and shown again each time so that it picks up the changed
    // match.
    for (const auto& c : sides) {
        page->Hide(false);
        Data().match.matchKind = c.kind;
        Data().match.originator = c.originator;
        Data().match.sideA.accountId = c.kind == 1 ? "issuer" : "me";
        Data().match.sideB.accountId = c.kind == 1 ? "me" : "stranger";
        page->Show(false);
        EXPECT_EQ(Control("RemPic_Avatar")->GetUserText(), c.shown) << c.kind;
    }
    // The match lives in the shared profile data, so it is put back to its empty state once the
    // checks are done.
    Data().match.Reset();
}

TEST_F(SceneMenuGUITest, ABurstOfBonusesIsCutShortAndASingleOneStaysSevenTenths) {
    ShowPage();
    NPGUILabel* amount = Label("BonusNumLabel");
    // The first shows at once; while more wait each is cut short on the next frame.
    for (unsigned long points : {10ul, 20ul, 30ul, 40ul, 50ul, 60ul, 70ul, 80ul}) {
        // All eight are added without an update in between. The first goes up at once, and the
        // other seven wait behind it, still counted in the pool.
        page->AddBonusEffectPool(points, 1.0f);
    }
    EXPECT_EQ(amount->GetTextA(), "+10");
    EXPECT_TRUE(page->IsBonusShowing());
    page->Update(kFrame);
    // The hide cut the pool to five, the oldest dropped.
    EXPECT_FALSE(page->IsBonusShowing());
    // Of 10 to 80 the three oldest are dropped, which leaves 40, 50, 60, 70 and 80. When the hide
    // ends, 40 goes as the entry in front, and so the next text is "+50" and not "+40".
    EXPECT_EQ(page->GetBonusPoolSize(), 5u);
    Run(0.3f);
    // The hide ended: the oldest left went and the next is up.
    EXPECT_EQ(amount->GetTextA(), "+50");
    Run(3.0f);
    EXPECT_EQ(page->GetBonusPoolSize(), 0u);
    EXPECT_FALSE(page->IsBonusShowing());

    // With the pool empty nothing cuts this one short. It is still up after about 0.64 seconds and
    // gone by about 0.75, which brackets the seven tenths.
    page->AddBonusEffectPool(7, 1.0f);
    Run(0.64f);
    EXPECT_TRUE(page->IsBonusShowing());
    Run(0.1f);
    EXPECT_FALSE(page->IsBonusShowing());
}

TEST_F(SceneMenuGUITest, OnlyAMultiplierOfTwoOrMoreIsShownByItsWholePart) {
    ShowPage();
    struct Case {
        float multiplier;
        const char* shown;
    };
    // The multiplier is cut, not rounded: 2.9 gives "*2". 1.5 is below two, so its label stays
    // empty while the points are shown as usual.
    const Case cases[] = {{2.0f, "*2"}, {2.9f, "*2"}, {1.5f, ""}, {3.0f, "*3"}};
    for (const Case& c : cases) {
        // Empties the pool between cases. Otherwise the next bonus would wait behind the one on
        // show, and the labels would still hold the previous case.
        page->ResetData();
        page->AddBonusEffectPool(15, c.multiplier);
        EXPECT_EQ(Label("BonusNumLabel")->GetTextA(), "+15") << c.multiplier;
        EXPECT_EQ(Label("BonusMultipleLabel")->GetTextA(), c.shown) << c.multiplier;
    }
}

TEST_F(SceneMenuGUITest, TheComboShowsWithItsBonusAndLeavesWithIt) {
    ShowPage();
    // The combo waits in a pool of its own and is shown together with a bonus, so both are added
    // before the label is read. One second covers the bonus's seven tenths and its hide.
    page->AddComboEffectPool(3);
    page->AddBonusEffectPool(10, 1.0f);
    EXPECT_EQ(Label("ComboNumLabel")->GetTextA(), "3");
    EXPECT_EQ(page->GetComboPoolSize(), 1u);
    Run(1.0f);
    EXPECT_EQ(page->GetComboPoolSize(), 0u);
    EXPECT_FALSE(Visible("ComboPanel"));
}

TEST_F(SceneMenuGUITest, TheStarBarShowsWholePercentsAndTheFeverDrainsItInTwoSeconds) {
    ShowPage();
    struct Case {
        float fraction;
        const char* shown;
        float bar;
    };
    // 1.7 is clamped to a full bar. 0.999 separates label from bar: the text is cut down to "99%"
    // while the bar keeps the exact fraction.
    const Case cases[] = {
        {1.7f, "100%", 1.0f}, {0.999f, "99%", 0.999f}, {0.5f, "50%", 0.5f}, {0.0f, "0%", 0.0f}};
    auto* bar = NPDynamicCast<NPGUIProgressBar>(Control("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        // The payload is a non-const pointer, so the value is copied out of the const table first.
        float fraction = c.fraction;
        Menu(HalvornGame::EVENT_MENU_RUN_DISPLAY_UPDATE, &fraction);
        EXPECT_EQ(Label("CollectedStarLabel")->GetTextA(), c.shown) << c.fraction;
        EXPECT_FLOAT_EQ(bar->GetProgress(), c.bar) << c.fraction;
    }
    // The last case left the bar at 0, so a reading near 50% after one second shows that the drain
    // starts from full and not from the stars collected.
    Entity(126);
    EXPECT_TRUE(page->IsFeverDraining());
    EXPECT_TRUE(Visible("FeverTimePanel"));
    Run(1.0f);
    const std::string half = Label("CollectedStarLabel")->GetTextA();
    // Run(1.0f) makes 63 frames, or 1.008 seconds, which leaves about 0.496 of the bar and so
    // "49%". "50%" is accepted as well, so the test does not hang on the last frame.
    EXPECT_TRUE(half == "49%" || half == "50%") << half;
    Run(1.1f);
    EXPECT_EQ(Label("CollectedStarLabel")->GetTextA(), "0%");
    // The banner goes when its animation ends; the fever's end stops the drain.
    EXPECT_FALSE(Visible("FeverTimePanel"));
    Entity(127);
    EXPECT_FALSE(page->IsFeverDraining());
}

TEST_F(SceneMenuGUITest, AHintWithoutDurationStaysUntilItIsHiddenByIconOrByMinusTwo) {
    ShowPage();
    // A duration of -1 means no time limit. 8 hides the hint by its own icon number, and -2 hides
    // it without naming an icon. IsPropsHintShow returns the icon on show and 0 when there is
    // none, which is how both passes check the result.
    for (int hide : {8, -2}) {
        page->ReqShowPropsHint(8, "Last rush!", -1.0f, 0);
        Run(30.0f);
        EXPECT_TRUE(Visible("Itemeffective_Panel")) << hide;
        EXPECT_EQ(page->IsPropsHintShow(), 8) << hide;
        page->ReqHidePropsHint(hide);
        Run(0.5f);
        EXPECT_FALSE(Visible("Itemeffective_Panel")) << hide;
        EXPECT_EQ(page->IsPropsHintShow(), 0) << hide;
    }
}

TEST_F(SceneMenuGUITest, AQueuedHintIsRemovedFromTheQueueAndTheSecondWaitsForTheFirstsHide) {
    ShowPage();
    // The last argument decides whether Loli_Picture is shown beside the text: it is 1 here, and 0
    // for the hint that replaces this one. The first hint goes straight to the box, so just the
    // other two are queued.
    page->ReqShowPropsHint(4, "first", 1.0f, 1);
    page->ReqShowPropsHint(10, "relay", 3.0f, 0);
    page->ReqShowPropsHint(31, "second", 1.0f, 0);
    EXPECT_EQ(Label("Itemeffective_Label")->GetTextA(), "first");
    EXPECT_TRUE(Visible("Loli_Picture"));
    ASSERT_EQ(page->GetHintQueue().size(), 2u);
    // Only queued: it leaves the queue, the box stays as it is.
    page->ReqHidePropsHint(10);
    ASSERT_EQ(page->GetHintQueue().size(), 1u);
    EXPECT_EQ(page->GetHintQueue().front().text, "second");
    EXPECT_EQ(page->IsPropsHintShow(), 4);
    // The first's time runs out; the second waits for the end of its hide.
    Run(1.0f);
    // After 1.008 seconds the first hint has run out, but its hide is still playing. The box keeps
    // the old text and the next hint stays queued until that hide ends, within the following 0.3
    // seconds.
    EXPECT_EQ(Label("Itemeffective_Label")->GetTextA(), "first");
    EXPECT_EQ(page->GetHintQueue().size(), 1u);
    Run(0.3f);
    EXPECT_EQ(Label("Itemeffective_Label")->GetTextA(), "second");
    EXPECT_TRUE(page->GetHintQueue().empty());
    EXPECT_FALSE(Visible("Loli_Picture"));
    EXPECT_EQ(page->IsPropsHintShow(), 31);
}

TEST_F(SceneMenuGUITest, TheOwnerMapsStartRushesAndTakesTheirHintsAwayWithTheirIcons) {
    ShowPage();
    struct Case {
        HalvornGame::SprintType type;
        float amount;
        int icon;
        int32_t slot;
    };
    // The two SPRINT_RUSH rows fix the boundary: 1999 still gives icon 4, and 2000 gives icon 5.
    // Both belong to slot 0, so removing that slot must take away either hint.
    const Case cases[] = {
        {HalvornGame::SPRINT_BLACKHOLE_RUSH, 800.0f, 32, 6},
        {HalvornGame::SPRINT_RUSH, 1999.0f, 4, 0},
        {HalvornGame::SPRINT_RUSH, 2000.0f, 5, 0},
        {HalvornGame::SPRINT_FINALFLIGHT, 0.0f, 8, 3},
    };
    for (const Case& c : cases) {
        HalvornGame::SprintReqInfo request;
        request.type = c.type;
        request.amount = c.amount;
        Menu(353, &request);
        EXPECT_EQ(page->IsPropsHintShow(), c.icon) << c.icon;
        int32_t slot = c.slot;
        // Event 59 names the slot of the icon, not the icon number of the hint; the display has to
        // map one to the other. The half second after it lets the hint's hide finish.
        Menu(59, &slot);
        Run(0.5f);
        EXPECT_EQ(page->IsPropsHintShow(), 0) << c.icon;
    }
}

TEST_F(SceneMenuGUITest, ItemButtonsAreCentredAndLockedAfterARelayOrFinalFlightOffer) {
    ShowPage();
    std::vector<int> offered = {1, 2, 3};
    Menu(178, &offered);
    EXPECT_TRUE(page->AreItemButtonsShown());
    // 112-pixel buttons 48 pixels apart, centred on 960 pixels.
    const float xs[] = {264.0f, 424.0f, 584.0f};
    // Three buttons and two gaps take 3 * 112 + 2 * 48 = 432 pixels, so the group starts at (960 -
    // 432) / 2 = 264 and each further button is 160 to the right. The height works out at 172.
    for (int i = 1; i <= 3; ++i) {
        NPGUIListBoxAdvItem* button = page->GetItemButton(i);
        EXPECT_TRUE(button->GetVisible()) << i;
        EXPECT_NEAR(button->GetRenderRealPT().x, xs[i - 1], 0.5f) << i;
        EXPECT_NEAR(button->GetRenderRealPT().y, 0.26875f * 640.0f, 0.5f) << i;
    }
    EXPECT_FALSE(page->GetItemButton(0)->GetVisible());
    // The relay's offer runs out (a finite animation): 5/180, and the buttons lock.
    Run(2.5f);
    EXPECT_TRUE(gPosted.empty());
    Run(1.0f);
    // Two, because buttons 2 and 3 each have an animation that runs out and posts its own event.
    // Button 1 has none.
    EXPECT_EQ(std::count(gPosted.begin(), gPosted.end(), "5/180"), 2);
    EXPECT_TRUE(page->AreItemsLocked());
    gPosted.clear();
    for (int i = 1; i <= 3; ++i) {
        Click(page->GetItemButton(i));
    }
    EXPECT_TRUE(gPosted.empty());
    // The start-flight button always works.
    Click(page->GetItemButton(0));
    EXPECT_EQ(gPosted, std::vector<std::string>{"5/183"});
    // Shown again: unlocked.
    Menu(179);
    EXPECT_FALSE(page->AreItemButtonsShown());
    // The offer is hidden and made again to show that the lock belongs to one offer: the same
    // three clicks that posted nothing before now post an event each.
    Menu(178, &offered);
    gPosted.clear();
    Click(page->GetItemButton(1));
    Click(page->GetItemButton(2));
    Click(page->GetItemButton(3));
    EXPECT_EQ(gPosted, (std::vector<std::string>{"5/181", "5/185", "5/187"}));
}

// The item buttons on a screen of each class: the group is centred on the screen with gaps of 5 %
// of its width, wherever the page stands on it.
class SceneMenuGUIScreenTest : public SceneMenuGUITest,
                               public ::testing::WithParamInterface<screenclasstest::ScreenClass> {
protected:
    // Set in the constructor because SetUp reads mScreen to decide whether to enter a screen
    // scope.
    SceneMenuGUIScreenTest() { mScreen = &GetParam(); }
};

TEST_P(SceneMenuGUIScreenTest, TheItemButtonsAreCentredOnTheScreen) {
    const auto width = static_cast<float>(GetParam().width);
    ShowPage();
    // Groups of three, two and one. A single button has no gap, so for it just the centring is
    // checked.
    const std::vector<std::vector<int>> offers = {{1, 2, 3}, {0, 1}, {2}};
    for (const std::vector<int>& offer : offers) {
        std::vector<int> offered = offer;
        Menu(178, &offered);
        std::vector<NPRect> drawn;
        for (int index : offer) {
            drawn.push_back(page->GetItemButton(index)->GetRenderRealRTAbs());
        }
        // The centre of the group is midway between the left edge of the first button and the
        // right edge of the last. Absolute rectangles are used because the target is the middle of
        // the screen, not of the page.
        const float middle = 0.5f * static_cast<float>(drawn.front().left + drawn.back().right);
        EXPECT_NEAR(middle, 0.5f * width, 1.0f) << offer.size() << " buttons";
        for (size_t i = 1; i < drawn.size(); ++i) {
            EXPECT_NEAR(static_cast<float>(drawn[i].left - drawn[i - 1].right), 0.05f * width, 1.0f) << i;
        }
        Menu(179);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenClasses, SceneMenuGUIScreenTest,
                         ::testing::ValuesIn(screenclasstest::kScreenClasses),
                         screenclasstest::ScreenClassName);

TEST_F(SceneMenuGUITest, ThePausedGameHoldsTheItemOffer) {
    ShowPage();
    std::vector<int> offered = {3};
    Menu(178, &offered);
    // The page asks the game's instance whether it is paused.
    HalvornGame::Game::self = mGame.get();
    // The paused run of 5 seconds is longer than the 3.5 seconds in which the offer runs out
    // afterwards, so time counted during the pause would show up as an early "5/180".
    mGame->Pause();
    Run(5.0f);
    EXPECT_TRUE(gPosted.empty());
    mGame->Resume();
    Run(3.5f);
    // The global pointer is cleared before the test ends, so it is not left pointing at a game
    // object that belongs to this test's fixture.
    HalvornGame::Game::self = nullptr;
    EXPECT_EQ(gPosted, std::vector<std::string>{"5/180"});
}

TEST_F(SceneMenuGUITest, TheReviveIsPaidFromTheCostKeptNotFromItsLabel) {
    ShowPage();
    PkgCS::ReviveConfig revive{};
    revive.value = 3;
    revive.count = 2;
    // The price depends on the revives already made in the run: the first costs 2 and the second
    // costs 4. The cases reach these entries through reviveCount 0 and 1.
    revive.consumes[0].value1 = 2;
    revive.consumes[1].value1 = 4;
    Player().SetReviveConfig(revive);
    Player().SetReviveNoCountdown(0);
    struct Case {
        const char* what;
        uint32_t crystals;
        uint32_t reviveCount;
        uint32_t spent;
        int answer; // 0 buy button, 1 background, 2 skip, 3 time out
        const char* posted;
        uint32_t spentAfter;
    };
    // Crystals spent earlier in the run still count against the balance. With 2 spent and a cost
    // of 4, the player needs 6: with 6 the revive goes through and the spent total becomes 6, with
    // 5 the answer is "5/386" and the total stays 2. Skipping or timing out spends nothing, even
    // with 9.
    const Case cases[] = {
        {"exactly cost plus spent", 6, 1, 2, 0, "5/384", 6},
        {"one short", 5, 1, 2, 0, "5/386", 2},
        {"the background buys too", 2, 0, 0, 1, "5/384", 2},
        {"skipped", 9, 0, 0, 2, "5/385", 0},
        {"timed out", 9, 0, 0, 3, "5/385", 0},
    };
    for (const Case& c : cases) {
        Player().SetCrystal(c.crystals);
        Data().reviveCount = c.reviveCount;
        Data().reviveCrystals = c.spent;
        Menu(HalvornGame::EVENT_MENU_REVIVE_OFFER);
        ASSERT_TRUE(Visible("Pan_Reborn")) << c.what;
        EXPECT_TRUE(Visible("PB_TimeTick")) << c.what;
        EXPECT_EQ(Label("LB_RebornCost")->GetTextA(), c.reviveCount == 0 ? "2" : "4") << c.what;
        // A label that reads back as no number must not make the revive free.
        Label("LB_RebornCost")->SetTextA("free");
        gPosted.clear();
        if (c.answer == 0) {
            ButtonClick(Control("Btn_RBOK"));
        } else if (c.answer == 1) {
            Click(Control("SplashBG"));
        } else if (c.answer == 2) {
            ButtonClick(Control("Btn_Skip"));
        } else {
            // The countdown is bracketed: nothing may be posted by about 2.9 seconds, and after
            // about 3.1 the offer must have ended in the same way as a skip.
            Run(2.9f);
            EXPECT_TRUE(gPosted.empty()) << c.what;
            Run(0.2f);
        }
        EXPECT_EQ(gPosted, std::vector<std::string>{c.posted}) << c.what;
        EXPECT_FALSE(Visible("Pan_Reborn")) << c.what;
        EXPECT_EQ(Data().reviveCrystals, c.spentAfter) << c.what;
    }
}

TEST_F(SceneMenuGUITest, WithoutTheCountdownTheReviveOfferWaitsForAButton) {
    ShowPage();
    Player().SetReviveNoCountdown(1);
    Menu(HalvornGame::EVENT_MENU_REVIVE_OFFER);
    EXPECT_TRUE(Visible("Pan_Reborn"));
    EXPECT_FALSE(Visible("PB_TimeTick"));
    EXPECT_FALSE(Visible("Pic_TTBG"));
    // A minute is far beyond the three-second countdown of the test above, so a timer still
    // running behind the hidden bar would post here.
    Run(60.0f);
    EXPECT_TRUE(gPosted.empty());
    EXPECT_TRUE(Visible("Pan_Reborn"));
    ButtonClick(Control("Btn_Skip"));
    EXPECT_EQ(gPosted, std::vector<std::string>{"5/385"});
}

TEST_F(SceneMenuGUITest, TheSkillReadySignalComesOncePerCoolDown) {
    ShowPage();
    HalvornGame::EventTrace::StartCapture();
    int16_t kind = 5;
    Entity(392, &kind);
    EXPECT_TRUE(Visible("CD_Panel"));
    for (int round = 0; round < 2; ++round) {
        // The payload is two floats: the seconds left, then the progress of the dial. 2.5 seconds
        // is shown as "3", and the dial takes 0.25 as it is.
        float counting[2] = {2.5f, 0.25f};
        Menu(395, counting);
        EXPECT_EQ(Label("Time_Label")->GetTextA(), "3");
        EXPECT_TRUE(Visible("Time_Label"));
        EXPECT_FLOAT_EQ(page->GetCDDial()->GetProgress(), 0.25f);
        // While counting a touch on the box uses nothing.
        gPosted.clear();
        NPGUIEventArgs down(Control("CD_Panel"));
        page->OnEventMouseDown(down);
        EXPECT_TRUE(gPosted.empty());
        // The finished state is sent three times in a row, yet the trace may grow by one signal
        // per round. The second round proves that a new count re-arms the signal.
        for (int repeat = 0; repeat < 3; ++repeat) {
            float done[2] = {0.0f, 1.0f};
            Menu(395, done);
        }
        EXPECT_EQ(TracedAtDisplay("10/396"), static_cast<size_t>(round + 1));
        EXPECT_FALSE(Visible("Time_Label"));
        page->OnEventMouseDown(down);
        EXPECT_EQ(gPosted, std::vector<std::string>{"5/397"});
    }
}

TEST_F(SceneMenuGUITest, SkillKindsPickTheCoolDownPanel) {
    struct Case {
        int16_t kind;
        bool change;
        bool show;
        int icon;
    };
    // Three outcomes: kinds 4, 5 and 8 show the panel with their own icon, kind 1 changes the
    // panel so that it is not shown, and kinds 7 and 9 ask for no change. In the last case the
    // other fields mean nothing and are not checked.
    const Case cases[] = {{4, true, true, 1},   {5, true, true, 0},   {8, true, true, 6},
                          {7, false, false, 0}, {9, false, false, 0}, {1, true, false, 0}};
    for (const Case& c : cases) {
        const SceneMenuGUIComp::CDPanelRequest request = SceneMenuGUIComp::CDPanelOfSkill(c.kind);
        EXPECT_EQ(request.change, c.change) << c.kind;
        if (c.change) {
            EXPECT_EQ(request.show, c.show) << c.kind;
            EXPECT_EQ(request.icon, c.icon) << c.kind;
            EXPECT_TRUE(request.counting) << c.kind;
        }
    }
}

TEST_F(SceneMenuGUITest, TheSkillBarTakesOneLessTheValue) {
    ShowPage();
    auto* bar = NPDynamicCast<NPGUIProgressBar>(Control("skill_ProgressBar"));
    // The event carries the part already used, and the bar shows what remains: 0.25 gives 0.75. At
    // 1.0 nothing remains, and both the bar and its light are hidden.
    float value = 0.25f;
    Menu(438, &value);
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.75f);
    EXPECT_TRUE(Visible("Light_Picture"));
    value = 1.0f;
    Menu(438, &value);
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_FALSE(Visible("Light_Picture"));
}

TEST_F(SceneMenuGUITest, TheDisplayShowsTheRunAndStoresItsDistance) {
    ShowPage();
    uint32_t metres = 42;
    Menu(HalvornGame::EVENT_MENU_DISTANCE, &metres);
    Menu(HalvornGame::EVENT_MENU_DISTANCE); // no payload: nothing
    EXPECT_EQ(Data().distance, 42u);
    EXPECT_EQ(Label("MileScoreLabel")->GetTextA(), "42");
    // The score event has no payload; the display reads the score from the profile data, so it has
    // to be set before the event is sent.
    Data().curScore = 1234;
    Entity(155);
    EXPECT_EQ(Label("ScoreNumLabel")->GetTextA(), "1234");
    // Game over coming: the pause button is off; a retried run starts from zero.
    Entity(HalvornGame::EVENT_GAME_OVER_SOUND);
    EXPECT_FALSE(page->IsPauseEnabled());
    Entity(HalvornGame::EVENT_RUN_RETRIED);
    EXPECT_EQ(Label("MileScoreLabel")->GetTextA(), "0");
    EXPECT_EQ(Label("ScoreNumLabel")->GetTextA(), "0");
}

TEST_F(SceneMenuGUITest, TouchGuidesFollowTheJumpAndSlideEvents) {
    ShowPage();
    auto* jump = NPDynamicCast<NPGUIToggle>(Control("TG_Jump"));
    auto* slide = NPDynamicCast<NPGUIToggle>(Control("TG_Slide"));
    struct Step {
        int32_t event;
        bool jump;
        bool slide;
    };
    // The steps build on each other, so their order matters. 336 raises the jump guide, 337 raises
    // the slide guide and leaves the jump guide as it was, 339 drops just the slide guide, and 340
    // drops both.
    const Step steps[] = {{336, true, false},  {337, true, true},  {339, true, false}, {337, true, true},
                          {340, false, false}, {337, false, true}, {338, false, true}};
    for (const Step& s : steps) {
        Entity(s.event);
        EXPECT_EQ(jump->GetPushed(), s.jump) << s.event;
        EXPECT_EQ(slide->GetPushed(), s.slide) << s.event;
    }
}

// A power-up icon that blinks while its power-up runs goes with its hide animation when the
// power-up ends, blinking no more, and its hide makes no new handler.
TEST_F(SceneMenuGUITest, ABlinkingIconHidesWithoutAllocatingAndBlinksNoMore) {
    ShowPage();
    page->ShowSpecialProp(0);
    Run(0.5f);
    ASSERT_TRUE(Visible("SpecialProp1"));
    page->BlinkSpecialProp(0);
    Run(1.0f); // a few passes of the blink
    // Read directly before the call and compared directly after it, so allocations made by the
    // page updates or by the lookups around it are not counted.
    const uint64_t before = testsupport::ThreadAllocationCount();
    page->RemoveSpecialProp(0);
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    Run(1.0f);
    EXPECT_FALSE(Visible("SpecialProp1"));
    page->ShowSpecialProp(0);
    Run(1.0f);
    EXPECT_TRUE(Visible("SpecialProp1")); // shown again, and not blinking it away
}

TEST_F(SceneMenuGUITest, PowerUpIconsFollowTheBagAndSlotsFourAndFiveDoNothing) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> bag;
        std::vector<int32_t> shown;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{3001, 2}}, {0}},
        // The start-rush item (3007) hides icon 0 even with 3001 owned.
        {{{3001, 1}, {3007, 1}}, {6}},
        {{{3002, 1}, {3003, 1}, {3004, 1}}, {1, 2, 3}},
    };
    ShowPage();
    // Slots 4 and 5 have no icon, and -1 and 7 lie outside the slots. These calls must pass
    // without effect, and the loop below then checks the icons that do exist.
    page->ShowSpecialProp(4);
    page->ShowSpecialProp(5);
    page->BlinkSpecialProp(-1);
    page->RemoveSpecialProp(7);
    for (const Case& c : cases) {
        // Every item id the icons depend on is set to zero first, so no case inherits the bag of
        // the one before.
        for (uint32_t id = 3001; id <= 3007; ++id) {
            Player().SetItemCount(id, 0);
        }
        for (const auto& [id, count] : c.bag) {
            Player().SetItemCount(id, count);
        }
        display->SetupItemIconState();
        Run(0.5f);
        // Slots 0 to 3 map to SpecialProp1 to SpecialProp4, while slot 6 keeps its own number. The
        // half second before lets the show and hide animations settle.
        for (int32_t k : {0, 1, 2, 3, 6}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), k) != c.shown.end();
            const std::string name = "SpecialProp" + std::to_string(k == 6 ? 6 : k + 1);
            EXPECT_EQ(Visible(name.c_str()), expected) << "icon " << k << ", case " << (&c - cases.data());
        }
    }
}

TEST_F(SceneMenuGUITest, TheThiefBoxReleasesTheThiefAndTheCatchHidesIt) {
    // Set before the page is shown, because the page decides on showing whether the box appears.
    Data().thiefRun = true;
    ShowPage();
    EXPECT_TRUE(Visible("Pic_Bonusbox"));
    Entity(148);
    // When the box's animation has ended the thief's hint comes up.
    float waited = 0.0f;
    // Waits for the hint instead of a fixed time, so the test does not depend on the length of the
    // box's animation. The limit of 5 seconds turns a hint that fails to come into a failed check
    // and not an endless loop.
    while (page->IsPropsHintShow() != SceneMenuGUIImpl::kThiefHintIcon && waited < 5.0f) {
        page->Update(kFrame);
        waited += kFrame;
    }
    EXPECT_EQ(page->IsPropsHintShow(), SceneMenuGUIImpl::kThiefHintIcon);
    Entity(150);
    EXPECT_FALSE(Visible("Pic_Bonusbox"));
}

// The hint queue keeps its order through takes from the front and from the middle and through
// growing past its first slots; queueing a hint of a long text into its first slots copies nothing
// onto the heap.
TEST(HintQueueTest, KeepsOrderAndQueuesWithoutAllocating) {
    HalvornGame::HintQueue queue;
    const std::string longText(100, 'x');
    std::vector<std::string> texts;
    for (int32_t icon = 1; icon <= 8; ++icon) {
        // The texts are built before the count is taken, so their own allocations stay out of it.
        // With over 100 characters each, they do not fit the small buffer of a string, so a copy
        // into a fresh string would show up as an allocation.
        texts.push_back(longText + std::to_string(icon));
    }
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (int32_t icon = 1; icon <= 8; ++icon) {
        queue.push_back(icon, texts[static_cast<size_t>(icon - 1)], 1.0f, 0);
    }
    queue.pop_front();
    // Icon 5 sits in the middle, so the entries behind it have to close up. Erasing an icon that
    // is not queued returns false and changes nothing.
    EXPECT_TRUE(queue.EraseIcon(5));
    EXPECT_FALSE(queue.EraseIcon(42));
    queue.push_back(9, longText, 2.0f, 1); // into the slot the first left
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    for (int32_t icon = 10; icon <= 14; ++icon) { // past the first eight slots
        // Seven hints are queued at this point: 2, 3, 4, 6, 7, 8 and 9. Five more make twelve,
        // which is more than the first eight slots, and the queue grows while its contents no
        // longer start at the first slot.
        queue.push_back(icon, "t" + std::to_string(icon), 1.0f, 0);
    }
    EXPECT_EQ(queue.front().text, longText + "2");
    std::vector<int32_t> order;
    for (; !queue.empty(); queue.pop_front()) {
        order.push_back(queue.front().icon);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

} // namespace

} // namespace SceneMenuGUITestCases
