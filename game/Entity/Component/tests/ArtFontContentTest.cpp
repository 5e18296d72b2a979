#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "NP2DSImageFile.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPFontInfo.h"
#include "RemoteFrameRef.h"
#include "ScoreData.h"
#include "ShippedContentFixture.h"
#include "ShowScoreVisualComp.h"
#include "WorldLoader.h"

namespace ArtFontContentTestCases {

// The shipped art-font list (NPEngine.npConfig) against the texts the game draws in art fonts:
// the font each text selects is listed, is an image file of the sprite resource list that loads,
// and has an image for every character the text can hold. A character without one draws nothing.

namespace {

class ArtFontContentTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
    }
    void TearDown() override {
        NPConfig::ResetDefaults();
        ShippedContentFixture::TearDown();
    }

    // The loaded image file of the art font at face; null, failing the test, when there is none.
    static NP2DSImageFile* ArtFont(uint32_t face) {
        if (face >= NPConfig::mArtFontVec.size()) {
            ADD_FAILURE() << "the art-font list has no font " << face;
            return nullptr;
        }
        const std::string& name = NPConfig::mArtFontVec[face];
        const uint32_t id = NP2DSImageFileMgr::sInstance->GetFileID("", name, true);
        if (id == NP2DSImageFileMgr::kNone) {
            ADD_FAILURE() << "art font " << face << ": " << name << " is not in the sprite resource list";
            return nullptr;
        }
        NP2DSImageFile* file = NP2DSImageFileMgr::sInstance->GetFile(id);
        EXPECT_NE(file, nullptr) << "art font " << face << ": " << name << " does not load";
        return file;
    }
};

TEST_F(ArtFontContentTest, EveryTextDrawnInAnArtFontFindsEachOfItsCharacters) {
    struct Use {
        const char* text;
        NPFontInfo font;
        // Every character the text can hold.
        const wchar_t* characters;
    };
    const Use uses[] = {
        {"score pop-up (\"+50\")", HalvornGame::ScoreData::DefScorefontInfo, L"+0123456789"},
        // The multiplier is written with %g: "*2", "*1.5".
        {"score multiplier", HalvornGame::ShowScoreNode::FONTINF_MULTIPE, L"*.0123456789"},
        {"friend's distance (\"120M\")", HalvornGame::RemoteFrameRef::m_scoreFontInfo, L"0123456789M"},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.text);
        EXPECT_TRUE(use.font.IsArtFont());
        const NP2DSImageFile* file = ArtFont(use.font.mFace);
        if (file == nullptr) {
            continue;
        }
        for (const wchar_t* c = use.characters; *c != L'\0'; ++c) {
            EXPECT_NE(file->GetImage(static_cast<uint32_t>(*c)), nullptr)
                << "font " << use.font.mFace << " has no image for '" << static_cast<char>(*c) << "'";
        }
    }
}

TEST_F(ArtFontContentTest, EveryListedFontAndEveryFontARunLoadsAheadIsThere) {
    for (unsigned long face : HalvornGame::WorldLoader::kRunArtFonts) {
        EXPECT_LT(face, NPConfig::mArtFontVec.size()) << "a run loads art font " << face;
    }
    for (uint32_t face = 0; face < NPConfig::mArtFontVec.size(); ++face) {
        const NP2DSImageFile* file = ArtFont(face);
        EXPECT_TRUE(file == nullptr || file->GetImage('0') != nullptr) << "font " << face << " has no digits";
    }
}

} // namespace

} // namespace ArtFontContentTestCases
