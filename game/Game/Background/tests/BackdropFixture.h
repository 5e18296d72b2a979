/*
 * Prepares what a backdrop needs to be built without image files. Sprite and actor files are
 * generated as XML text, written to a sandboxed bundle and registered under fixed ids, while
 * difficulty tables and alternations are put together directly in memory. The pieces are linked by
 * these ids and by frame names, so a change to one usually has to be repeated in another. The
 * fixture changes process-wide settings and the renderer's resolution in SetUp and puts the saved
 * values back in TearDown.
 */
#pragma once

// Shared pieces of the backdrop tests: a bundle with small sprite files whose frames have fixed
// widths (no images: their bounds are stored), the renderer's resolution, the game configuration
// (for the visual-effects switch) and alternations built in code.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AlternateBGModel.h"
#include "GameConfig.h"
#include "GameDifficultyModel.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPRender.h"
#include "TestSupport.h"

namespace backdroptest {

// A frame of the given width and height 100, its top-left corner at the origin.
inline std::string Frame(int id, const std::string& name, int width, const std::string& extra = "") {
    // The left edge is 0, so RT is also the width that CycleNode measures. The extra text goes
    // inside the frame element, for instance a collider list.
    return "<Frame ID=\"" + std::to_string(id) + "\" Name=\"" + name + "\"><Bounding LT=\"0\" TP=\"0\" RT=\"" +
           std::to_string(width) + "\" BM=\"100\"/><BoundCustom>True</BoundCustom>" + extra + "</Frame>";
}

inline std::string FrameFile(const std::vector<std::string>& frames) {
    std::string text = "<FrameList>";
    for (const std::string& frame : frames) {
        text += frame;
    }
    return text + "</FrameList>";
}

// A looping actor of one "Body" layer showing frame `frame` of the frame file with Guid `guid`.
inline std::string Actor(int id, const std::string& name, int guid, int frame) {
    // The Time element is left open so that each use can close it with its own time. The two keys,
    // at 0 and 4, show the same frame, so the actor has a duration but its picture does not
    // change.
    const std::string key = "<FrameRef Resfile=\"" + std::to_string(guid) + "\" Frameid=\"" + std::to_string(frame) +
                            "\"><Time>";
    return "<Actor ID=\"" + std::to_string(id) + "\" Name=\"" + name +
           "\"><Loop>True</Loop><LayerList><Layer Name=\"Body\">" + key + "0</Time></FrameRef>" + key +
           "4</Time></FrameRef></Layer></LayerList></Actor>";
}

inline constexpr const char* kPath = "Sprite/BackGround/";
inline constexpr const char* kBGFile = "BG_T.npSprite";
// The flash and highest strips name this file themselves, so their pictures must be frames of it
// and not of the background file.
inline constexpr const char* kExtrasFile = "Extras_T.npSprite";
inline constexpr const char* kFlashActorPath = "Action/Background/";
inline constexpr const char* kFlashActorFile = "Flash_T.npAction";

// A difficulty table with one section per flag; only the background-change byte is set.
class FlagTable : public HalvornGame::GameDifficultyModel {
public:
    // Fills the base class's list directly, without loading a file: {true, false} makes two
    // sections whose flag bytes are 1 and 0.
    explicit FlagTable(const std::vector<bool>& flags) {
        for (bool flag : flags) {
            auto info = std::make_unique<HalvornGame::DifficultyInfo>();
            // Clears the whole record first, so that no other section value is left indeterminate.
            std::memset(info->bytes, 0, sizeof(info->bytes));
            info->bytes[HalvornGame::DifficultyInfo::kBgChangeOffset] = flag ? 1 : 0;
            m_vecInfo.push_back(std::move(info));
        }
    }
};

// One picture.
inline HalvornGame::SpriteInfo Pic(const std::string& name, int32_t move = 1, int32_t visible = 1) {
    HalvornGame::SpriteInfo p;
    // An empty name is a gap in the strip. A named picture with Visible 0 is left out only while
    // visual effects are off.
    p.Name = name;
    p.Move = move;
    p.Visible = visible;
    return p;
}

// A level with one strip drawn by depth node `depth`.
inline HalvornGame::CycleSpriteInfo Strip(int32_t depth, float speed, float proportion,
                                          std::vector<HalvornGame::SpriteInfo> pictures) {
    HalvornGame::CycleSpriteInfo strip;
    // Level is the depth node that draws the strip, which is separate from the AlternateInfo level
    // the strip is stored under.
    strip.Level = depth;
    strip.SpeedInfo.Speed = speed;
    strip.SpeedInfo.SpeedProportion = proportion;
    strip.Sprites = std::move(pictures);
    return strip;
}

// The test alternation, three pictures:
//   low (depth 0, proportion 0.1):     L0a, L0b, L0c (400 wide)
//   middle (depth 1, proportion 0.5):  Ma (1000 wide), "" (hidden), Mc flagged invisible
//   flash (depth 2, frames, Loop 2, proportion 0.25): Fa (200 wide), Fb (120 wide), ""
//   top (depth 3, proportion 0.3):     "", Tb (300 wide), Tb
//   highest (depth 6, frames):         Ha, "", Hc
inline HalvornGame::AlternateInfo TestAlternation() {
    using HalvornGame::AlternateInfo;
    // Each strip lists three pictures to match the change count. The gaps sit at different
    // indices, so stepping through the pictures makes strips both appear and disappear.
    AlternateInfo info;
    info.BGFileName = kBGFile;
    info.ChangeCount = 3;
    // CycleNode::UpdateSpeed replaces the starting speed with run speed times proportion: at a run
    // speed of 600 this strip moves at 60 pixels per second and the middle one at 300.
    info.Levels[AlternateInfo::LowLevel].push_back(Strip(0, 10.0f, 0.1f, {Pic("L0a"), Pic("L0b"), Pic("L0c")}));
    // At 960 pixels and scale 1, Ma is wider than the screen and takes the minimum of 2 tiles.
    // L0a, 400 wide, takes 960 / 400 + 2 = 4.
    info.Levels[AlternateInfo::MiddleLevel].push_back(
        Strip(1, 10.0f, 0.5f, {Pic("Ma"), Pic("", 0, 0), Pic("Mc", 1, 0)}));
    HalvornGame::CycleSpriteInfo flash = Strip(2, 0.0f, 0.25f, {Pic("Fa"), Pic("Fb"), Pic("", 0, 0)});
    flash.SpeedInfo.Loop = 2;
    flash.SpeedInfo.FilePath = kPath;
    flash.SpeedInfo.FileName = kExtrasFile;
    flash.SpeedInfo.IsSprite = 1;
    info.Levels[AlternateInfo::FlashLevel].push_back(flash);
    // Tb is listed twice, so the last change goes to a picture with the same name.
    info.Levels[AlternateInfo::TopLevel].push_back(Strip(3, 10.0f, 0.3f, {Pic("", 0, 0), Pic("Tb"), Pic("Tb")}));
    HalvornGame::CycleSpriteInfo highest = Strip(6, 0.0f, 1.0f, {Pic("Ha", 0), Pic("", 0, 0), Pic("Hc", 0)});
    highest.SpeedInfo.FilePath = kPath;
    highest.SpeedInfo.FileName = kExtrasFile;
    info.Levels[AlternateInfo::HightestLevel].push_back(highest);
    return info;
}

// The bundle, the sprite registries, a 960 x 640 renderer and the game configuration.
class BackdropFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings are static and shared with every other test in the process, so they are
        // saved before being changed.
        mSavedBinary = NPConfig::mBinaryLoad;
        mSavedActionTime = NPConfig::mActionTime;
        // The files written below are XML text, so binary loading has to be off.
        NPConfig::mBinaryLoad = false;
        NPConfig::mActionTime = 10;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        const testsupport::TempDir& bundle = mSandbox->Bundle();
        bundle.Write(std::string(kPath) + kBGFile,
                     FrameFile({Frame(0, "L0a", 400), Frame(1, "L0b", 400), Frame(2, "L0c", 400),
                                Frame(3, "Ma", 1000), Frame(4, "Mc", 1000), Frame(5, "Tb", 300)}));
        // Frame 4 is the one the actors below refer to as file 61, frame 4. Changing its id, or
        // the id this file is registered under, breaks them.
        bundle.Write(std::string(kPath) + kExtrasFile,
                     FrameFile({Frame(0, "Fa", 200), Frame(1, "Fb", 120), Frame(2, "Ha", 50), Frame(3, "Hc", 50),
                                Frame(4, "Body", 100,
                                      "<ColliderList><Collider Name=\"Body\" Type=\"0\" LT=\"0\" TP=\"0\" "
                                      "RT=\"100\" BM=\"50\"/></ColliderList>")}));
        // This file and the next carry the names CycleBG uses for its bonus and black-hole
        // backdrops. Rainbow and Planet are narrower than the 960-pixel screen.
        bundle.Write(std::string(kPath) + "Background_BonusLevels_01.npSprite",
                     FrameFile({Frame(0, "Sky", 64), Frame(1, "Rainbow", 800), Frame(2, "Cloud", 1024),
                                Frame(3, "PreCloud", 1024)}));
        bundle.Write(std::string(kPath) + "Background_BonusLevels_02.npSprite",
                     FrameFile({Frame(0, "Star_Sky", 256), Frame(1, "Planet", 600), Frame(2, "Aerolite", 1024),
                                Frame(3, "Cloud", 1024), Frame(4, "PreCloud", 1024)}));
        bundle.Write(std::string(kFlashActorPath) + kFlashActorFile,
                     "<ActorList>" + Actor(0, "Drift", 61, 4) + Actor(1, "Sway", 61, 4) + "</ActorList>");
        // All three actors show the same Body frame and differ only in id and name.
        bundle.Write("Action/Effect/Game_Effect.npAction", "<ActorList>" + Actor(0, "dandelion", 61, 4) +
                                                               Actor(1, "leaf", 61, 4) +
                                                               Actor(2, "fireflames", 61, 4) + "</ActorList>");
        // The registries must exist before files are added through their instances. TearDown shuts
        // them down in the opposite order.
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSFrameFileMgr::sInstance->AddFile(60, kPath, kBGFile);
        NP2DSFrameFileMgr::sInstance->AddFile(61, kPath, kExtrasFile);
        NP2DSFrameFileMgr::sInstance->AddFile(62, kPath, "Background_BonusLevels_01.npSprite");
        NP2DSFrameFileMgr::sInstance->AddFile(63, kPath, "Background_BonusLevels_02.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(64, kFlashActorPath, kFlashActorFile);
        NP2DSActorFileMgr::sInstance->AddFile(65, "Action/Effect/", "Game_Effect.npAction");
        // A renderer may already exist; only one created here is shut down again in TearDown.
        mOwnsRender = NPRender::sInstance == nullptr;
        if (mOwnsRender) {
            NPRender::Init();
        }
        mSavedW = NPRender::sInstance->GetResolutionW();
        mSavedH = NPRender::sInstance->GetResolutionH();
        // A height of 640 makes CycleNode::ScreenScale return 1, so sizes on screen equal the
        // frame widths written above.
        SetResolution(960, 640);
        HalvornGame::GameConfig::Create();
    }

