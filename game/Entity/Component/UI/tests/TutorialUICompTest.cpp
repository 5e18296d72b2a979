// The tutorial page and its owner on the shipped layout: a lesson stops the run and its guide
// resumes it, the reading lessons end by themselves or at a tap, the pause box counts down,
// dying and finishing show the same finished boxes, the hints, and leaving the tutorial saves
// the done flag once.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../tests/TutorialProbe.h"
#include "AIManager.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "LocalSaveHelper.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "TimerManager.h"
#include "TutorialGUIImpl.h"
#include "TutorialModel.h"
#include "TutorialUIComp.h"

namespace TutorialUICompTestCases {

namespace {

using HalvornGame::TutorialGUIImpl;
using HalvornGame::TutorialUIComp;
using tutorialtest::Names;
using tutorialtest::Of;

std::string ShippedLayout() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Entity/"));
    }
    std::ifstream in(root + "/assets/" + TutorialGUIImpl::kLayoutFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A lesson record laid out by hand: id, title key (64 bytes), text key (256), action.
std::string Lesson(uint32_t id, const std::string& title, const std::string& text, uint32_t action) {
    std::string r(328, '\0');
    gametables::PutU32(r, 0, id);
    gametables::PutText(r, 4, title, 64);
    gametables::PutText(r, 68, text, 256);
    gametables::PutU32(r, 324, action);
    return r;
}

class TutorialUICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.Write("TutorialInfo.bin",
                     gametables::Table({Lesson(0, "T0", "Read0", 2), Lesson(1, "T1", "Jump1", 0),
                                        Lesson(2, "T2", "Slide2", 1), Lesson(4, "T4", "Tap4", 3),
                                        Lesson(5, "T5", "Done5", 0)},
                                       328));
        tables.Files().Bundle().Write(TutorialGUIImpl::kLayoutFile, ShippedLayout());
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
        NPGUILib::Init();
        Zudad::EntityManager::Create();
        Zudad::AIManager::Create();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        Zudad::Singleton<HalvornGame::TimerManager>::Create();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        HalvornGame::LocalSaveHelper::Create();
        Data().tutorialRun = true;
        tutorialtest::Listen();
        owner = new TutorialUIComp();
        auto* entity = new Zudad::Entity(1, "TutorialUI", nullptr);
        entity->AddComponent(owner);
        Zudad::EntityManager::self->AddEntity(entity);
        page = owner->GetTutorialPage();
        ASSERT_NE(page, nullptr);
        Send(10, 40);
    }
    void TearDown() override {
        Zudad::EntityManager::DestroyInstance();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::TimerManager>::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        NPGUILib::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
    }

    static HalvornGame::GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }
    void Send(int32_t category, int32_t id, void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        owner->OnEvent(&event);
    }
    void ShowLesson(uint32_t id) { Send(10, TutorialUIComp::kEventLesson, &id); }
    // Time passes for the page's animations and its timer (which run while the game is paused).
    void Advance(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            HalvornGame::TimerManager::self->Update(0.05f);
            page->Update(0.05f);
        }
    }
    NPGUIControl* Control(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Shown(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetVisible();
    }
    void Fire(const char* name, uint32_t type) {
        NPGUIControl* control = Control(name);
        NPGUIEventArgs args(control);
        control->HandleEvent(type, args);
    }
    void Click(const char* name) { Fire(name, NPGUIEventType::MouseClick); }
    void Press(const char* name) {
        Fire(name, NPGUIEventType::MouseDown);
        Fire(name, NPGUIEventType::MouseRise);
        Fire(name, NPGUIEventType::MouseClick);
        Fire(name, NPGUIEventType::ButtonClick);
    }

    gametables::TableSandbox tables;
    TutorialUIComp* owner = nullptr; // the entity's
    TutorialGUIImpl* page = nullptr; // the desktop's
};

TEST_F(TutorialUICompTest, ThePageOpensEmptyAndTheRunningDisplaysHintsGo) {
    EXPECT_TRUE(page->GetVisible());
    for (const char* box : {"TutorialPanel", "PausePanel", "pic_mask", "OverPanel", "FinishPanel",
                            "CountDownLab", "TG_Jump", "TG_Slide", "pic_ArrowL", "pic_ArrowR"}) {
        EXPECT_FALSE(Shown(box)) << box;
    }
    EXPECT_EQ(page->GetLessonState(), TutorialGUIImpl::LESSON_JUMP);
    EXPECT_EQ(page->GetCurrentStep(), 0u);
    EXPECT_EQ(page->GetTimerId(), 0u);
    tutorialtest::Log().clear();
    Send(10, TutorialUIComp::kEventReset);
    ASSERT_EQ(Names(9), (std::vector<std::string>{"9/79", "9/78"}));
    EXPECT_EQ(Of(9, 79)[0].value, 0);
    EXPECT_EQ(Of(9, 78)[0].value, 0);
    EXPECT_FLOAT_EQ(owner->GetTotalJumpTick(), 2.0f);
    EXPECT_EQ(owner->GetMaxSlideCount(), 3);
}

