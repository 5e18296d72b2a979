/*
 * Runs the resource manager over a small configuration file in a sandboxed bundle, with stub
 * textures in place of real ones. Creating the manager reads the lists and loads the global
 * textures through the texture cache, so the stub factory, the cache and the file must be ready
 * first. The tests then load further textures through the same cache, ask the manager or the world
 * to release some, and look in the cache's slots to see which are left. The recorded factory calls
 * show what was loaded, in which order and with which flag.
 */
#include "ResManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPTexture.h"
#include "TestSupport.h"
#include "World.h"

namespace ResManagerTestCases {

namespace {

using HalvornGame::ResManager;

// A texture without GL: only its presence in a slot matters here.
class StubTexture : public NPTexture {
public:
    bool RecreateGLTexture() override { return false; }
};

// Both lists grow together, so an index names the same factory call in each. They outlive a test
// and are cleared in SetUp.
std::vector<std::string> gMade;
std::vector<bool> gMadeAsync;

NPTexture* MakeStub(const std::string& fullPath, bool async) {
    gMade.push_back(fullPath);
    gMadeAsync.push_back(async);
    return new StubTexture();
}

// The sections stand side by side without a common root element, and the loader has to accept
// that. Entries without a Path, the nameless File and the gaps in the mount types (no 2, 4 or 5)
// each serve a test below.
const char* const kLists = R"(<?xml version="1.0" encoding="UTF-8"?>
<GlobalTexture>
    <Texture Path="Texture/UI/" Name="common.png" Asycn="True"/>
    <Texture Name="icons.png"/>
    <Texture Path="Texture/Font/" Name="digits.png" Asycn="FALSE"/>
</GlobalTexture>
<InGameTexture>
    <Texture Path="Texture/Run/" Name="ground.png"/>
    <Texture Name="sky.png"/>
</InGameTexture>
<InGameExcludeFiles><File Name="a.png"/><File/></InGameExcludeFiles>
<OutGameExcludeFiles><File Name="b.png"/></OutGameExcludeFiles>
<MenuFiles>
    <ShopGuiImpl>
        <Texture Path="Texture/Shop/" Name="shelf.png"/>
        <Texture Name="sign.png"/>
    </ShopGuiImpl>
    <GuideGuiImpl><Texture Path="Texture/Guide/" Name="hand.png"/></GuideGuiImpl>
</MenuFiles>
<CharactersUIFiles>
    <Role TypeID="1" Path="Texture/Role/" Name="r1.png"/>
    <Role TypeID="2" Name="r2.png"/>
    <Role TypeID="3" Name="r3.png"/>
</CharactersUIFiles>
<MountsUIFiles>
    <Mount TypeID="1" Path="Texture/Mount/" Name="m1.png"/>
    <Mount TypeID="3" Name="m3.png"/>
    <Mount TypeID="6" Name="m6.png"/>
    <Mount TypeID="7" Name="m7.png"/>
</MountsUIFiles>
)";

class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMade.clear();
        gMadeAsync.clear();
        // The factory and the binary flag are static and shared with other tests in the program,
        // so both are saved here and put back in TearDown.
        mSavedFactory = NPTexturePalette::GetTextureFactory();
        NPTexturePalette::SetTextureFactory(&MakeStub);
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        NP2DSTextureCache::Init();
        mSandbox.Bundle().Write("Config/LoadConfig.xml", kLists);
    }
    void TearDown() override {
        // The manager goes before the cache, the reverse of the order in which they were made.
        ResManager::DestroyInstance();
        NP2DSTextureCache::ShutDown();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPTexturePalette::SetTextureFactory(mSavedFactory);
    }

    static NP2DSTextureCache* Cache() { return NP2DSTextureCache::sInstance; }

    // Loads a texture the way pages and sprites do.
    static uint32_t Load(const std::string& path, const std::string& name) {
        return Cache()->GetTextureID(path, name, true, false);
    }
    // A release empties the slot but keeps its id, so the wrap can still be asked for after the
    // texture is gone.
    static bool HasTexture(uint32_t id) { return Cache()->GetTextureWrap(id)->texture != nullptr; }
    // Whether the texture of path + name is still in memory; false when the cache never saw it.
    static bool Resident(const std::string& path, const std::string& name) {
        // Searches the name map instead of calling Load, which would bring a released texture back
        // and make the answer always true.
        const auto& names = Cache()->GetNameMap();
        const auto found = names.find(path + name);
        return found != names.end() && HasTexture(found->second);
    }

    testsupport::FileSandbox mSandbox;
    NPTexturePalette::TextureFactory mSavedFactory = nullptr;
    bool mSavedBinary = false;
};