    void TearDown() override {
        HalvornGame::GameConfig::DestroyInstance();
        // Has to come before the renderer is shut down, because it goes through the renderer's
        // instance.
        SetResolution(mSavedW, mSavedH);
        if (mOwnsRender) {
            NPRender::ShutDown();
        }
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        // The bundle goes only after the registries that had its files registered.
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPConfig::mActionTime = mSavedActionTime;
    }

    static void SetResolution(uint32_t width, uint32_t height) {
        // CycleNode reads the resolution once, in its constructor, so a test that wants another
        // size must set it before building the strips.
        NPRender::sInstance->SetResolutionW(width);
        NPRender::sInstance->SetResolutionH(height);
    }

    // Works only between SetUp and TearDown, while the game configuration exists. Turning effects
    // off makes the backdrop leave out pictures flagged invisible, such as Mc.
    static void SetVisualEffects(bool on) { HalvornGame::GameConfig::self->UseVisualEffect(on); }

    // Held by pointer so that TearDown can remove the sandbox at a chosen point instead of at the
    // fixture's destruction.
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    bool mSavedBinary = false;
    uint16_t mSavedActionTime = 0;
    bool mOwnsRender = false;
    uint32_t mSavedW = 0;
    uint32_t mSavedH = 0;
};

} // namespace backdroptest
