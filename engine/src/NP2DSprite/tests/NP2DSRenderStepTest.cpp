#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "NP2DSTestScene.h"
#include "TestSupport.h"

namespace NP2DSRenderStepTestCases {

namespace {

using namespace batchtest;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr uint32_t kModulate = 1;
constexpr uint32_t kVertexColour = 4;

// ---- Ordering: the batch must look like drawing every primitive in submission order ----------

// A full-height band [x0, x1) of one texture; blended bands are drawn at half alpha.
struct Band {
    bool blended;
    int texture; // index into the scene's colours
    float x0, x1;
};

struct OrderCase {
    const char* name;
    bool depthValues;
    std::vector<Band> bands;
    // The order in which the picture composes the bands; empty means submission order.
    std::vector<int> visibleOrder;
    uint32_t drawCalls;
};

class BatchOrder : public BatchFixture, public ::testing::WithParamInterface<OrderCase> {};

// What a band contributes over `below`, as GL blends it (source alpha, one minus source alpha).
Rgba Compose(Rgba below, Rgba colour, bool blended) {
    if (!blended) {
        return colour;
    }
    const float a = 128.0f / 255.0f;
    auto mix = [a](uint8_t src, uint8_t dst) {
        return static_cast<uint8_t>(src * a + dst * (1.0f - a) + 0.5f);
    };
    // The texture's alpha (255) times the vertex alpha is the source alpha of every channel.
    return Rgba{mix(colour.r, below.r), mix(colour.g, below.g), mix(colour.b, below.b), mix(128, below.a)};
}

TEST_P(BatchOrder, LooksLikeSubmissionOrder) {
    const OrderCase& c = GetParam();
    const Rgba colours[3] = {kRed, kGreen, kBlue};
    const uint32_t textures[3] = {SolidTexture(kRed), SolidTexture(kGreen), SolidTexture(kBlue)};
    mStep->SetZTest(c.depthValues);
    NPRender::ResetFrameStats();
    for (const Band& band : c.bands) {
        const Quad quad(band.x0, 8, band.x1, 56,
                        Rgba{255, 255, 255, static_cast<uint8_t>(band.blended ? 128 : 255)});
        if (band.blended) {
            mStep->AddHARect(quad.v, textures[band.texture], kModulate, 0, 0, 0);
        } else {
            mStep->AddNARect(quad.v, textures[band.texture], kModulate, 0);
        }
    }
    mStep->RenderImmediate();
    EXPECT_EQ(Stats().drawCalls, c.drawCalls);

    std::vector<int> order = c.visibleOrder;
    if (order.empty()) {
        for (size_t i = 0; i < c.bands.size(); ++i) {
            order.push_back(static_cast<int>(i));
        }
    }
    for (int x = 2; x < 64; x += 4) {
        Rgba want = kBlack;
        for (int i : order) {
            const Band& band = c.bands[static_cast<size_t>(i)];
            if (x >= band.x0 && x < band.x1) {
                want = Compose(want, colours[band.texture], band.blended);
            }
        }
        const Pixel got = At(x, 32);
        EXPECT_TRUE(Near(got, want, 3))
            << "x " << x << ": got " << Show(got) << ", want " << Show(Pixel{want.r, want.g, want.b, want.a});
    }
    mStep->SetZTest(true);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BatchOrder,
    ::testing::Values(
        // Opaque A, B, C with A and C on one texture: two packs, C still ends on top of B.
        OrderCase{
            "OpaqueInterleaved", true, {{false, 0, 4, 40}, {false, 1, 12, 48}, {false, 0, 20, 56}}, {}, 2},
        // Without depth values the packs show: A and C are drawn together, then B over both.
        OrderCase{"OpaqueInterleavedNoDepth",
                  false,
                  {{false, 0, 4, 40}, {false, 1, 12, 48}, {false, 0, 20, 56}},
                  {0, 2, 1},
                  2},
        // Blended A, B, C keep their order in three packs.
        OrderCase{
            "BlendedInterleaved", true, {{true, 0, 4, 40}, {true, 1, 12, 48}, {true, 0, 20, 56}}, {}, 3},
        // An opaque quad queued after a blended one hides it, although opaque packs go first.
        OrderCase{"OpaqueAfterBlended", true, {{true, 0, 8, 40}, {false, 1, 24, 56}}, {}, 2},
        OrderCase{"BlendedAfterOpaque", true, {{false, 1, 8, 40}, {true, 0, 24, 56}}, {}, 2},
        OrderCase{
            "BlendedOpaqueBlended", true, {{true, 0, 4, 36}, {false, 1, 20, 52}, {true, 2, 28, 60}}, {}, 3},
        // Without depth values a blended quad queued first still lands over a later opaque one.
        OrderCase{"BlendedBeforeOpaqueNoDepth", false, {{true, 0, 8, 40}, {false, 1, 24, 56}}, {1, 0}, 2}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// ---- Texture modes --------------------------------------------------------------------------

struct ModeCase {
    uint32_t mode;
    Rgba want;
};

class BatchTextureMode : public BatchFixture, public ::testing::WithParamInterface<ModeCase> {};

// Texture (200, 100, 40, 160) and vertex colour (100, 50, 200, 128), drawn opaque so that the
// shader's output, alpha included, lands in the framebuffer unblended.
TEST_P(BatchTextureMode, ShadesAsItsShader) {
    const ModeCase& c = GetParam();
    const uint32_t texture = SolidTexture(Rgba{200, 100, 40, 160});
    const Quad quad(8, 8, 56, 56, Rgba{100, 50, 200, 128});
    mStep->AddNARect(quad.v, texture, c.mode, 0);
    mStep->RenderImmediate();
    // Both triangles of the quad: near the bottom-left and near the top-right corner.
    for (const auto& probe : {std::pair<int, int>{12, 50}, std::pair<int, int>{50, 12}}) {
        const Pixel got = At(probe.first, probe.second);
        EXPECT_TRUE(Near(got, c.want))
            << "mode " << c.mode << " at " << probe.first << "," << probe.second << ": " << Show(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchTextureMode,
                         ::testing::Values(ModeCase{0, {200, 100, 40, 160}},  // texture
                                           ModeCase{1, {78, 20, 31, 80}},     // texture x colour
                                           ModeCase{2, {255, 150, 240, 80}},  // texture + colour, alpha x
                                           ModeCase{3, {100, 50, 200, 80}},   // colour, alpha x
                                           ModeCase{4, {100, 50, 200, 128}}), // colour only
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

// ---- Lines, triangles, entry transform --------------------------------------------------------

TEST_F(BatchFixture, DrawsLinesAndTriangles) {
    const Line line(4, 10.5f, 60, 10.5f, kRed);
    mStep->AddNALine(line.v);
    // The lower-left half of the square [8, 56): corners (8, 24), (8, 56), (40, 56).
    const Vertex triangle[3] = {{8, 24, 0, 0, 0, 0, 255, 0, 255},
                                {8, 56, 0, 0, 0, 0, 255, 0, 255},
                                {40, 56, 0, 0, 0, 0, 255, 0, 255}};
    mStep->AddNAPoly(triangle, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    mStep->RenderImmediate();
    EXPECT_EQ(At(30, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(12, 50), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(36, 30), (Pixel{0, 0, 0, 255})); // above the triangle's slanted edge
    EXPECT_EQ(Stats().drawCalls, 2u);
}

TEST_F(BatchFixture, EntryTransformMovesAndFlipsTheBatch) {
    const Quad quad(0, 0, 8, 8, kRed);
    mStep->SetEntryLocalT(NPVector3(20, 0, 0));
    mStep->SetEntryWorldS(NPVector3(1, 1, 1));
    EXPECT_EQ(mStep->GetEntryLocalT(), NPVector3(20, 0, 0));
    mStep->AddNARect(quad.v, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    mStep->RenderImmediate();
    EXPECT_EQ(At(24, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(4, 4), (Pixel{0, 0, 0, 255}));

    // Upside down, as an off-screen capture draws it: y becomes height - y.
    NPRender::Clear(NPRender::ClearColor, NPColor::Black, 1.0f, 0);
    mStep->SetEntryLocalT(NPVector3(0, -static_cast<float>(mHeight), 0));
    mStep->SetEntryWorldS(NPVector3(1, -1, 1));
    EXPECT_EQ(mStep->GetEntryWorldS(), NPVector3(1, -1, 1));
    mStep->AddNARect(quad.v, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    mStep->RenderImmediate();
    EXPECT_EQ(At(4, mHeight - 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(4, 4), (Pixel{0, 0, 0, 255}));
    mStep->SetEntryLocalT(NPVector3(0, 0, 0));
    mStep->SetEntryWorldS(NPVector3(1, 1, 1));
}

// ---- Counters for fixed scenes ----------------------------------------------------------------

struct CounterCase {
    const char* name;
    // Quads in submission order: texture index (0..3, or -1: a line) and blended flag.
    std::vector<std::pair<int, bool>> prims;
    uint32_t drawCalls;
    uint32_t textureBinds;
    uint32_t programChanges;
    uint32_t blendChanges;
};

std::vector<std::pair<int, bool>> Repeat(int count, int textures, bool blended, bool interleaved) {
    std::vector<std::pair<int, bool>> prims;
    for (int i = 0; i < count; ++i) {
        prims.emplace_back(interleaved ? i % textures : i * textures / count, blended);
    }
    return prims;
}

std::vector<std::pair<int, bool>> Join(std::vector<std::pair<int, bool>> a,
                                       const std::vector<std::pair<int, bool>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BatchCounters : public BatchFixture, public ::testing::WithParamInterface<CounterCase> {
protected:
    void Submit(const CounterCase& c, const uint32_t* textures) {
        const Quad quad(8, 8, 24, 24, kRed);
        const Line line(8, 30.5f, 24, 30.5f, kRed);
        for (const auto& prim : c.prims) {
            if (prim.first < 0) {
                prim.second ? mStep->AddHALine(line.v) : mStep->AddNALine(line.v);
            } else if (prim.second) {
                mStep->AddHARect(quad.v, textures[prim.first], kModulate, 0, 0, 0);
            } else {
                mStep->AddNARect(quad.v, textures[prim.first], kModulate, 0);
            }
        }
        mStep->RenderImmediate();
    }
};

// The second of two equal frames: the state the first one left behind is what a steady game
// starts each frame with.
TEST_P(BatchCounters, CountsOneFrame) {
    const CounterCase& c = GetParam();
    const uint32_t textures[4] = {SolidTexture(kRed), SolidTexture(kGreen), SolidTexture(kBlue),
                                  SolidTexture(kBlack)};
    Submit(c, textures);
    NPRender::ResetFrameStats();
    Submit(c, textures);
    const NPRenderStats& s = Stats();
    EXPECT_EQ(s.drawCalls, c.drawCalls);
    EXPECT_EQ(s.textureBinds, c.textureBinds);
    EXPECT_EQ(s.programChanges, c.programChanges);
    EXPECT_EQ(s.blendChanges, c.blendChanges);
    uint32_t vertices = 0;
    uint32_t indices = 0;
    for (const auto& prim : c.prims) {
        vertices += prim.first < 0 ? 2 : 4;
        indices += prim.first < 0 ? 2 : 6;
    }
    EXPECT_EQ(s.vertices, indices);
    // Each flush sends its vertices and the indices that draw them, two bytes each.
    EXPECT_EQ(s.bytesUploaded, static_cast<uint64_t>(vertices) * sizeof(Vertex) + 2u * indices);
    EXPECT_EQ(s.primitivesDropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BatchCounters,
    ::testing::Values(CounterCase{"HundredQuadsOneState", Repeat(100, 1, false, false), 1, 1, 1, 0},
                      // 2,000 sprites from four atlas pages, page after page.
                      CounterCase{"AtlasOrderFourPages", Repeat(2000, 4, false, false), 4, 4, 1, 0},
                      // Opaque sprites merge across the frame even when their pages alternate.
                      CounterCase{"OpaqueAlternatingPages", Repeat(40, 2, false, true), 2, 2, 1, 0},
                      // Blended sprites keep their order: every page change is a pack.
                      CounterCase{"BlendedAlternatingPages", Repeat(12, 2, true, true), 12, 12, 1, 0},
                      // 999 primitives fill a pack; the 1,000th opens a second one of the same state.
                      CounterCase{"ThousandQuadsOneState", Repeat(1000, 1, false, false), 2, 1, 1, 0},
                      // Lines use the vertex-colour program; the quads' texture is bound once.
                      CounterCase{"LinesAndQuads",
                                  Join(Repeat(10, 1, false, false), {{-1, false}, {-1, false}}), 2, 1, 2, 0},
                      // Opaque then blended on one page: blending goes off and on again in each frame.
                      CounterCase{"OpaqueThenBlended",
                                  Join(Repeat(5, 1, false, false), Repeat(5, 1, true, false)), 2, 1, 1, 2}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// A steady frame of blended packs that alternate pages and programs, lines among them: the flush
// sends its vertices and indices to GL once each, points the attribute arrays once for all its
// packs, and leaves no buffer bound, no array enabled and no program in use, because the rest of
// the engine draws from client memory with the arrays it enables itself.
TEST_F(BatchFixture, FlushSendsItsVerticesOnceAndLeavesNoGLStateBehind) {
    const uint32_t textures[2] = {SolidTexture(kRed), SolidTexture(kGreen)};
    const Quad quad(8, 8, 24, 24, kBlue);
    const Line line(8, 30.5f, 24, 30.5f, kBlue);
    auto frame = [&]() {
        for (int i = 0; i < 12; ++i) {
            mStep->AddHARect(quad.v, textures[i % 2], i < 6 ? kModulate : 0u, 0, 0, 0);
        }
        mStep->AddHALine(line.v);
        mStep->AddHARect(quad.v, textures[0], 0, 0, 0, 0);
        mStep->RenderImmediate();
    };
    frame();
    NPRender::ResetFrameStats();
    frame();
    const NPRenderStats& s = Stats();
    EXPECT_EQ(s.drawCalls, 14u);
    EXPECT_EQ(s.programChanges, 3u) << "texture-only quads draw with the modulating program";
    EXPECT_EQ(s.bufferUploads, 2u) << "the vertices and the indices, once each";
    EXPECT_EQ(s.attribPointers, 3u) << "POSITION, TEXCOORD and COLOR, once for every pack";

    GLint value = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    GLint attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    for (GLint location = 0; location < attribs; ++location) {
        GLint enabled = -1;
        glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0) << "array " << location;
    }
    EXPECT_TRUE(Near(At(16, 16), kRed)) << Show(At(16, 16));
    EXPECT_TRUE(Near(At(16, 30), kBlue)) << Show(At(16, 30));
}

// A texture-only sprite joins the modulated sprites of its texture: one draw, and the vertex
// colour it carries still leaves its picture untouched.
TEST_F(BatchFixture, TextureOnlyAndModulatedSpritesOfOneTextureShareADraw) {
    const uint32_t texture = SolidTexture(Rgba{200, 100, 40, 255});
    const Quad plain(4, 8, 28, 56, Rgba{10, 250, 90, 128});
    const Quad tinted(36, 8, 60, 56, Rgba{255, 255, 255, 128});
    NPRender::ResetFrameStats();
    mStep->AddHARect(plain.v, texture, 0, 0, 0, 0);
    mStep->AddHARect(tinted.v, texture, kModulate, 0, 0, 0);
    mStep->RenderImmediate();
    EXPECT_EQ(Stats().drawCalls, 1u);
    EXPECT_EQ(Stats().programChanges, 1u);
    EXPECT_TRUE(Near(At(16, 32), Rgba{200, 100, 40, 255})) << Show(At(16, 32));
    EXPECT_TRUE(Near(At(48, 32), Compose(kBlack, Rgba{200, 100, 40, 255}, true), 3)) << Show(At(48, 32));
}

TEST_F(BatchFixture, EmptyFlushDoesNothing) {
    mStep->RenderImmediate();
    const NPRenderStats& s = Stats();
    EXPECT_EQ(s.drawCalls, 0u);
    EXPECT_EQ(s.programChanges, 0u);
    EXPECT_EQ(s.bytesUploaded, 0u);
}

// ---- Limits ----------------------------------------------------------------------------------

TEST_F(BatchFixture, VertexLimitKeepsTheQuadThatFitsAndDropsTheNext) {
    // 16,376 lines and a triangle off the screen: 32,755 vertices queued.
    const Line offscreen(-20, -20, -10, -20);
    for (int i = 0; i < 16376; ++i) {
        mStep->AddNALine(offscreen.v);
    }
    const Vertex triangle[3] = {{-20, -20, 0, 0, 0, 0, 0, 0, 255},
                                {-10, -20, 0, 0, 0, 0, 0, 0, 255},
                                {-10, -10, 0, 0, 0, 0, 0, 0, 255}};
    mStep->AddNAPoly(triangle, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    ASSERT_EQ(mStep->GetQueuedVertexCount(), 32755);

    testsupport::LogCapture log;
    const Quad fits(4, 4, 28, 28, kRed);
    mStep->AddNARect(fits.v, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 32759);
    const Quad dropped(36, 36, 60, 60, kGreen);
    mStep->AddHARect(dropped.v, NP2DSRenderStep::kNoTexture, kVertexColour, 0, 0, 0);
    mStep->AddNALine(offscreen.v);
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 32759);
    EXPECT_EQ(Stats().primitivesDropped, 2u);

    mStep->RenderImmediate();
    EXPECT_EQ(At(16, 16), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(48, 48), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 0);

    // Logged once per frame: the frame's second drop is only counted; the next frame logs again.
    auto drops = [&log] {
        int n = 0;
        for (const std::string& line : log.Lines()) {
            n += line.find("primitive dropped") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(drops(), 1);
    NPRender::ResetFrameStats();
    mStep->AddNARect(fits.v, 0, 5, 0); // texture mode 5 does not exist
    EXPECT_EQ(Stats().primitivesDropped, 1u);
    EXPECT_EQ(drops(), 2);
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 0);
}

TEST_F(BatchFixture, LinesFillTheBufferToOneBelowItsSize) {
    const Line line(-20, -20, -10, -20);
    for (int i = 0; i < 16379; ++i) {
        mStep->AddHALine(line.v);
    }
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 32758);
    EXPECT_EQ(Stats().primitivesDropped, 0u);
    mStep->AddHALine(line.v);
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 32758);
    EXPECT_EQ(Stats().primitivesDropped, 1u);
    // One pack per 999 lines: 17.
    EXPECT_EQ(mStep->GetBlendedPackCount(), 17);
    mStep->RenderImmediate();
    EXPECT_EQ(Stats().drawCalls, 17u);
}

TEST_F(BatchFixture, TwentyFirstOpaqueStateIsDropped) {
    // Twenty states (texture ids without textures draw their vertex colour) off the screen.
    const Quad offscreen(-20, -20, -10, -10);
    for (uint32_t id = 100; id < 120; ++id) {
        mStep->AddNARect(offscreen.v, id, kVertexColour, 0);
    }
    const Quad known(4, 4, 28, 28, kRed);
    mStep->AddNARect(known.v, 100, kVertexColour, 0);
    const Quad fresh(36, 36, 60, 60, kGreen);
    mStep->AddNARect(fresh.v, 120, kVertexColour, 0);
    EXPECT_EQ(mStep->GetOpaquePackCount(), 20);
    EXPECT_EQ(Stats().primitivesDropped, 1u);
    // A blended primitive of that state still has room.
    mStep->AddHARect(fresh.v, 120, kVertexColour, 0, 0, 0);
    mStep->RenderImmediate();
    EXPECT_EQ(At(16, 16), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(48, 48), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(Stats().drawCalls, 21u);
}

TEST_F(BatchFixture, ThreeHundredAndFirstBlendedPackIsDropped) {
    const Quad offscreen(-20, -20, -10, -10);
    for (uint32_t i = 0; i < 300; ++i) {
        mStep->AddHARect(offscreen.v, 100 + i % 2, kVertexColour, 0, 0, 0);
    }
    EXPECT_EQ(mStep->GetBlendedPackCount(), 300);
    // The same state as the last pack joins it; any other state has no pack left.
    mStep->AddHARect(offscreen.v, 101, kVertexColour, 0, 0, 0);
    mStep->AddHARect(offscreen.v, 100, kVertexColour, 0, 0, 0);
    mStep->AddHARect(offscreen.v, 101, kVertexColour, 0, 1, 1); // other blend codes
    EXPECT_EQ(mStep->GetBlendedPack(299).primCount, 2);
    EXPECT_EQ(Stats().primitivesDropped, 2u);
    mStep->RenderImmediate();
    EXPECT_EQ(mStep->GetBlendedPackCount(), 0);
}

} // namespace

} // namespace NP2DSRenderStepTestCases
