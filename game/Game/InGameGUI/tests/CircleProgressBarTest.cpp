#include "CircleProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "../../../Entity/Component/Visual/tests/VisualGLScene.h"
#include "GLTestContext.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPGUIWindow.h"
#include "TestSupport.h"

namespace CircleProgressBarTestCases {

// The cool-down ring drawn on a real GLES context and read back: a white picture (every texture
// of the test renderer is plain white), tinted by its back frame's colour, so each pixel tells
// whether the wipe or the plain frame under it drew there.

namespace {

using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kScreen = 128;
constexpr float kTurn = 6.28318530718f;

// Image file Guid 80: one 16 x 16 image; frame file Guid 81, frame 0 shows it.
const char* kCircleModule = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="White.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";
const char* kCircleFrames =
    R"(<FrameList><Frame ID="0"><ImageRefList><ImageRef Resfile="80" Imageid="0"/></ImageRefList></Frame></FrameList>)";

const NPColor kWipe(0.0f, 1.0f, 0.0f, 1.0f);  // green: the wipe's picture
const NPColor kUnder(1.0f, 0.0f, 0.0f, 1.0f); // red: an earlier back frame, drawn whole

bool IsGreen(const Pixel& p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}
bool IsRed(const Pixel& p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool IsBlack(const Pixel& p) {
    return p.r < 30 && p.g < 30 && p.b < 30;
}
std::string Show(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

void Place(NPGUIControl* c, float x, float y, float w, float h) {
    c->SetAcceptPTLS(true);
    c->SetAcceptSZLS(true);
    c->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

// Counts the hide handlers it runs.
class HideCounter : public NPGUIControl {
public:
    void OnHide(NPGUIEventArgs& args) override {
        ++hides;
        NPGUIControl::OnHide(args);
    }
    int hides = 0;
};

class CircleProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kScreen, kScreen);
        ASSERT_NE(mContext, nullptr);
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Sprite/Circle.npModule", kCircleModule);
        mSandbox->Bundle().Write("Sprite/Circle.npSprite", kCircleFrames);
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(80, "Sprite/", "Circle.npModule");
        mFile = NP2DSFrameFileMgr::sInstance->AddFile(81, "Sprite/", "Circle.npSprite");
        ASSERT_TRUE(visualtest::StartRenderer(kScreen, mSandbox->Bundle().Path()))
            << "the batcher's shaders did not build";
    }
    void TearDown() override {
        CircleProgressBar::sDelTemplateList();
        visualtest::StopRenderer();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    NPGUIFrameRefWrap Frame(const NPColor& color) const {
        return NPGUIFrameRefWrap(NPGUIFrameRef(mFile, 0), color);
    }

    // A bar of w x h at (x, y) whose only back frame is the green picture.
    std::unique_ptr<CircleProgressBar> Bar(float x, float y, float w, float h) const {
        auto bar = std::make_unique<CircleProgressBar>();
        Place(bar.get(), x, y, w, h);
        bar->SetDrawFrame(true);
        bar->AddBackFrame(Frame(kWipe));
        return bar;
    }

    // Draws on a black screen until the pools are settled (the texture loads on first use).
    void Draw(NPGUIControl* c) {
        for (int i = 0; i < 3; ++i) {
            NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
            c->Render();
            NP2DSRenderStep::sInstance->RenderImmediate();
        }
    }
    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }

    testsupport::GLTestContext* mContext = nullptr;
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    uint32_t mFile = 0;
    bool mSavedBinary = false;
};

} // namespace

// The wipe keeps what a hand sweeps turning clockwise from the progress angle up to twelve o'clock.
// On a square the corners fall at 1/8, 3/8, 5/8 and 7/8 of a turn; sixteen points, each in the
// middle of its sixteenth of the turn, lie clear of every ray tried.
TEST_F(CircleProgressBarTest, ASquareKeepsExactlyTheAnglesFromTheProgressRoundToTwelve) {
    auto bar = Bar(16.0f, 16.0f, 64.0f, 64.0f);
    const float cx = 48.0f;
    const float cy = 48.0f;
    const float progresses[] = {0.0f,    0.0625f, 0.125f,  0.1875f, 0.25f,   0.3125f, 0.375f,  0.4375f, 0.5f,
                                0.5625f, 0.625f,  0.6875f, 0.75f,   0.8125f, 0.875f,  0.9375f, 1.0f};
    for (float progress : progresses) {
        bar->SetProgress(progress);
        Draw(bar.get());
        for (int k = 0; k < 16; ++k) {
            const float angle = (static_cast<float>(k) + 0.5f) / 16.0f;
            const int x = static_cast<int>(std::lround(cx + 22.0f * std::sin(angle * kTurn)));
            const int y = static_cast<int>(std::lround(cy - 22.0f * std::cos(angle * kTurn)));
            const Pixel p = At(x, y);
            if (angle > progress) {
                EXPECT_TRUE(IsGreen(p)) << "progress " << progress << ", sixteenth " << k << ": " << Show(p);
            } else {
                EXPECT_TRUE(IsBlack(p)) << "progress " << progress << ", sixteenth " << k << ": " << Show(p);
            }
        }
    }
}

// A quarter leaves out the upper right quarter only: the ray points at three o'clock. Nothing is
// drawn outside the square, and the picture is cut, not squeezed: a wide bar keeps the left half
// and the lower right quarter as well.
TEST_F(CircleProgressBarTest, AQuarterDrawsFromThreeOClockRoundToTwelve) {
    struct Case {
        float w;
        float h;
    };
    for (const Case& c : {Case{64.0f, 64.0f}, Case{96.0f, 48.0f}}) {
        auto bar = Bar(16.0f, 16.0f, c.w, c.h);
        bar->SetProgress(0.25f);
        Draw(bar.get());
        const int left = 16 + static_cast<int>(c.w / 4.0f);
        const int right = 16 + static_cast<int>(3.0f * c.w / 4.0f);
        const int top = 16 + static_cast<int>(c.h / 4.0f);
        const int bottom = 16 + static_cast<int>(3.0f * c.h / 4.0f);
        EXPECT_TRUE(IsGreen(At(left, top))) << c.w << ": " << Show(At(left, top));
        EXPECT_TRUE(IsGreen(At(left, bottom))) << c.w << ": " << Show(At(left, bottom));
        EXPECT_TRUE(IsGreen(At(right, bottom))) << c.w << ": " << Show(At(right, bottom));
        EXPECT_TRUE(IsBlack(At(right, top))) << c.w << ": " << Show(At(right, top));
        // Just inside the corners, and just outside the square.
        EXPECT_TRUE(IsGreen(At(17, 17 + static_cast<int>(c.h) - 2)));
        EXPECT_TRUE(IsGreen(At(16 + static_cast<int>(c.w) - 2, 16 + static_cast<int>(c.h) - 2)));
        EXPECT_TRUE(IsBlack(At(16 + static_cast<int>(c.w) - 2, 17)));
        EXPECT_TRUE(IsBlack(At(14, 30)));
        EXPECT_TRUE(IsBlack(At(30, 14 + static_cast<int>(c.h) + 4)));
    }
}

TEST_F(CircleProgressBarTest, ProgressIsKeptWithinZeroAndOne) {
    CircleProgressBar bar;
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.9f) << "as built";
    const struct {
        float value;
        float kept;
    } cases[] = {{-0.5f, 0.0f},
                 {2.0f, 1.0f},
                 {0.0f, 0.0f},
                 {1.0f, 1.0f},
                 {0.3f, 0.3f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        bar.ClearRedraw();
        bar.SetProgress(c.value);
        EXPECT_FLOAT_EQ(bar.GetProgress(), c.kept) << c.value;
        EXPECT_TRUE(bar.NeedsRedraw()) << c.value;
    }
}

// Earlier back frames are drawn whole under the wipe, which uses the last one's picture: at 1 only
// the plain frame shows, at 0 the wipe covers it.
TEST_F(CircleProgressBarTest, EarlierBackFramesAreDrawnWholeUnderTheWipe) {
    auto bar = std::make_unique<CircleProgressBar>();
    Place(bar.get(), 16.0f, 16.0f, 64.0f, 64.0f);
    bar->SetDrawFrame(true);
    bar->AddBackFrame(Frame(kUnder));
    bar->AddBackFrame(Frame(kWipe));
    bar->SetProgress(1.0f);
    Draw(bar.get());
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{64, 32}, std::pair{32, 64}, std::pair{64, 64}}) {
        EXPECT_TRUE(IsRed(At(x, y))) << x << "," << y << ": " << Show(At(x, y));
    }
    bar->SetProgress(0.5f);
    Draw(bar.get());
    EXPECT_TRUE(IsRed(At(64, 32))) << Show(At(64, 32));
    EXPECT_TRUE(IsRed(At(64, 64))) << Show(At(64, 64));
    EXPECT_TRUE(IsGreen(At(32, 32))) << Show(At(32, 32));
    EXPECT_TRUE(IsGreen(At(32, 64))) << Show(At(32, 64));
    bar->SetProgress(0.0f);
    Draw(bar.get());
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{64, 32}, std::pair{32, 64}, std::pair{64, 64}}) {
        EXPECT_TRUE(IsGreen(At(x, y))) << x << "," << y << ": " << Show(At(x, y));
    }
}

