#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NP2DSTestScene.h"
#include "NPPixelFormat.h"
#include "NPPropertyA.h"
#include "NPPropertyT.h"
#include "NPShader.h"

namespace NP2DSDrawStateWarmTestCases {

namespace {

using namespace batchtest;

constexpr uint32_t kTex = 0;
constexpr uint32_t kModulate = 1;
constexpr uint32_t kColourOnly = 3;
constexpr uint32_t kVertexColour = 4;
constexpr uint32_t kNearest = 0;
constexpr uint32_t kLinear = 1;
constexpr uint32_t kRepeat = 1;
constexpr uint16_t kSrcAlpha = 0x0302;
constexpr uint16_t kOneMinusSrcAlpha = 0x0303;
constexpr uint16_t kOne = 0x0001;

// One primitive of a frame: a texture format (0: none), how it is drawn, and the state the
// batcher should record for it.
struct Draw {
    uint16_t format;
    uint32_t texMode;
    uint32_t filter;
    bool blended;
    uint32_t srcCode;
    uint32_t dstCode;
    bool line = false;
};

NPDrawState StateOf(const Draw& d) {
    NPDrawState state;
    state.primitive = d.line ? NPDrawState::Lines : NPDrawState::Triangles;
    // Texture-only sprites are drawn, and recorded, with the modulating program.
    state.texMode = static_cast<uint8_t>(d.line ? kVertexColour : d.texMode == kTex ? kModulate : d.texMode);
    if (d.blended) {
        state.blend = 1;
        state.blendSrc = static_cast<uint16_t>(NPPropertyA::ToGLFactor(d.srcCode, true));
        state.blendDst = static_cast<uint16_t>(NPPropertyA::ToGLFactor(d.dstCode, false));
    }
    if (d.format != 0 && state.texMode != kVertexColour) {
        state.format = d.format;
        state.filter = static_cast<uint8_t>(d.filter);
        state.wrap = kRepeat;
    }
    return state;
}

class DrawStateWarm : public BatchFixture {
protected:
    // A 2 x 2 texture of the format in the texture table, made once per format.
    uint32_t TextureOf(uint16_t format) {
        for (const auto& known : mTextures) {
            if (known.first == format) {
                return known.second;
            }
        }
        const uint32_t id = NP2DSTextureCache::sInstance->GetCommonTextureID(2, 2, NPPixelFormat(format));
        mTextures.emplace_back(format, id);
        return id;
    }

    // Queues and draws one frame of the draws; the frame's counters.
    NPRenderStats Frame(const std::vector<Draw>& draws) {
        NPRender::ResetFrameStats();
        float x = 0.0f;
        for (const Draw& d : draws) {
            if (d.line) {
                const Line line(x, 10.0f, x + 4.0f, 10.0f);
                d.blended ? mStep->AddHALine(line.v) : mStep->AddNALine(line.v);
            } else {
                const Quad quad(x, 0.0f, x + 4.0f, 4.0f);
                const uint32_t texture = d.format != 0 ? TextureOf(d.format) : NPTexturePalette::kInvalidID;
                if (d.blended) {
                    mStep->AddHARect(quad.v, texture, d.texMode, d.filter, d.srcCode, d.dstCode);
                } else {
                    mStep->AddNARect(quad.v, texture, d.texMode, d.filter);
                }
            }
            x += 4.0f;
        }
        mStep->RenderImmediate();
        return Stats();
    }