TEST_F(ResManagerTest, ReadsEverySectionCarryingMissingAttributesOnInTheirSections) {
    ResManager::Create();
    const ResManager& res = *ResManager::self;

    // Global textures load at once, in file order, with their asynchronous flags.
    EXPECT_EQ(gMade, (std::vector<std::string>{"Texture/UI/common.png", "Texture/UI/icons.png",
                                               "Texture/Font/digits.png"}));
    // Unlike the path, the flag is not carried on: "icons.png" takes its folder from the entry
    // before it but is loaded with false.
    EXPECT_EQ(gMadeAsync, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(res.GetGlobalTextureIDs().size(), 3u);
    for (uint32_t id : res.GetGlobalTextureIDs()) {
        EXPECT_TRUE(HasTexture(id));
        EXPECT_TRUE(res.IsResidentTexture(id));
    }

    std::vector<std::string> inGame;
    for (const auto& t : res.GetInGameTextures()) {
        inGame.push_back(t.path + t.name);
    }
    EXPECT_EQ(inGame, (std::vector<std::string>{"Texture/Run/ground.png", "Texture/Run/sky.png"}));
    // Outside the carrying sections a missing attribute is empty.
    EXPECT_EQ(res.GetInGameExcludeFiles(), (std::vector<std::string>{"a.png", ""}));
    EXPECT_EQ(res.GetOutGameExcludeFiles(), (std::vector<std::string>{"b.png"}));
    const auto& shop = res.GetMenuFiles().at("ShopGuiImpl");
    ASSERT_EQ(shop.size(), 2u);
    // Menu groups don't carry the path: "sign.png" follows an entry with a folder and still has
    // none. The role list below does carry it.
    EXPECT_EQ(shop[1].path, "");
    EXPECT_EQ(shop[1].name, "sign.png");

    std::vector<std::string> roles;
    for (const auto& t : res.GetCharactersUIFiles()) {
        roles.push_back(std::to_string(t.type) + ":" + t.path + t.name);
    }
    EXPECT_EQ(roles, (std::vector<std::string>{"1:Texture/Role/r1.png", "2:Texture/Role/r2.png",
                                               "3:Texture/Role/r3.png"}));
}

TEST_F(ResManagerTest, BinaryLoadingNamesTheTextureContainers) {
    // Set before Create, because the names are settled while the lists are read: "common.png"
    // becomes "common.pzd" already for the first load.
    NPConfig::mBinaryLoad = true;
    ResManager::Create();
    EXPECT_EQ(gMade, (std::vector<std::string>{"Texture/UI/common.pzd", "Texture/UI/icons.pzd",
                                               "Texture/Font/digits.pzd"}));
    EXPECT_EQ(ResManager::self->GetInGameTextures().front().name, "ground.pzd");
    // Menu and preview lists keep their names.
    EXPECT_EQ(ResManager::self->GetMenuFiles().at("GuideGuiImpl")[0].name, "hand.png");
    EXPECT_EQ(ResManager::self->GetMountsUIFiles().front().name, "m1.png");
}

TEST_F(ResManagerTest, MountReleasesKeepTheChosenTypeAndTheSharedBasicPreview) {
    ResManager::Create();
    struct Case {
        int keep;
        std::vector<bool> kept; // m1, m3, m6, m7
    };
    // The first mount's preview stays for types 3 and 5 but goes for 7 and 0. Type 5 has no entry
    // of its own, so only the shared preview is left; type 0 leaves nothing.
    const Case cases[] = {
        {3, {true, true, false, false}},
        {5, {true, false, false, false}},
        {7, {false, false, false, true}},
        {0, {false, false, false, false}},
    };
    const char* names[] = {"m1.png", "m3.png", "m6.png", "m7.png"};
    for (const Case& c : cases) {
        // Loaded again for each case, since the one before has released some: "m7.png" goes in the
        // first case and must be back for the third.
        for (const char* name : names) {
            Load("Texture/Mount/", name);
        }
        ResManager::self->ReqReleaseMountsUIFiles(c.keep);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Resident("Texture/Mount/", names[i]), c.kept[i]) << c.keep << " " << names[i];
        }
    }
}