// The picture takes the control's tint and opacity.
TEST_F(CircleProgressBarTest, TheWipeTakesTheControlsColour) {
    auto bar = Bar(16.0f, 16.0f, 64.0f, 64.0f);
    bar->SetColor(NPColor(1.0f, 0.5f, 1.0f, 1.0f));
    bar->SetProgress(0.0f);
    Draw(bar.get());
    const Pixel p = At(48, 48);
    EXPECT_TRUE(p.g > 110 && p.g < 145 && p.r < 30 && p.b < 30) << Show(p);
}

TEST_F(CircleProgressBarTest, NothingIsDrawnWithoutTheFrameFlagOrABackFrame) {
    auto hidden = Bar(16.0f, 16.0f, 64.0f, 64.0f);
    hidden->SetDrawFrame(false);
    hidden->SetProgress(0.0f);
    auto bare = std::make_unique<CircleProgressBar>();
    Place(bare.get(), 16.0f, 16.0f, 64.0f, 64.0f);
    bare->SetDrawFrame(true);
    bare->SetProgress(0.0f);
    for (CircleProgressBar* bar : {hidden.get(), bare.get()}) {
        Draw(bar);
        for (const auto& [x, y] :
             {std::pair{32, 32}, std::pair{64, 32}, std::pair{48, 48}, std::pair{64, 64}}) {
            EXPECT_TRUE(IsBlack(At(x, y))) << x << "," << y << ": " << Show(At(x, y));
        }
    }
}