TEST_F(TutorialUICompTest, TheJumpLessonStopsTheRunUntilItsGuideIsPressed) {
    tutorialtest::Log().clear();
    ShowLesson(1);
    EXPECT_EQ(Names(5), (std::vector<std::string>{"5/84"}));
    EXPECT_TRUE(Data().tutorialPause);
    EXPECT_EQ(owner->GetShownLesson(), 1);
    EXPECT_TRUE(Shown("TutorialPanel"));
    EXPECT_TRUE(Shown("pic_mask"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Shown(("pan_Ani" + std::to_string(i)).c_str()), i == 1) << i;
    }
    // The lesson's texts come from its record.
    EXPECT_EQ(static_cast<NPGUILabel*>(Control("lab_tutorial"))->GetTextKey(), "Jump1");
    EXPECT_EQ(static_cast<NPGUILabel*>(Control("lab_title"))->GetTextKey(), "T1");
    EXPECT_TRUE(Shown("TitlePanel2"));
    // The guide comes after a second and a half; the slide guide never does.
    Advance(1.4f);
    EXPECT_FALSE(Shown("TG_Jump"));
    Advance(0.2f);
    EXPECT_TRUE(Shown("TG_Jump"));
    EXPECT_TRUE(Shown("pic_ArrowR"));
    EXPECT_FALSE(Shown("TG_Slide"));
    Press("TG_Slide"); // a slide during the jump lesson does nothing
    Click("pic_mask"); // nor a tap elsewhere
    EXPECT_EQ(Names(5), (std::vector<std::string>{"5/84"}));
    Press("TG_Jump");
    EXPECT_EQ(Names(), (std::vector<std::string>{"5/84", "5/86", "5/99", "9/78"}));
    EXPECT_EQ(Of(9, 78)[0].value, 1);
    EXPECT_FALSE(Shown("TutorialPanel"));
    EXPECT_FALSE(Shown("pic_mask"));
    EXPECT_FALSE(Shown("pic_ArrowR"));
    // The guide has done its work: pressed again it asks for nothing more.
    EXPECT_FALSE(Shown("TG_Jump"));
    Press("TG_Jump");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(page->GetLessonState(), TutorialGUIImpl::LESSON_OVER);
}

TEST_F(TutorialUICompTest, TheSlideGuideAnswersThePressItself) {
    ShowLesson(2);
    Advance(1.6f);
    EXPECT_TRUE(Shown("TG_Slide"));
    EXPECT_TRUE(Shown("pic_ArrowL"));
    tutorialtest::Log().clear();
    Click("TG_Jump"); // a jump click during the slide lesson does nothing
    EXPECT_TRUE(Names().empty());
    Fire("TG_Slide", NPGUIEventType::MouseDown);
    EXPECT_EQ(Names(), (std::vector<std::string>{"5/86", "5/100", "9/79"}));
    EXPECT_EQ(Of(9, 79)[0].value, 1);
    EXPECT_FALSE(Shown("TutorialPanel"));
    EXPECT_FALSE(Shown("pic_ArrowL"));
}

TEST_F(TutorialUICompTest, ReadingLessonsEndByThemselvesOrAtATapOnceTheGuideTimeIsUp) {
    // Each case: the lesson, when a tap comes (none: never) and when the lesson ends.
    const struct {
        uint32_t lesson;
        float tapAt;
        float endsAt;
    } cases[] = {
        {0, -1.0f, 8.0f}, // read: 1.5 s, then 6.5 s more
        {0, 1.0f, 8.0f},  // a tap within the first 1.5 s does nothing
        {0, 1.6f, 1.6f},  // one after them ends the lesson
        {5, -1.0f, 8.0f}, // the last lesson is read whatever its record says
        {4, -1.0f, 1.5f}, // tap lessons end after 1.5 s
        {4, 0.0f, 0.0f},  // or at once at a tap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lesson) + " tap at " + std::to_string(c.tapAt));
        ShowLesson(c.lesson);
        EXPECT_EQ(Shown("TitlePanel2"), c.lesson != 5);
        tutorialtest::Log().clear();
        float now = 0.0f;
        if (c.tapAt >= 0.0f) {
            Advance(c.tapAt);
            now = c.tapAt;
            Click("pic_mask");
        }
        if (c.endsAt > now) {
            Advance(c.endsAt - now - 0.2f);
            EXPECT_TRUE(Of(5, 86).empty());
            Advance(0.3f);
        }
        EXPECT_EQ(Of(5, 86).size(), 1u);
        EXPECT_FALSE(Shown("TutorialPanel"));
        EXPECT_FALSE(Shown("pic_mask"));
        EXPECT_EQ(page->GetTimerId(), 0u);
    }
}