TEST_F(ResManagerTest, RoleReleasesKeepExactlyTheChosenType) {
    ResManager::Create();
    for (const char* name : {"r1.png", "r2.png", "r3.png"}) {
        Load("Texture/Role/", name);
    }
    // Roles have no shared preview: keeping type 2 drops type 1 as well, where the mounts may keep
    // theirs.
    ResManager::self->ReqReleaseCharactersUIFiles(2);
    EXPECT_FALSE(Resident("Texture/Role/", "r1.png"));
    EXPECT_TRUE(Resident("Texture/Role/", "r2.png"));
    EXPECT_FALSE(Resident("Texture/Role/", "r3.png"));
}

TEST_F(ResManagerTest, MenuAndInGameReleasesDropOnlyTheirOwnLoadedTextures) {
    ResManager::Create();
    Load("Texture/Shop/", "shelf.png");
    Load("Texture/Guide/", "hand.png");
    Load("Texture/Run/", "ground.png");
    // Counted after the loads, so that any name added by a release would show up as a difference.
    const size_t known = Cache()->GetNameMap().size();

    ResManager::self->ReqReleaseMenuFiles("StartGuiImpl"); // no such group
    EXPECT_TRUE(Resident("Texture/Shop/", "shelf.png"));
    ResManager::self->ReqReleaseMenuFiles("ShopGuiImpl");
    EXPECT_FALSE(Resident("Texture/Shop/", "shelf.png"));
    EXPECT_TRUE(Resident("Texture/Guide/", "hand.png"));

    ResManager::self->ReqReleaseInGameTextures();
    EXPECT_FALSE(Resident("Texture/Run/", "ground.png"));
    EXPECT_TRUE(Resident("Texture/Guide/", "hand.png"));
    // Entries never loaded ("sign.png", "sky.png") are skipped, not given slots.
    EXPECT_EQ(Cache()->GetNameMap().size(), known);
}

TEST_F(ResManagerTest, WorldSwitchKeepsOnlyTheGlobalTextures) {
    ResManager::Create();
    const uint32_t run = Load("Texture/Run/", "ground.png");
    // This texture is in none of the lists. It goes like the listed in-game one, so being global
    // is what saves a texture, not being known to the manager.
    const uint32_t other = Load("Texture/Misc/", "any.png");
    HalvornGame::World world;
    world.DelTexture();
    EXPECT_FALSE(HasTexture(run));
    EXPECT_FALSE(HasTexture(other));
    for (uint32_t id : ResManager::self->GetGlobalTextureIDs()) {
        EXPECT_TRUE(HasTexture(id));
    }
}

TEST_F(ResManagerTest, AMissingOrBrokenFileLeavesEveryListEmpty) {
    for (const char* content :
         {static_cast<const char*>(nullptr), "<GlobalTexture><Texture Name=\"x.png\"/>"}) {
        if (content != nullptr) {
            mSandbox.Bundle().Write("Config/LoadConfig.xml", content);
        } else {
            std::remove((mSandbox.Bundle().Path() + "/Config/LoadConfig.xml").c_str());
        }
        testsupport::LogCapture log;
        ResManager::Create();
        const ResManager& res = *ResManager::self;
        EXPECT_TRUE(res.GetGlobalTextureIDs().empty());
        EXPECT_TRUE(res.GetInGameTextures().empty());
        EXPECT_TRUE(res.GetMenuFiles().empty());
        EXPECT_TRUE(res.GetMountsUIFiles().empty());
        EXPECT_TRUE(log.Contains("LoadConfig.xml"));
        EXPECT_TRUE(gMade.empty());
        ResManager::DestroyInstance();

        // Nothing is resident then: a world switch drops everything.
        ResManager::Create();
        // The same texture that the full file lists as global; with the lists empty, nothing
        // protects it from the world switch.
        const uint32_t id = Load("Texture/UI/", "common.png");
        HalvornGame::World().DelTexture();
        EXPECT_FALSE(HasTexture(id));
        ResManager::DestroyInstance();
        // The load above went through the factory and was recorded; left there, it would fail the
        // next round's check that nothing was made.
        gMade.clear();
    }
}

} // namespace

} // namespace ResManagerTestCases
