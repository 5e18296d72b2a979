#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "NP2DSTestScene.h"

namespace NP2DSPackOrderTestCases {

namespace {

using namespace batchtest;

constexpr uint32_t kModulate = 1;
constexpr uint32_t kAdd = 2;

// A blended sprite: its texture (index into the scene's pages), its rectangle and its alpha.
struct Sprite {
    int page;
    float x0, y0, x1, y1;
    uint8_t alpha = 128;
    uint32_t texMode = kModulate;
    bool blended = true;
};

class BlendedMerge : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        const Rgba colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (const Rgba& c : colours) {
            mPages.push_back(SolidTexture(c));
        }
    }

    void Queue(const Sprite& s) {
        const Quad quad(s.x0, s.y0, s.x1, s.y1, Rgba{200, 200, 200, s.alpha});
        if (s.blended) {
            mStep->AddHARect(quad.v, mPages[static_cast<size_t>(s.page)], s.texMode, 0, 0, 0);
        } else {
            mStep->AddNARect(quad.v, mPages[static_cast<size_t>(s.page)], s.texMode, 0);
        }
    }

    // The whole window after drawing the sprites in one batch, with its draw count.
    std::vector<Pixel> Batched(const std::vector<Sprite>& sprites, uint32_t& drawCalls) {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        NPRender::ResetFrameStats();
        for (const Sprite& s : sprites) {
            Queue(s);
        }
        mStep->RenderImmediate();
        drawCalls = Stats().drawCalls;
        return Window();
    }

    // The reference: each sprite drawn on its own, in submission order.
    std::vector<Pixel> OneByOne(const std::vector<Sprite>& sprites) {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        for (const Sprite& s : sprites) {
            Queue(s);
            mStep->RenderImmediate();
        }
        return Window();
    }

    std::vector<Pixel> Window() const {
        const std::vector<uint8_t> bytes = mContext->ReadAll();
        std::vector<Pixel> pixels;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            pixels.push_back(Pixel{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        }
        return pixels;
    }

    std::vector<uint32_t> mPages;
};

struct MergeCase {
    const char* name;
    std::vector<Sprite> sprites;
    uint32_t drawCalls; // 0: not counted here
};

class BlendedMergeCases : public BlendedMerge, public ::testing::WithParamInterface<MergeCase> {};

// The picture of one batch equals drawing the sprites one by one; the draw count shows which
// sprites shared a draw.
TEST_P(BlendedMergeCases, LooksLikeDrawingEachSpriteInTurn) {
    const MergeCase& c = GetParam();
    uint32_t drawCalls = 0;
    const std::vector<Pixel> batched = Batched(c.sprites, drawCalls);
    if (c.drawCalls != 0) {
        EXPECT_EQ(drawCalls, c.drawCalls);
    }
    const std::vector<Pixel> reference = OneByOne(c.sprites);
    ASSERT_EQ(batched.size(), reference.size());
    int differing = 0;
    for (size_t i = 0; i < batched.size(); ++i) {
        if (!(batched[i] == reference[i]) && differing++ < 5) {
            ADD_FAILURE() << "pixel " << i << ": " << Show(batched[i]) << " batched, " << Show(reference[i])
                          << " one by one";
        }
    }
    EXPECT_EQ(differing, 0);
}

// Sprites of two pages taking turns, in a row of cells of 8 pixels with `gap` pixels between.
std::vector<Sprite> Row(int count, float gap) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * (8.0f + gap);
        sprites.push_back({i % 2, x, 4.0f, x + 8.0f, 12.0f});
    }
    return sprites;
}