// The bar takes the laid-out control's place: its looks, its slot among its parent's children
// (drawn where the control was), and the control goes out of sight at once. A control already
// hidden hears nothing.
TEST_F(CircleProgressBarTest, AttachingTakesTheControlsPlaceAndHidesItWithoutAnimation) {
    for (const bool visible : {true, false}) {
        NPGUIWindow window;
        Place(&window, 0.0f, 0.0f, 128.0f, 128.0f);
        auto* front = new NPGUIControl();
        auto* ring = new HideCounter();
        auto* back = new NPGUIControl();
        window.AddChild(back);
        window.AddChild(ring);
        window.AddChild(front);
        ring->SetName("SkillRing");
        Place(ring, 16.0f, 16.0f, 64.0f, 48.0f);
        ring->SetDrawFrame(true);
        ring->AddBackFrame(Frame(kWipe));
        ring->SetVisible(visible);
        ASSERT_EQ(window.GetChildIndex(ring), 1);

        auto* bar = new CircleProgressBar();
        bar->AttachToControl(ring);
        EXPECT_EQ(bar->GetAttachedControl(), ring);
        EXPECT_EQ(bar->GetParent(), &window);
        EXPECT_EQ(window.GetChildIndex(bar), 1) << visible;
        EXPECT_EQ(window.GetChildIndex(ring), 2) << visible;
        EXPECT_EQ(window.GetChildIndex(back), 3) << visible;
        EXPECT_EQ(bar->GetName(), "SkillRing");
        EXPECT_EQ(bar->GetRenderRealSZ(), NPVector2(64.0f, 48.0f));
        EXPECT_EQ(bar->GetRenderRealPT(), NPVector2(16.0f, 16.0f));
        ASSERT_EQ(bar->GetBackFrameList().size(), 1u);
        EXPECT_EQ(bar->GetBackFrameList()[0], Frame(kWipe));
        EXPECT_EQ(bar->GetVisible(), visible);
        EXPECT_FALSE(ring->GetVisible());
        EXPECT_EQ(ring->hides, visible ? 1 : 0) << visible;
        EXPECT_FLOAT_EQ(bar->GetProgress(), 0.9f);
    }
}

TEST_F(CircleProgressBarTest, AControlWithoutAParentOnlyLendsItsLooks) {
    NPGUIControl lone;
    Place(&lone, 8.0f, 8.0f, 32.0f, 32.0f);
    CircleProgressBar bar;
    bar.AttachToControl(&lone);
    EXPECT_EQ(bar.GetParent(), nullptr);
    EXPECT_EQ(bar.GetRenderRealSZ(), NPVector2(32.0f, 32.0f));
    EXPECT_FALSE(lone.GetVisible());
    bar.AttachToControl(nullptr);
    EXPECT_EQ(bar.GetAttachedControl(), &lone) << "nothing to attach to changes nothing";
}

TEST_F(CircleProgressBarTest, TemplatesAreKeptByNameAndWithdrawn) {
    CircleProgressBar bar;
    bar.SetName("Ring");
    Place(&bar, 30.0f, 40.0f, 64.0f, 64.0f);
    bar.AddBackFrame(Frame(kWipe));
    NPGUIControl* made = bar.AddTemplate();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(NPDynamicCast<CircleProgressBar>(made), nullptr);
    EXPECT_TRUE(made->IsTemplate());
    EXPECT_EQ(made->GetRenderPT(), NPGUIUnitVec2::Zero);
    EXPECT_EQ(made->GetBackFrameList().size(), 1u);
    EXPECT_EQ(bar.GetTemplate("Ring"), made);
    EXPECT_EQ(bar.GetTemplate("Other"), nullptr);
    EXPECT_EQ(bar.AddTemplate(), nullptr) << "one template per name";
    ASSERT_EQ(bar.GetTemplateList().size(), 1u);
    made->DelTemplate();
    EXPECT_TRUE(bar.GetTemplateList().empty());
    EXPECT_EQ(bar.GetTemplate("Ring"), nullptr);
}

} // namespace CircleProgressBarTestCases