TEST_F(TutorialUICompTest, ThePauseBoxCountsDownBeforeTheRunResumes) {
    Send(10, TutorialUIComp::kEventPaused);
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_TRUE(Shown("pic_mask"));
    tutorialtest::Log().clear();
    Press("btn_resume");
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_TRUE(Shown("CountDownLab"));
    EXPECT_EQ(static_cast<NPGUILabel*>(Control("CountDownLab"))->GetTextA(), "3");
    Advance(0.6f);
    EXPECT_EQ(static_cast<NPGUILabel*>(Control("CountDownLab"))->GetTextA(), "2");
    EXPECT_TRUE(Of(5, 86).empty());
    Advance(1.2f);
    EXPECT_EQ(Of(5, 86).size(), 1u);
    EXPECT_FALSE(Shown("CountDownLab"));
    EXPECT_FALSE(Shown("pic_mask"));
}

// Dying shows the same boxes as completing, but their words say the run ended instead of praising.
TEST_F(TutorialUICompTest, DyingShowsTheSameFinishedBoxesAsCompleting) {
    const struct {
        int32_t id;
        const char* title;
        const char* text;
    } cases[] = {{TutorialUIComp::kEventRunnerDied, "Tutorial_Fell_Title", "Tutorial_Fell_Text"},
                 {TutorialUIComp::kEventCompleted, "Tutorial_Finished_Title", "Tutorial_Finished_Text"}};
    for (const auto& c : cases) {
        const int32_t id = c.id;
        SCOPED_TRACE(id);
        Send(10, id);
        for (const char* name : {"FinishTitle", "OverLine"}) {
            auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->GetTextKey(), c.title) << name;
        }
        auto* text = NPDynamicCast<NPGUILabel>(page->RecChildByName("FinishText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextKey(), c.text);
        EXPECT_TRUE(Shown("OverPanel"));
        EXPECT_TRUE(Shown("pic_mask"));
        EXPECT_FALSE(Shown("FinishPanel"));
        // The banner fades in, its second line after it, and three seconds later the finish box.
        Advance(2.5f);
        EXPECT_TRUE(Shown("pan_Over"));
        EXPECT_FALSE(Shown("FinishPanel"));
        Advance(1.5f);
        EXPECT_FALSE(Shown("OverPanel"));
        EXPECT_TRUE(Shown("FinishPanel"));
        EXPECT_TRUE(page->IsFinishShown());
        tutorialtest::Log().clear();
        Press("btn_TryAgain");
        EXPECT_EQ(Names(5), (std::vector<std::string>{"5/95"}));
        EXPECT_FALSE(Shown("FinishPanel"));
        EXPECT_FALSE(Shown("pic_mask"));
    }
}

TEST_F(TutorialUICompTest, HintsShowAndHideTheRings) {
    bool on = true;
    bool off = false;
    Send(10, TutorialUIComp::kEventJumpHint, &on);
    EXPECT_TRUE(Shown("pic_ArrowR"));
    EXPECT_FALSE(Shown("pic_ArrowL"));
    Send(10, TutorialUIComp::kEventSlideHint, &on);
    EXPECT_TRUE(Shown("pic_ArrowL"));
    Send(10, TutorialUIComp::kEventJumpHint, &off);
    EXPECT_FALSE(Shown("pic_ArrowR"));
    EXPECT_TRUE(Shown("pic_ArrowL"));
}

TEST_F(TutorialUICompTest, LeavingTwiceSavesTheDoneFlagOnce) {
    Data().tutorialPause = true;
    Data().tutorialMarks[1] = true;
    HalvornGame::LocalSaveHelper* options = HalvornGame::LocalSaveHelper::self;
    const uint32_t saves = options->GetSaveCount();
    tutorialtest::Log().clear();
    owner->FinishTutorial();
    EXPECT_FALSE(Data().tutorialRun);
    EXPECT_FALSE(Data().tutorialPause);
    EXPECT_TRUE(Data().tutorialMarks.empty());
    EXPECT_TRUE(options->GetTutorialDone());
    EXPECT_EQ(options->GetSaveCount(), saves + 1);
    owner->SkipTutorial();
    EXPECT_EQ(options->GetSaveCount(), saves + 1);
    ASSERT_EQ(Of(5, 87).size(), 2u);
    EXPECT_FALSE(Of(5, 87)[0].hasPayload) << "destination 0: the main menu";
    // From the pause box: skip; from the finish box: finish; each leaves once more.
    Press("btn_skip");
    Press("btn_Finish");
    EXPECT_EQ(Of(5, 87).size(), 4u);
    EXPECT_EQ(options->GetSaveCount(), saves + 1);
}

TEST(TutorialInfoTest, TheRecordsFieldsAreReadFromTheirPlaces) {
    HalvornGame::TutorialInfo info{};
    const std::string bytes = Lesson(0x01020304u, "Title_Key", std::string(300, 'x'), 3);
    std::copy(bytes.begin(), bytes.end(), info.bytes);
    EXPECT_EQ(info.GetId(), 0x01020304u);
    EXPECT_EQ(info.GetTitleKey(), "Title_Key");
    // An unterminated field ends with the field.
    EXPECT_EQ(info.GetTextKey(), std::string(256, 'x'));
    EXPECT_EQ(info.GetAction(), 3u);
    EXPECT_EQ(info.bytes[324], 3);
    EXPECT_EQ(info.bytes[0], 4);
}

} // namespace

} // namespace TutorialUICompTestCases
