/*
 * Tests the texture palette end to end: a path gets a small numeric id, the id leads to a texture,
 * and drawing that texture gives pixels to check. The fixture swaps file loading for a factory
 * that reads colours from gFiles and logs requests in gLoads, so a test can change a file between
 * loads and count how often the palette went back to it. Both are globals shared by the tests,
 * which is why SetUp empties them. The last tests leave the palette and check how an image is laid
 * out in a power-of-two texture.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NPCommonTexture.h"
#include "NPRenderTestScene.h"
#include "NPTexturePaletteEx.h"

namespace NPTexturePaletteTestCases {

namespace {

using namespace rendertest;

// A texture made straight from memory: the stand-in for file-backed textures.
class MemoryTexture : public NPTexture {
public:
    MemoryTexture(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
        mWidth = width;
        mHeight = height;
        mFormat = NPPixelFormat::RGBA8888;
        CreateGLTexture(rgba.data(), static_cast<uint32_t>(rgba.size()));
    }
    // The constructor keeps no copy of the pixels, so there is nothing to rebuild the GL texture
    // from.
    bool RecreateGLTexture() override { return false; }
};

// The "files" the factory can read: full path -> one solid colour of a 2 x 2 image.
std::map<std::string, std::vector<uint8_t>> gFiles;
// Paths asked of the factory, in order, including those that were not found.
std::vector<std::string> gLoads;

// Logs the path before looking it up, so failed loads count as well. Null stands for an unreadable
// file.
NPTexture* LoadFromMemory(const std::string& fullPath, bool /*async*/) {
    gLoads.push_back(fullPath);
    auto found = gFiles.find(fullPath);
    if (found == gFiles.end()) {
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    // Four copies of a 4-byte colour make the 16 bytes a 2 x 2 RGBA image needs.
    for (int i = 0; i < 4; ++i) {
        rgba.insert(rgba.end(), found->second.begin(), found->second.end());
    }
    return new MemoryTexture(2, 2, rgba);
}

class TexturePalette : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        gFiles.clear();
        gLoads.clear();
        NPTexturePalette::SetTextureFactory(&LoadFromMemory);
        mProgram.reset(MakeProgram(kVertexShader, kTextureShader));
    }
    // The factory is a static setting of the palette, so it is taken back here, or it would carry
    // over into later tests.
    void TearDown() override {
        NPTexturePalette::SetTextureFactory(nullptr);
        mProgram.reset();
        RenderFixture::TearDown();
    }

    // Draws the texture over the whole window and returns the centre pixel.
    Pixel DrawTexture(NPTexture* texture, float u1 = 1.0f, float v1 = 1.0f) {
        std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
        auto* textures = new NPPropertyT();
        // Nearest filtering returns a texel's own value without blending, so tests can compare
        // colours exactly.
        textures->SetStage(0, texture, NPPropertyT::FilterNearest, NPPropertyT::WrapClamp);
        mesh->SetProperty(NPRenderObject::PropTexture, textures);
        const uint8_t white[4] = {255, 255, 255, 255};
        VertexSource quad = MakeVertices(
            Quad(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight), white, 0, 0, u1, v1));
        mesh->AddMBufferRef(quad.ref);
        mesh->Update(0);
        NPRender::Clear(NPRender::ClearColor, NPColor::Transparent, 1.0f, 0);
        mesh->Render();
        return At(mWidth / 2, mHeight / 2);
    }

    std::unique_ptr<NPShaderProgram> mProgram;
};

// Ids count up from 0 in order of first request. Asking again for a known path returns its id but
// overwrites the async flag, here from 1 to 0.
TEST_F(TexturePalette, SameKeySameIdAndTheLastAsyncFlagHolds) {
    NPTexturePaletteEx table(1024);
    const uint32_t id = table.GetTextureID("Texture/", "a.png", false, true);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(table.GetTextureWrap(id)->async, 1);
    EXPECT_TRUE(gLoads.empty()) << "without create the texture waits for GetTexture";
    EXPECT_EQ(table.GetTextureID("Texture/", "a.png", false, false), id);
    EXPECT_EQ(table.GetTextureWrap(id)->async, 0);
    EXPECT_EQ(table.GetTextureWrap(id)->managed, 1);
    EXPECT_EQ(table.GetNameMap().size(), 1u);
    EXPECT_EQ(table.GetTextureID("Texture/", "b.png", false, false), 1u);
}