    std::vector<std::pair<uint16_t, uint32_t>> mTextures;
};

// A run's kinds of draws: its opaque and blended sprites on colour and alpha-only pages, glyphs,
// coloured rectangles, additive effects and lines.
const std::vector<Draw> kRunDraws = {
    {NPPixelFormat::RGBA8888, kModulate, kLinear, false, 0, 0},
    {NPPixelFormat::RGB888, kTex, kNearest, false, 0, 0},
    {NPPixelFormat::RGBA8888, kModulate, kLinear, true, NPPropertyA::FactorDefault,
     NPPropertyA::FactorDefault},
    {NPPixelFormat::A8, kColourOnly, kNearest, true, NPPropertyA::FactorDefault, NPPropertyA::FactorDefault},
    {NPPixelFormat::RGBA8888, kModulate, kLinear, true, NPPropertyA::FactorSrcAlpha, NPPropertyA::FactorOne},
    {0, kVertexColour, 0, false, 0, 0},
    {0, kVertexColour, 0, true, 0, 0, true},
};

TEST_F(DrawStateWarm, RecordsEachDrawStateOnceAsGLSeesIt) {
    EXPECT_EQ(Frame(kRunDraws).newDrawStates, kRunDraws.size());
    EXPECT_EQ(Frame(kRunDraws).newDrawStates, 0u) << "the second frame draws nothing new";
    EXPECT_EQ(mStep->GetDrawnStates().GetCount(), kRunDraws.size());
    for (const Draw& d : kRunDraws) {
        EXPECT_TRUE(mStep->GetDrawnStates().Contains(StateOf(d))) << StateOf(d).ToLine();
    }
    // Blend codes naming the same GL factors are one state to the driver; another filter or
    // texture format is a new one.
    const Draw sameFactors{NPPixelFormat::RGBA8888,
                           kModulate,
                           kLinear,
                           true,
                           NPPropertyA::FactorSrcAlpha,
                           NPPropertyA::FactorOneMinusSrcAlpha};
    EXPECT_EQ(Frame({sameFactors}).newDrawStates, 0u);
    EXPECT_EQ(Frame({{NPPixelFormat::RGBA8888, kModulate, kNearest, false, 0, 0}}).newDrawStates, 1u);
    EXPECT_EQ(Frame({{NPPixelFormat::RGB888, kModulate, kLinear, false, 0, 0}}).newDrawStates, 1u);
    // The GUI's perspective controls draw without the depth test: another state.
    mStep->SetZTest(false);
    EXPECT_EQ(Frame({kRunDraws[0]}).newDrawStates, 1u);
    mStep->SetZTest(true);
}

TEST_F(DrawStateWarm, WarmedStatesAreNotNewWhenTheRunDrawsThem) {
    std::vector<NPDrawState> list;
    for (const Draw& d : kRunDraws) {
        list.push_back(StateOf(d));
    }
    // A mipmapped page, listed twice: drawn once.
    NPDrawState mipmapped =
        StateOf({NPPixelFormat::RGBA8888, kTex, NPPropertyT::FilterLinearMipmapLinear, false, 0, 0});
    mipmapped.mipmaps = 1;
    list.push_back(mipmapped);
    list.push_back(mipmapped);

    // One state was drawn before: it is not drawn again.
    Frame({kRunDraws[0]});
    NPRender::ResetFrameStats();
    const uint32_t expected =
        static_cast<uint32_t>(kRunDraws.size() - 1 + 1); // all but one, and the mipmapped
    EXPECT_EQ(mStep->WarmDrawStates(list), expected);
    EXPECT_EQ(Stats().drawCalls, expected);
    EXPECT_TRUE(mStep->GetDrawnStates().Contains(mipmapped));
    EXPECT_EQ(mStep->WarmDrawStates(list), 0u) << "a second warm-up finds everything drawn";

    EXPECT_EQ(Frame(kRunDraws).newDrawStates, 0u);
    EXPECT_EQ(Frame(kRunDraws).drawCalls, kRunDraws.size());
    EXPECT_EQ(Stats().primitivesDropped, 0u);
}

TEST_F(DrawStateWarm, WarmUpLeavesTheDepthTestAndTheNextFrameAsTheyWere) {
    NPDrawState flat = StateOf(kRunDraws[0]);
    flat.depthTest = 0;
    EXPECT_EQ(mStep->WarmDrawStates({flat}), 1u);
    EXPECT_TRUE(mStep->GetZTest());
    EXPECT_TRUE(mStep->GetDrawnStates().Contains(flat));

    // A frame drawn after the warm-up shows only itself: a red quad over the cleared corner.
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    const Quad quad(8.0f, 8.0f, 24.0f, 24.0f);
    mStep->AddNARect(quad.v, SolidTexture({255, 0, 0, 255}), kTex, kNearest);
    mStep->RenderImmediate();
    EXPECT_TRUE(Near(At(2, 2), {0, 0, 0, 255})) << Show(At(2, 2));
    EXPECT_TRUE(Near(At(16, 16), {255, 0, 0, 255})) << Show(At(16, 16));
}

TEST_F(DrawStateWarm, SkipsStatesItCannotReproduce) {
    const NPDrawState good = StateOf(kRunDraws[0]);
    std::vector<NPDrawState> list;
    NPDrawState s = good;
    s.offscreen = 1; // another target
    list.push_back(s);
    s = good;
    s.format = NPPixelFormat::PVRTC_RGBA4; // compressed: no pixels to make a page of
    list.push_back(s);
    s = good;
    s.format = 99; // no such format
    list.push_back(s);
    s = good;
    s.format = 0; // a textured mode without a texture
    list.push_back(s);
    s = good;
    s.filter = 200;
    list.push_back(s);
    s = good;
    s.wrap = 0; // the batcher always repeats
    list.push_back(s);
    s = good;
    s.texMode = 7;
    list.push_back(s);
    s = good;
    s.blend = 1;
    s.blendSrc = 0x9999; // not a factor the batcher sets
    s.blendDst = kOneMinusSrcAlpha;
    list.push_back(s);
    s = StateOf(kRunDraws[6]);
    s.texMode = kModulate; // lines are drawn with the vertex colour only
    list.push_back(s);

    NPRender::ResetFrameStats();
    EXPECT_EQ(mStep->WarmDrawStates(list), 0u);
    EXPECT_EQ(Stats().drawCalls, 0u);
    EXPECT_EQ(mStep->GetDrawnStates().GetCount(), 0u);
}

TEST_F(DrawStateWarm, WaitsForAnEmptyBatch) {
    const Quad quad(0.0f, 0.0f, 4.0f, 4.0f);
    mStep->AddNARect(quad.v, SolidTexture({0, 255, 0, 255}), kTex, kNearest);
    EXPECT_EQ(mStep->WarmDrawStates({StateOf(kRunDraws[1])}), 0u);
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 4u) << "the queued quad stays for its own flush";
    mStep->RenderImmediate();
    EXPECT_TRUE(Near(At(2, 2), {0, 255, 0, 255})) << Show(At(2, 2));
}

TEST_F(DrawStateWarm, ShippedListHasOnlyStatesItCanWarm) {
    // Every line of the content's list is a state, and each one can be drawn ahead.
    std::string text;
    ASSERT_EQ(NPShader::ReadFile(NP2DSRenderStep::kDrawStateFile, text), NPShader::FileRead);
    uint32_t rejected = 0;
    const std::vector<NPDrawState> states =
        NPDrawState::ParseList(text, NPDrawStateSet::kCapacity, &rejected);
    EXPECT_EQ(rejected, 0u);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(mStep->WarmDrawStates(states), states.size());
}

} // namespace

} // namespace NP2DSDrawStateWarmTestCases
