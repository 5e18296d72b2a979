/*
 * Checks how art fonts turn character codes into image rectangles, using small module files
 * written into a sandbox bundle. The face number picks a path from NPConfig::mArtFontVec, the
 * image file manager must hold that path, and the character code is then looked up as an image id
 * in the loaded file. The fixture sets up all three stages and leaves a gap at a different one for
 * each failing face. Further tests cover the lifetime of records and of the loaded file, storing
 * records without allocation, and the digit set that ships in the assets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFontInfo.h"
#include "NPFontTextureArt.h"
#include "TestSupport.h"

namespace NPFontTextureArtTestCases {

namespace {

// Art fonts 0: images at asset ids 0, 'A' (65) and '0'..'9' (48..57); 1: the digits only;
// 2: a name no registry entry holds; 3: a registered file that does not exist.
class NPFontTextureArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        // The two images differ in place and size from each other and from the digit cells, so a
        // rectangle tells which image a lookup ended at.
        std::string images = R"(<Image ID="0" Name="Box" SrcX="0" SrcY="0" SrcW="20" SrcH="48"/>)"
                             R"(<Image ID="65" Name="A" SrcX="100" SrcY="50" SrcW="30" SrcH="48"/>)";
        std::string digits;
        for (int d = 0; d < 10; ++d) {
            // Digit d gets its character code as id and a cell 24 wide: 7 becomes id 55 at x 168.
            // The digits lie in one row, 32 high.
            digits += "<Image ID=\"" + std::to_string(48 + d) + "\" Name=\"" + std::to_string(d) +
                      "\" SrcX=\"" + std::to_string(24 * d) + "\" SrcY=\"0\" SrcW=\"24\" SrcH=\"32\"/>";
        }
        // No X.png is written to the bundle, so the tests look at texture ids and rectangles and
        // not at pixels.
        const std::string tex =
            R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/ArtFont/" File="X.png"/></SCTexList>)";
        mSandbox->Bundle().Write("ArtFont/Mixed.npModule",
                                 tex + "<ImageList>" + images + digits + "</ImageList>");
        mSandbox->Bundle().Write("ArtFont/Digits.npModule", tex + "<ImageList>" + digits + "</ImageList>");

        mSaved = NPConfig::mArtFontVec;
        // The position in this list is the face number. Unlisted is missing from the AddFile calls
        // below, while Absent is registered there but has no file in the bundle.
        NPConfig::mArtFontVec = {"ArtFont/Mixed.npModule", "ArtFont/Digits.npModule",
                                 "ArtFont/Unlisted.npModule", "ArtFont/Absent.npModule"};
        NP2DSTextureCache::Init();
        NP2DSImageFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(11, "ArtFont/", "Mixed.npModule");
        NP2DSImageFileMgr::sInstance->AddFile(12, "ArtFont/", "Digits.npModule");
        NP2DSImageFileMgr::sInstance->AddFile(13, "ArtFont/", "Absent.npModule");
    }

    void TearDown() override {
        NP2DSImageFileMgr::ShutDown();
        NP2DSTextureCache::ShutDown();
        NPConfig::mArtFontVec = mSaved;
        mSandbox.reset();
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::vector<std::string> mSaved;
};

// One lookup and the rectangle it must give; the expected advance and the presence of a texture
// are both derived from that rectangle.
struct ArtCase {
    uint32_t face;
    uint32_t character;
    NPRect rect; // all 0: no texels, no texture, no advance
};

class NPFontArtMappingTest : public NPFontTextureArtTest, public ::testing::WithParamInterface<ArtCase> {};

// A failed lookup still has to return a record, an empty one holding the requested code, so
// callers need no null check for unknown characters or faces.
TEST_P(NPFontArtMappingTest, CharacterCodeIsTheAssetId) {
    const ArtCase c = GetParam();
    testsupport::LogCapture log;
    NPFontTextureArt art(c.face);
    const NPFontInfo font(c.face, 24, 0, 1);
    NPFontTexture::CharInfo* g = art.GetCharInfo(font, c.character);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mRect, c.rect);
    EXPECT_EQ(g->mOutlineRect, NPRect::Empty);
    // The record keeps the code that was asked for even when the image of asset 0 stands in for
    // it.
    EXPECT_EQ(g->mChar, c.character);
    EXPECT_EQ(g->mBearingX, 0);
    EXPECT_EQ(g->mBearingY, 0);
    // The advance is the width of the image: 'A' spans 100 to 130 and advances 30.
    EXPECT_EQ(g->mAdvance, c.rect.right - c.rect.left);
    if (c.rect == NPRect::Empty) {
        EXPECT_EQ(g->mTextureID, NPFontTexture::kNoTexture);
    } else {
        EXPECT_NE(g->mTextureID, NPFontTexture::kNoTexture);
    }
    EXPECT_EQ(art.GetCharInfo(font, c.character), g); // created once
}

// Rectangles are left, top, right, bottom, so SrcX 100 and SrcW 30 give right 130. The low 16 bits
// of 0x10041 are the code of 'A'; expecting the box there shows that the code is not cut to 16
// bits.
INSTANTIATE_TEST_SUITE_P(Codes, NPFontArtMappingTest,
                         ::testing::Values(ArtCase{0, 'A', NPRect(100, 50, 130, 98)}, // its own image
                                           ArtCase{0, '7', NPRect(168, 0, 192, 32)},  // digit image 55
                                           ArtCase{0, 200, NPRect(0, 0, 20, 48)},     // no image: asset 0
                                           ArtCase{0, 0x10041,
                                                   NPRect(0, 0, 20, 48)},         // beyond the table: asset 0
                                           ArtCase{1, '0', NPRect(0, 0, 24, 32)}, // a digits-only set
                                           ArtCase{1, '9', NPRect(216, 0, 240, 32)}, //
                                           ArtCase{1, 'x', NPRect::Empty},   // neither its image nor asset 0
                                           ArtCase{2, '1', NPRect::Empty},   // not registered
                                           ArtCase{3, '1', NPRect::Empty},   // file cannot be loaded
                                           ArtCase{9, '1', NPRect::Empty})); // no such art font

// The same digit at sizes 24 and 48 must give two records with one rectangle, so size is part of
// the key but does not scale the source cell.
TEST_F(NPFontTextureArtTest, RecordsArePerSizeAndTheFileIsUnloadedWithTheSet) {
    auto art = std::make_unique<NPFontTextureArt>(1);
    const uint32_t id = art->GetFileID();
    ASSERT_NE(id, NP2DSImageFileMgr::kNone);
    EXPECT_NE(NP2DSImageFileMgr::sInstance->GetLoadedFile(id), nullptr);
    NPFontTexture::CharInfo* small = art->GetCharInfo(NPFontInfo(1, 24, 0, 1), '5');
    NPFontTexture::CharInfo* large = art->GetCharInfo(NPFontInfo(1, 48, 0, 1), '5');
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(small->mRect, large->mRect);
    EXPECT_EQ(art->GetCharCount(), 2u);
    // The id was copied out beforehand, so the manager can still be asked about the file once the
    // font is gone.
    art.reset();
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetLoadedFile(id), nullptr);
}

// A texture made with spare records stores that many glyphs without allocating; the records
// keep their keys and values, and an existing record still wins.
TEST(NPFontTextureSpareTest, SpareRecordsAreTakenWithoutAllocating) {
    // Makes Store callable from the test, so records can be put in without a font behind them.
    class Table : public NPFontTexture {
    public:
        using NPFontTexture::NPFontTexture;
        using NPFontTexture::Store;
    };
    Table table(8);
    NPFontTexture::CharInfo record;
    // Read after the table is built, so its spare records are not counted. Whatever runs between
    // the two readings, the passing checks included, must not allocate.
    const uint64_t before = testsupport::AllocationCount();
    for (uint32_t c = 0; c < 8; ++c) {
        record.mAdvance = static_cast<int32_t>(c);
        ASSERT_EQ(table.Store(c, record)->mAdvance, static_cast<int32_t>(c));
    }
    record.mAdvance = 99;
    // Key 3 is already taken: Store hands back the old record with advance 3 and ignores the 99.
    EXPECT_EQ(table.Store(3, record)->mAdvance, 3);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_EQ(table.GetCharCount(), 8u);
    // Comes after the last reading of the counter, because a ninth record may allocate.
    EXPECT_EQ(table.Store(8, record)->mAdvance, 99); // past the spares, stored all the same
}

// Reads the real module from the source tree, so changing the cell layout of the shipped digits
// breaks this test.
TEST_F(NPFontTextureArtTest, ShippedDigitSetMapsEachDigitToItsCell) {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NPFont/tests/"));
    }
    std::ifstream in(root + "/assets/Sprite/ArtFont/Digits.npModule", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    mSandbox->Bundle().Write("Sprite/ArtFont/Digits.npModule", bytes.str());
    NP2DSImageFileMgr::sInstance->AddFile(14, "Sprite/ArtFont/", "Digits.npModule");
    // Replaces the fixture's list, which makes the shipped set face 0; TearDown restores the saved
    // list.
    NPConfig::mArtFontVec = {"Sprite/ArtFont/Digits.npModule"};

    NPFontTextureArt art(0);
    for (uint32_t d = 0; d < 10; ++d) {
        // The code is '0' + d, so the last lookup is '9' with the cell from 216 to 240.
        NPFontTexture::CharInfo* g = art.GetCharInfo(NPFontInfo(0, 32, 0, 1), '0' + d);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->mRect, NPRect(int32_t(24 * d), 0, int32_t(24 * d + 24), 32)) << d;
        EXPECT_NE(g->mTextureID, NPFontTexture::kNoTexture);
    }
}

} // namespace

} // namespace NPFontTextureArtTestCases
