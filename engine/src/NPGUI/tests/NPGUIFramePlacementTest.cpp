// Where a control's back frame lands in its back rectangle: a plain frame is put down by its origin
// at the rectangle's top-left, and only its bounding rectangle's size decides the stretch and the
// centring; content laid out for this placement expects a frame whose pictures lie around its origin
// to spill past the rectangle by as much. Checked on the recorded quad of one image per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NPGUIControl.h"
#include "NPGUISpriteSheetTestSupport.h"

namespace NPGUIFramePlacementTestCases {

namespace {

// A 40 x 20 and a 41 x 21 image; frames: the 40 x 20 at the origin (0), the 41 x 21 at the origin
// (1), the 40 x 20 centred on the origin (2, bounding -20, -10, 20, 10) and the 40 x 20 placed 10
// right and 5 down of the origin (3, bounding 0, 0, 50, 25: the origin always belongs to it).
constexpr const char* kSheet =
    R"(<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">)"
    R"(<SCTex Path="Texture/" File="Place.png"/></SCTexList><ImageList>)"
    R"(<Image ID="0" SrcX="0" SrcY="0" SrcW="40" SrcH="20" Alphablend="True"/>)"
    R"(<Image ID="1" SrcX="48" SrcY="0" SrcW="41" SrcH="21" Alphablend="True"/></ImageList>)";
constexpr const char* kFrames =
    R"(<FrameList>)"
    R"(<Frame ID="0"><ImageRefList><ImageRef Resfile="7" Imageid="0"/></ImageRefList></Frame>)"
    R"(<Frame ID="1"><ImageRefList><ImageRef Resfile="7" Imageid="1"/></ImageRefList></Frame>)"
    R"(<Frame ID="2"><ImageRefList><ImageRef Resfile="7" Imageid="0">)"
    R"(<LocalTrans x="-20" y="-10" z="0"/></ImageRef></ImageRefList></Frame>)"
    R"(<Frame ID="3"><ImageRefList><ImageRef Resfile="7" Imageid="0">)"
    R"(<LocalTrans x="10" y="5" z="0"/></ImageRef></ImageRefList></Frame>)"
    R"(</FrameList>)";

// The screen rectangle a quad covers, in pixels relative to the control's top-left.
struct Quad {
    float left;
    float top;
    float right;
    float bottom;
};

std::string Show(const Quad& q) {
    return "(" + std::to_string(q.left) + ", " + std::to_string(q.top) + ", " + std::to_string(q.right) +
           ", " + std::to_string(q.bottom) + ")";
}

struct PlacementCase {
    const char* what;
    uint32_t frame;
    uint8_t align;
    Quad expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.what;
}

// The control's back rectangle is 100 x 50 at (200, 100).
const PlacementCase kCases[] = {
    {"align 0 stretches a 40 x 20 frame 2.5 times", 0, 0, {0.0f, 0.0f, 100.0f, 50.0f}},
    {"align 1 centres a 40 x 20 frame by (30, 15)", 0, 1, {30.0f, 15.0f, 70.0f, 35.0f}},
    {"align 2 leaves a 40 x 20 frame at the top-left", 0, 2, {0.0f, 0.0f, 40.0f, 20.0f}},
    {"align 7 is no alignment either", 0, 7, {0.0f, 0.0f, 40.0f, 20.0f}},
    {"align 1 truncates the halves of the 59 x 29 left over to (29, 14)", 1, 1, {29.0f, 14.0f, 70.0f, 35.0f}},
    // A frame centred on its origin: the origin is what is placed, so half of it lies outside.
    {"align 0 stretches about the origin at the top-left", 2, 0, {-50.0f, -25.0f, 50.0f, 25.0f}},
    {"align 1 puts the origin where a top-left frame's corner would go", 2, 1, {10.0f, 5.0f, 50.0f, 25.0f}},
    {"align 2 puts the origin at the top-left", 2, 2, {-20.0f, -10.0f, 20.0f, 10.0f}},
    // A frame drawn right of and below its origin: the gap counts in the bounding size.
    {"align 0 stretches the gap with the picture", 3, 0, {20.0f, 10.0f, 100.0f, 50.0f}},
    {"align 1 centres the 50 x 25 bounding", 3, 1, {35.0f, 17.0f, 75.0f, 37.0f}},
    {"align 2 keeps the gap", 3, 2, {10.0f, 5.0f, 50.0f, 25.0f}},
};

class FramePlacementTest : public fonttest::FontFixture, public ::testing::WithParamInterface<PlacementCase> {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        mFile = spritesheettest::StartSheet(mSandbox->Bundle(), "Place", kSheet, kFrames, 128, 32,
                                            std::vector<uint8_t>(128 * 32 * 4, 255));
    }

    void TearDown() override {
        spritesheettest::StopSheets();
        FontFixture::TearDown();
    }

    // The quad the control's back pool recorded, after its texture has arrived.
    Quad BackQuad(NPGUIControl* c) {
        for (int i = 0; i < 3; ++i) {
            c->Render();
            NP2DSRenderStep::sInstance->RenderImmediate();
        }
        const NP2DSRenderPool& pool = c->GetRenderPool(NPGUIControl::kPoolBack);
        EXPECT_EQ(pool.GetElementCount(), 1u);
        if (pool.GetElementCount() != 1) {
            return Quad{};
        }
        const NP2DSRenderPool::Vertex* v = pool.GetElement(0).vertices;
        Quad q{v[0].x, v[0].y, v[0].x, v[0].y};
        for (int i = 1; i < 4; ++i) {
            q.left = std::min(q.left, v[i].x);
            q.top = std::min(q.top, v[i].y);
            q.right = std::max(q.right, v[i].x);
            q.bottom = std::max(q.bottom, v[i].y);
        }
        return Quad{q.left - 200.0f, q.top - 100.0f, q.right - 200.0f, q.bottom - 100.0f};
    }

    uint32_t mFile = 0;
};

} // namespace

TEST_P(FramePlacementTest, TheFrameLandsByItsOriginSizedByItsBounding) {
    const PlacementCase& c = GetParam();
    NPGUIControl control;
    control.SetAcceptPTLS(true);
    control.SetAcceptSZLS(true);
    control.SetRenderPT(NPGUIUnitVec2(0.0f, 200.0f, 0.0f, 100.0f));
    control.SetRenderSZ(NPGUIUnitVec2(0.0f, 100.0f, 0.0f, 50.0f));
    control.SetDrawFrame(true);
    // Unclipped, so that a picture spilling out of the rectangle is recorded whole.
    control.SetAcceptClip(false);
    control.SetDrawAlign(c.align);
    control.SetBackFrame(NPGUIFrameRef(mFile, c.frame));
    const Quad q = BackQuad(&control);
    EXPECT_FLOAT_EQ(q.left, c.expected.left) << c.what << ": " << Show(q);
    EXPECT_FLOAT_EQ(q.top, c.expected.top) << c.what << ": " << Show(q);
    EXPECT_FLOAT_EQ(q.right, c.expected.right) << c.what << ": " << Show(q);
    EXPECT_FLOAT_EQ(q.bottom, c.expected.bottom) << c.what << ": " << Show(q);
}

INSTANTIATE_TEST_SUITE_P(Aligns, FramePlacementTest, ::testing::ValuesIn(kCases));

} // namespace NPGUIFramePlacementTestCases
