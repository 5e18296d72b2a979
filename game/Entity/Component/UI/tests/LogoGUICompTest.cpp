// The logo page on the shipped template and layout: it shows at once, hands over (10/368, once)
// after its countdown or on a tap once the system font is ready, and never holds the frame loop
// while the font export runs: it polls once per frame and keeps the shipped fonts after 10 s.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "../../../../Utils/tests/TracedEvents.h"
#include "../../tests/ShippedContentFixture.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EventTrace.h"
#include "FpsModule.h"
#include "GUIManager.h"
#include "GameStrDef.h"
#include "LogoGUIComp.h"
#include "LogoGUIImpl.h"
#include "NPConfig.h"
#include "NPGUIEvent.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "SystemUtil.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace LogoGUICompTestCases {

namespace {

using HalvornGame::LogoGUIComp;
using HalvornGame::LogoGUIImpl;
using HalvornGame::SystemUtil;

// What the host's font export finds at its target when the page asks for the font.
enum class FontFile {
    kReady,     // the file is there: ready at once
    kUnwritable // a folder stands in its place: the export never finishes
};

class LogoGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        HalvornGame::Game::self = mGame.get();
        mShipped = {"Font/wqy-microhei.ttc", "Font/DejaVuSans.ttf"};
        NPConfig::mSysFontVec = mShipped;
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::EventTrace::StartCapture();
    }
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        if (entity != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(entity, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        SystemUtil::JoinSystemFontExport();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        NPConfig::mSysFontVec.clear();
        HalvornGame::Game::self = nullptr;
        ShippedContentFixture::TearDown();
    }

    static std::string FontPath() {
        return r3a::GetUserDirectory() + R3A_CACHES_FOLDER + HalvornGame::GameStrDef::SYSTEM_FONT_NAME;
    }
    static void WriteFont() {
        r3aCreateDirectories((r3a::GetUserDirectory() + R3A_CACHES_FOLDER).c_str());
        std::ofstream(FontPath()) << "font";
    }
    void Open(FontFile font) {
        if (font == FontFile::kReady) {
            WriteFont();
        } else {
            r3aCreateDirectories((r3a::GetUserDirectory() + R3A_CACHES_FOLDER).c_str());
            ASSERT_EQ(mkdir(FontPath().c_str(), 0700), 0) << FontPath();
        }
        entity = Zudad::EntityManager::self->CreateEntity("Logo", "Logo", true);
        ASSERT_NE(entity, nullptr);
        auto* owner = entity->GetComponent<LogoGUIComp>(Zudad::kFamilyGUI);
        ASSERT_NE(owner, nullptr);
        page = NPDynamicCast<LogoGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) {
            page->Update(0.1f);
        }
    }
    void Tap() {
        NPGUIControl* target = page->RecChildByName("LogoAnim");
        ASSERT_NE(target, nullptr);
        NPGUIEventArgs args(target);
        target->HandleEvent(NPGUIEventType::MouseClick, args);
    }
    static size_t HandedOver() { return tracetest::TracedCount("10/368", "Logo"); }
    bool FpsAllowed() const { return mGame->GetFpsModule()->CanRender(); }

    testsupport::FileSandbox files{false};
    std::vector<std::string> mShipped;
    Zudad::Entity* entity = nullptr;
    LogoGUIImpl* page = nullptr;
};

TEST_F(LogoGUICompTest, TheCountdownHandsOverOnceWithTheExportedFontInPlace) {
    Open(FontFile::kReady);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_FLOAT_EQ(page->GetCountdown(), LogoGUIImpl::kCountdownSeconds);
    Run(0.1f);
    EXPECT_FALSE(page->IsFontBusy());
    EXPECT_EQ(NPConfig::mSysFontVec, std::vector<std::string>{FontPath()});
    Run(2.0f);
    EXPECT_EQ(HandedOver(), 0u);
    EXPECT_FALSE(FpsAllowed());
    Run(0.2f);
    EXPECT_EQ(HandedOver(), 1u);
    EXPECT_TRUE(FpsAllowed());
    // The page fades out with its hide animation; nothing more is posted meanwhile or after it.
    Run(1.0f);
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(HandedOver(), 1u);
}

TEST_F(LogoGUICompTest, ATapHandsOverOnlyOnceTheFontIsReadyAndOnlyOnce) {
    Open(FontFile::kReady);
    // Before the first update the font is still to be asked for.
    Tap();
    EXPECT_EQ(HandedOver(), 0u);
    EXPECT_TRUE(page->GetVisible());
    Run(0.5f);
    Tap();
    EXPECT_EQ(HandedOver(), 1u);
    EXPECT_TRUE(page->IsNextRequested());
    EXPECT_FALSE(page->GetVisible());
    Tap();
    // The countdown ends later: still one hand-over.
    Run(3.0f);
    EXPECT_EQ(HandedOver(), 1u);
}

TEST_F(LogoGUICompTest, AFontThatNeverComesIsWaitedForFrameByFrameThenTheShippedFontsStay) {
    Open(FontFile::kUnwritable);
    testsupport::LogCapture log;
    Run(2.3f);
    EXPECT_TRUE(page->IsWaitingForFont());
    EXPECT_TRUE(log.Contains("Wait to createFont"));
    EXPECT_EQ(NPConfig::mSysFontVec, std::vector<std::string>{FontPath()});
    // Taps wait for the font too; every frame returns while the page waits.
    Tap();
    Run(9.8f);
    EXPECT_EQ(HandedOver(), 0u);
    EXPECT_TRUE(page->GetVisible());
    Run(0.3f);
    EXPECT_EQ(HandedOver(), 1u);
    EXPECT_FALSE(page->IsFontBusy());
    EXPECT_FALSE(page->IsWaitingForFont());
    EXPECT_EQ(NPConfig::mSysFontVec, mShipped);
    EXPECT_TRUE(log.Contains("the system font is still not ready after 10 s; the shipped fonts stay"));
    Run(2.0f);
    EXPECT_EQ(HandedOver(), 1u);
}

TEST_F(LogoGUICompTest, AFontReadyDuringTheWaitHandsOverOnTheNextFrame) {
    Open(FontFile::kUnwritable);
    testsupport::LogCapture log;
    Run(3.0f);
    ASSERT_TRUE(page->IsWaitingForFont());
    SystemUtil::JoinSystemFontExport();
    ASSERT_EQ(rmdir(FontPath().c_str()), 0);
    WriteFont();
    std::string path;
    ASSERT_TRUE(SystemUtil::CreateSystemFont(HalvornGame::GameStrDef::SYSTEM_FONT_NAME, path));
    EXPECT_EQ(HandedOver(), 0u);
    Run(0.1f);
    EXPECT_EQ(HandedOver(), 1u);
    EXPECT_TRUE(log.Contains("success to createFont"));
    EXPECT_EQ(NPConfig::mSysFontVec, std::vector<std::string>{FontPath()});
}

} // namespace

} // namespace LogoGUICompTestCases