// The key is the joined path, so where it is split into directory and name makes no difference.
// The last check uses the same parts in another order, which is a different file.
TEST_F(TexturePalette, EquivalentPathsGiveOneId) {
    NPTexturePaletteEx table(1024);
    const uint32_t id = table.GetTextureID("Texture/a/", "b.png", false, false);
    EXPECT_EQ(table.GetTextureID("Texture/", "a/b.png", false, false), id);
    EXPECT_EQ(table.GetNameMap().count("Texture/a/b.png"), 1u);
    EXPECT_NE(table.GetTextureID("Texture/b/", "a.png", false, false), id);
}

TEST_F(TexturePalette, FullTableRefusesNewKeysOnly) {
    NPTexturePaletteEx table(1024);
    for (uint32_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(table.GetTextureID("T/", std::to_string(i) + ".png", false, false), i);
    }
    // Ids 0 to 1023 are taken, so a new path is refused and leaves no entry in the name map, while
    // a known path still finds its id.
    EXPECT_EQ(table.GetTextureID("T/", "new.png", false, false), NPTexturePalette::kInvalidID);
    EXPECT_EQ(table.GetNameMap().size(), 1024u);
    EXPECT_EQ(table.GetTextureID("T/", "7.png", false, false), 7u);
    // Common textures draw on the same ids as named ones, so they are refused too.
    EXPECT_EQ(table.GetCommonTextureID(4, 4, NPPixelFormat::RGBA8888), NPTexturePalette::kInvalidID);

    table.DelTextureAll();
    EXPECT_TRUE(table.GetNameMap().empty());
    EXPECT_EQ(table.GetTextureID("T/", "new.png", false, false), 0u);
}

TEST_F(TexturePalette, DeletedTextureComesBackFromItsFileWithTheSameId) {
    gFiles["Texture/red.png"] = {255, 0, 0, 255};
    NPTexturePaletteEx table(16);
    // Takes id 0, so that red.png gets 1 and a lookup that wrongly fell back to 0 would show.
    table.GetTextureID("Texture/", "other.png", false, false);
    // With create set the file is read at once. The single load counted below is this one, since
    // other.png was only registered.
    const uint32_t id = table.GetTextureID("Texture/", "red.png", true, false);
    ASSERT_EQ(id, 1u);
    ASSERT_EQ(gLoads.size(), 1u);
    NPTexture* first = table.GetTexture(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), id);
    EXPECT_EQ(gLoads.size(), 1u) << "a held texture is handed out as it is";
    EXPECT_EQ(DrawTexture(first), (Pixel{255, 0, 0, 255}));

    // Drops the texture but keeps the id and its path, which is what lets GetTexture load the file
    // again later.
    table.DelTexture(id);
    EXPECT_EQ(table.GetTextureWrap(id)->texture, nullptr);
    EXPECT_TRUE(table.IsIDInUse(id));
    gFiles["Texture/red.png"] = {0, 0, 255, 255}; // the file changed meanwhile
    NPTexture* again = table.GetTexture(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), id);
    ASSERT_EQ(gLoads.size(), 2u);
    EXPECT_EQ(gLoads[1], "Texture/red.png");
    EXPECT_EQ(DrawTexture(again), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(table.GetTextureID("Texture/", "red.png", false, false), id);
}

TEST_F(TexturePalette, UnreadableFileGivesNoTextureAndIsRetried) {
    NPTexturePaletteEx table(16);
    const uint32_t id = table.GetTextureID("Texture/", "missing.png", true, false);
    EXPECT_EQ(table.GetTexture(id), nullptr);
    EXPECT_EQ(table.GetTexture(id), nullptr);
    // One load came from the create request and one from each GetTexture: a failure is not
    // remembered, so each call tries the file again.
    EXPECT_EQ(gLoads.size(), 3u);
    EXPECT_EQ(table.GetTexture(NPTexturePalette::kInvalidID), nullptr);
    // A table of 16 has ids 0 to 15, so 16 is the first one outside. It gives null without a load.
    EXPECT_EQ(table.GetTexture(16), nullptr);
    table.DelTexture(99); // outside the table: nothing
    EXPECT_EQ(gLoads.size(), 3u);
}