// A scene of many sprites of three pages and two modes, some overlapping, laid out by a fixed rule.
std::vector<Sprite> Scatter() {
    std::vector<Sprite> sprites;
    uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % 56);
        const float y = static_cast<float>((seed >> 16) % 56);
        const float size = 3.0f + static_cast<float>((seed >> 4) % 6);
        sprites.push_back({static_cast<int>((seed >> 20) % 3), x, y, x + size, y + size,
                           static_cast<uint8_t>(96 + (seed >> 12) % 128),
                           (seed >> 24) % 4 == 0 ? kAdd : kModulate});
    }
    return sprites;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BlendedMergeCases,
    ::testing::Values(
        // Apart, the sprites of a page share one draw.
        MergeCase{"ApartPagesTakingTurns", Row(12, 3.0f), 2},
        // Touching cells may share the pixels of their edge: they keep their order.
        MergeCase{"TouchingPagesTakingTurns", Row(6, 0.0f), 6},
        // Overlapping, the order is the picture: nothing moves.
        MergeCase{"OverlappingPagesTakingTurns", Row(6, -4.0f), 6},
        // The third sprite may not pass the second, which it overlaps; the fourth passes the third.
        MergeCase{"BlockedByTheSpriteBetween",
                  {{0, 0, 0, 10, 10}, {1, 20, 0, 30, 10}, {0, 22, 2, 28, 8}, {1, 40, 0, 50, 10}},
                  3},
        // Another mode on the same page is another state.
        MergeCase{
            "SamePageOtherMode", {{0, 0, 0, 10, 10}, {1, 20, 0, 30, 10}, {0, 40, 0, 50, 10, 128, kAdd}}, 3},
        MergeCase{"ScatteredSprites", Scatter(), 0}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(BlendedMerge, ScatteredSpritesNeedFewerDrawsThanPacksInOrder) {
    // The scattered scene above, counted: a draw for each change of state in submission order
    // is what keeping the order alone would cost.
    const std::vector<Sprite> sprites = Scatter();
    uint32_t changes = 1;
    for (size_t i = 1; i < sprites.size(); ++i) {
        changes +=
            sprites[i].page != sprites[i - 1].page || sprites[i].texMode != sprites[i - 1].texMode ? 1 : 0;
    }
    uint32_t drawCalls = 0;
    Batched(sprites, drawCalls);
    EXPECT_LT(drawCalls, changes);
    EXPECT_GE(drawCalls, 6u) << "three pages in two modes";
}

// Opaque sprites of three pages in two modes, overlapping and taking turns: drawn by program and
// page, they change each the least and still show the last sprite on every pixel.
TEST_F(BlendedMerge, OpaquePacksAreDrawnByProgramAndPage) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i * 4);
        sprites.push_back(
            {i % 3, x, x / 2.0f, x + 12.0f, x / 2.0f + 12.0f, 255, i % 2 == 0 ? kModulate : kAdd, false});
    }
    uint32_t drawCalls = 0;
    const std::vector<Pixel> batched = Batched(sprites, drawCalls);
    EXPECT_EQ(drawCalls, 6u) << "three pages in two modes";
    EXPECT_EQ(Stats().programChanges, 2u);
    EXPECT_EQ(Stats().textureBinds, 6u);
    EXPECT_TRUE(batched == OneByOne(sprites)) << "the picture of drawing each sprite in turn";

    // Without the depth values the order of the packs is the picture: it stays as queued.
    mStep->SetZTest(false);
    Batched(sprites, drawCalls);
    EXPECT_EQ(Stats().programChanges, 6u);
    mStep->SetZTest(true);
}

// A steady frame's flush allocates nothing: choosing packs, ordering them and recording their
// draw states all work in the batcher's own tables.
TEST_F(BlendedMerge, AFrameAllocatesNothing) {
    std::vector<Sprite> sprites = Scatter();
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i * 4);
        sprites.push_back({i % 3, x, 40.0f, x + 12.0f, 52.0f, 255, i % 2 == 0 ? kModulate : kAdd, false});
    }
    uint32_t drawCalls = 0;
    Batched(sprites, drawCalls); // the first frame meets its states
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (const Sprite& s : sprites) {
        Queue(s);
    }
    mStep->RenderImmediate();
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
}

TEST_F(BlendedMerge, ASpriteAtNoPlaceStaysInItsTurn) {
    Queue({0, 0, 0, 10, 10});
    Queue({1, 20, 0, 30, 10});
    Quad lost(40, 0, 50, 10, Rgba{200, 200, 200, 128});
    lost.v[2].x = std::numeric_limits<float>::quiet_NaN();
    mStep->AddHARect(lost.v, mPages[0], kModulate, 0, 0, 0);
    Queue({1, 60, 0, 62, 10});
    EXPECT_EQ(mStep->GetBlendedPackCount(), 4);
    mStep->RenderImmediate();
}

} // namespace

} // namespace NP2DSPackOrderTestCases