TEST_F(TexturePalette, CommonTexturesTakeAndReturnTheLowestId) {
    // Three slots are just enough for one named and two common textures, so the id freed below is
    // the only one left to hand out.
    NPTexturePaletteEx table(3);
    EXPECT_EQ(table.GetTextureID("Texture/", "a.png", false, false), 0u);
    const uint32_t common = table.GetCommonTextureID(480, 320, NPPixelFormat::RGBA8888);
    ASSERT_EQ(common, 1u);
    NPTexture* texture = table.GetTexture(common);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetID(), common);
    // Both sides are rounded up to a power of two, 480 and 320 each to 512, while the image size
    // stays as requested.
    EXPECT_EQ(texture->GetWidth(), 512u);
    EXPECT_EQ(texture->GetHeight(), 512u);
    EXPECT_EQ(texture->GetImageWidth(), 480u);
    EXPECT_EQ(texture->GetImageHeight(), 320u);
    EXPECT_EQ(table.GetTextureWrap(common)->managed, 0);
    EXPECT_EQ(table.GetCommonTextureID(8, 8, NPPixelFormat::A8), 2u);

    // Unlike DelTexture, this gives up the id as well, so the next common texture can take it.
    table.DelCommonTexture(common);
    EXPECT_FALSE(table.IsIDInUse(common));
    EXPECT_EQ(table.GetTexture(common), nullptr) << "no file: never made again";
    EXPECT_EQ(table.GetCommonTextureID(16, 16, NPPixelFormat::RGBA8888), common);
    EXPECT_TRUE(gLoads.empty());
}

TEST_F(TexturePalette, TheGLChangedMarkIsSetClearedAndNotInheritedByTheNextOwner) {
    NPTexturePaletteEx table(2);
    const uint32_t common = table.GetCommonTextureID(8, 8, NPPixelFormat::RGBA8888);
    EXPECT_FALSE(table.GetGLChanged(common));
    table.SetGLChanged(common);
    table.SetGLChanged(NPTexturePalette::kInvalidID); // outside the table: nothing
    EXPECT_TRUE(table.GetGLChanged(common));
    table.ResumeGLChanged(common);
    EXPECT_FALSE(table.GetGLChanged(common));

    table.SetGLChanged(common);
    // Deleted with the mark still set: the next texture gets the same id, and would look changed
    // if the mark stayed with the slot.
    table.DelCommonTexture(common);
    ASSERT_EQ(table.GetCommonTextureID(8, 8, NPPixelFormat::RGBA8888), common);
    EXPECT_FALSE(table.GetGLChanged(common)) << "a fresh texture has nothing to restore";
}

// A 5 x 3 image lives in an 8 x 4 GL texture from texel (0, 0), rows top row first.
TEST_F(TexturePalette, ImagesSitAtTexelZeroOfAPowerOfTwoTexture) {
    std::vector<uint8_t> rgba;
    for (uint8_t y = 0; y < 3; ++y) {
        for (uint8_t x = 0; x < 5; ++x) {
            // Red encodes the column and green the row: texel (4, 2) is 170, 205. A shifted or
            // flipped image would therefore fail the comparison, and the largest values still fit
            // in a byte.
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(100 * y + 5), 7, 255});
        }
    }
    MemoryTexture texture(5, 3, rgba);
    EXPECT_EQ(texture.GetWidth(), 8u);
    EXPECT_EQ(texture.GetHeight(), 4u);
    EXPECT_EQ(texture.GetImageWidth(), 5u);
    EXPECT_EQ(texture.GetImageHeight(), 3u);
    // 5 * 3 * 4 = 60 bytes: the image alone is uploaded, not the 128 bytes of the full 8 x 4
    // texture.
    EXPECT_EQ(NPRender::GetStats().bytesUploaded, rgba.size());

    DrawTexture(&texture); // the whole GL texture over the window: a texel is 8 x 16 pixels
    const int tw = mWidth / 8;
    const int th = mHeight / 4;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Samples the middle of each texel, away from its edges: texel (4, 2) is read at pixel
            // (36, 40).
            const Pixel p = At(x * tw + tw / 2, y * th + th / 2);
            EXPECT_EQ(p.r, 40 * x + 10) << x << "," << y;
            EXPECT_EQ(p.g, 100 * y + 5) << x << "," << y;
        }
    }

    // Too few bytes for the image: created without pixels rather than read past the end.
    NPRender::ResetFrameStats();
    // 8 bytes cover two texels, where the image needs 60 bytes.
    std::vector<uint8_t> shortData(rgba.begin(), rgba.begin() + 8);
    MemoryTexture truncated(5, 3, shortData);
    EXPECT_NE(truncated.GetGLTexture(), 0u);
    EXPECT_EQ(NPRender::GetStats().bytesUploaded, 0u);
}

// Needs no fixture, as the function is pure arithmetic. Powers of two map to themselves, 0 stays
// 0, and 513 shows the step just past a power.
TEST(NPTextureSize, NextPowerOfTwo) {
    const uint32_t cases[][2] = {{0, 0},     {1, 1},     {2, 2},     {3, 4},
                                 {320, 512}, {480, 512}, {512, 512}, {513, 1024}};
    for (const auto& c : cases) {
        EXPECT_EQ(NPTexture::NextPowerOfTwo(c[0]), c[1]) << c[0];
    }
}

} // namespace

} // namespace NPTexturePaletteTestCases
