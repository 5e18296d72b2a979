#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "../../Utils/tests/JpegTestDecode.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "PhotoCreator.h"
#include "PhotoGLScene.h"
#include "ScreenShotUtil.h"

namespace PhotoCreatorTestCases {

namespace {

using HalvornGame::PhotoCreator;
using HalvornGame::ScreenShotUtil;

struct ScaleCase {
    uint32_t w, h;
    float scale;
    uint32_t targetW, targetH;
};

class PhotoScale : public ::testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override { mSavedDesktop = NPConfig::mGUIDesktop; }
    void TearDown() override {
        PhotoCreator::ShutDown();
        NPConfig::mGUIDesktop = mSavedDesktop;
    }
    NPVector2 mSavedDesktop;
};

// The target follows the GUI desktop of the configuration and stays within 1024 both ways.
TEST_P(PhotoScale, TargetOfTheDesktop) {
    const ScaleCase& c = GetParam();
    NPConfig::mGUIDesktop = NPVector2(static_cast<float>(c.w), static_cast<float>(c.h));
    PhotoCreator::Init();
    ASSERT_NE(PhotoCreator::self, nullptr);
    EXPECT_FLOAT_EQ(PhotoCreator::self->GetScale(), c.scale);
    EXPECT_FLOAT_EQ(PhotoCreator::ComputeScale(c.w, c.h), c.scale);
    EXPECT_EQ(PhotoCreator::self->GetTargetWidth(), c.targetW);
    EXPECT_EQ(PhotoCreator::self->GetTargetHeight(), c.targetH);
    EXPECT_EQ(PhotoCreator::self->GetQuality(), 60);
    EXPECT_EQ(PhotoCreator::self->GetPhoto().GetLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PhotoScale,
    ::testing::Values(ScaleCase{960, 640, 1.0f, 960, 640}, ScaleCase{1024, 1024, 1.0f, 1024, 1024},
                      ScaleCase{1136, 640, 1024.0f / 1136.0f, 1024, 576},
                      ScaleCase{2048, 1536, 0.5f, 1024, 768},
                      // Taller than wide: the width's scale would enlarge it, the height's rules.
                      ScaleCase{640, 2048, 0.5f, 320, 1024},
                      ScaleCase{1025, 100, 1024.0f / 1025.0f, 1024, 99}, ScaleCase{0, 0, 1.0f, 0, 0}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
    });

struct RealRTCase {
    const char* name;
    NPRect rect;
    float scale;
    NPRect want;
};

class PhotoRealRT : public ::testing::TestWithParam<RealRTCase> {};

// On a 100 x 80 desktop.
TEST_P(PhotoRealRT, ClampedAndScaled) {
    const RealRTCase& c = GetParam();
    EXPECT_EQ(PhotoCreator::GetRealRT(c.rect, 100, 80, c.scale), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, PhotoRealRT,
    ::testing::Values(RealRTCase{"Whole", {0, 0, 100, 80}, 1.0f, {0, 0, 100, 80}},
                      RealRTCase{"LeftOfTheScreen", {-30, 0, -1, 80}, 1.0f, NPRect::Empty},
                      RealRTCase{"AboveTheScreen", {0, -30, 100, -2}, 1.0f, NPRect::Empty},
                      RealRTCase{"RightOfTheScreen", {101, 0, 150, 80}, 1.0f, NPRect::Empty},
                      RealRTCase{"BelowTheScreen", {0, 81, 100, 90}, 1.0f, NPRect::Empty},
                      RealRTCase{"Clamped", {-10, -5, 50, 2000}, 1.0f, {0, 0, 50, 80}},
                      RealRTCase{"OnTheRightEdge", {100, 0, 120, 80}, 1.0f, NPRect::Empty},
                      RealRTCase{"Inverted", {60, 10, 20, 40}, 1.0f, NPRect::Empty},
                      // left' = 5, top' = 5, width (31 - 10) x 0.5 = 10.5 -> 10, height 11 x 0.5 -> 5.
                      RealRTCase{"Scaled", {10, 10, 31, 21}, 0.5f, {5, 5, 15, 10}},
                      RealRTCase{"ScaledAndClamped", {-4, 70, 300, 300}, 0.5f, {0, 35, 50, 40}}),
    [](const ::testing::TestParamInfo<RealRTCase>& info) { return std::string(info.param.name); });

// The renderer and the batcher on a GUI desktop and render resolution of w x h, and the photo
// service made for that desktop.
class PhotoCapture : public ::testing::Test {
protected:
    void Start(uint32_t w, uint32_t h) {
        ASSERT_TRUE(mRenderer.Start(w, h));
        PhotoCreator::Init();
        mW = static_cast<float>(w);
        mH = static_cast<float>(h);
    }

    void TearDown() override {
        PhotoCreator::ShutDown();
        mRenderer.Stop();
    }

    void Scene() const { phototest::QuarterScene(mW, mH); }

    jpegtest::Decoded Capture(const NPRect& rect) {
        PhotoCreator* photo = PhotoCreator::self;
        photo->Begin();
        Scene();
        photo->End(rect);
        return jpegtest::Decode(photo->GetPhoto().GetData(),
                                static_cast<size_t>(photo->GetPhoto().GetLength()));
    }

    static void ExpectColour(const jpegtest::Decoded& picture, uint32_t x, uint32_t y, bool red) {
        ASSERT_LT(x, picture.width);
        ASSERT_LT(y, picture.height);
        EXPECT_NEAR(picture.At(x, y, 0), red ? 255 : 0, 8) << x << "," << y;
        EXPECT_NEAR(picture.At(x, y, 1), 0, 8) << x << "," << y;
        EXPECT_NEAR(picture.At(x, y, 2), red ? 0 : 255, 8) << x << "," << y;
    }

    static uint32_t BoundFramebuffer() {
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return static_cast<uint32_t>(bound);
    }

    phototest::Renderer mRenderer;
    float mW = 0.0f;
    float mH = 0.0f;
};

// The scene drawn between Begin and End comes back upright, its colours within JPEG's error; the
// batcher's transform and the framebuffer are given back.
TEST_F(PhotoCapture, ASolidSceneSurvivesCaptureUpright) {
    Start(64, 48);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    step->SetEntryLocalT(NPVector3(0.0f, 0.0f, 0.0f));
    step->SetEntryWorldS(NPVector3(1.0f, 1.0f, 1.0f));
    const uint32_t before = BoundFramebuffer();
    const uint64_t reads = ScreenShotUtil::GetPixelReads();

    const jpegtest::Decoded picture = Capture(NPRect(0, 0, 64, 48));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 64u);
    EXPECT_EQ(PhotoCreator::self->GetPhotoWidth(), 64u);
    EXPECT_EQ(picture.height, 48u);
    EXPECT_EQ(PhotoCreator::self->GetPhotoHeight(), 48u);
    ExpectColour(picture, 2, 2, true);
    ExpectColour(picture, 28, 20, true);
    ExpectColour(picture, 60, 2, false);
    ExpectColour(picture, 2, 44, false);
    ExpectColour(picture, 61, 45, false);
    EXPECT_EQ(ScreenShotUtil::GetPixelReads(), reads + 1);

    EXPECT_EQ(BoundFramebuffer(), before);
    const NPVector3& t = step->GetEntryLocalT();
    const NPVector3& s = step->GetEntryWorldS();
    EXPECT_EQ((std::vector<float>{t.x, t.y, t.z, s.x, s.y, s.z}), (std::vector<float>{0, 0, 0, 1, 1, 1}));
}

struct PartCase {
    const char* name;
    NPRect rect;
    uint32_t w, h; // 0 x 0: no photo
    bool red;
};

class PhotoCaptureParts : public PhotoCapture, public ::testing::WithParamInterface<PartCase> {};

// Parts of the 64 x 48 scene, tiny ones included; nothing on the screen gives an empty photo
// without reading anything back.
TEST_P(PhotoCaptureParts, RectangleOfTheScene) {
    const PartCase& c = GetParam();
    Start(64, 48);
    const uint64_t reads = ScreenShotUtil::GetPixelReads();
    const jpegtest::Decoded picture = Capture(c.rect);
    EXPECT_EQ(PhotoCreator::self->GetPhotoWidth(), c.w);
    EXPECT_EQ(PhotoCreator::self->GetPhotoHeight(), c.h);
    if (c.w == 0) {
        EXPECT_EQ(PhotoCreator::self->GetPhoto().GetLength(), 0);
        EXPECT_EQ(ScreenShotUtil::GetPixelReads(), reads);
        return;
    }
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, c.w);
    EXPECT_EQ(picture.height, c.h);
    ExpectColour(picture, 0, 0, c.red);
    ExpectColour(picture, c.w - 1, c.h - 1, c.red);
}

INSTANTIATE_TEST_SUITE_P(Parts, PhotoCaptureParts,
                         ::testing::Values(PartCase{"OnePixel", {5, 5, 6, 6}, 1, 1, true},
                                           PartCase{"ThreeByTwo", {2, 3, 5, 5}, 3, 2, true},
                                           PartCase{"LowerRight", {40, 30, 64, 48}, 24, 18, false},
                                           PartCase{"ClampedAtTheTopLeft", {-10, -10, 8, 8}, 8, 8, true},
                                           PartCase{"LeftOfTheScreen", {-20, 0, -1, 10}, 0, 0, false}),
                         [](const ::testing::TestParamInfo<PartCase>& info) {
                             return std::string(info.param.name);
                         });

// The frame only reads the pixels; the JPEG arrives on a later poll, once, with the same picture a
// synchronous capture gives. A newer capture or a drop makes an older one never arrive.
TEST_F(PhotoCapture, AnEncodingOffTheFrameArrivesOnceOnAPoll) {
    Start(64, 48);
    PhotoCreator* photo = PhotoCreator::self;
    photo->Begin();
    Scene();
    const uint32_t ticket = photo->EndAsync(NPRect(0, 0, 64, 48));
    ASSERT_NE(ticket, 0u);
    EXPECT_EQ(photo->GetPhoto().GetLength(), 0) << "nothing before the poll";
    photo->WaitEncoded();
    EXPECT_EQ(photo->PollEncoded(), ticket);
    EXPECT_EQ(photo->PollEncoded(), 0u) << "handed over once";
    EXPECT_FALSE(photo->IsEncoding());
    const jpegtest::Decoded picture =
        jpegtest::Decode(photo->GetPhoto().GetData(), static_cast<size_t>(photo->GetPhoto().GetLength()));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 64u);
    EXPECT_EQ(picture.height, 48u);
    ExpectColour(picture, 2, 2, true);
    ExpectColour(picture, 61, 45, false);

    // A second capture takes the place of one not yet handed over; a dropped one never comes.
    photo->Begin();
    Scene();
    const uint32_t first = photo->EndAsync(NPRect(0, 0, 64, 48));
    photo->Begin();
    Scene();
    const uint32_t second = photo->EndAsync(NPRect(40, 30, 64, 48));
    EXPECT_NE(first, second);
    photo->WaitEncoded();
    EXPECT_EQ(photo->PollEncoded(), second);
    EXPECT_EQ(photo->GetPhotoWidth(), 24u);
    photo->Begin();
    Scene();
    photo->EndAsync(NPRect(0, 0, 64, 48));
    photo->DropEncoding();
    EXPECT_EQ(photo->PollEncoded(), 0u);
    EXPECT_EQ(photo->GetPhoto().GetLength(), 0);
}

// A desktop wider than 1024 is drawn into a smaller target: the whole desktop, scaled.
TEST_F(PhotoCapture, AWideDesktopIsCapturedScaled) {
    Start(1136, 640);
    ASSERT_EQ(PhotoCreator::self->GetTargetWidth(), 1024u);
    const jpegtest::Decoded picture = Capture(NPRect(0, 0, 1136, 640));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 1024u);
    EXPECT_EQ(picture.height, 576u);
    ExpectColour(picture, 8, 8, true);
    ExpectColour(picture, 500, 280, true);
    ExpectColour(picture, 530, 8, false);
    ExpectColour(picture, 8, 300, false);
    ExpectColour(picture, 1015, 570, false);
}

// End without Begin has nothing to read: the earlier photo is dropped rather than passed off as a
// new one, and the batcher's transform is left alone. A repeated Begin keeps the first one's.
TEST_F(PhotoCapture, UnpairedCallsLeaveTheTransformAlone) {
    Start(64, 48);
    ASSERT_TRUE(Capture(NPRect(0, 0, 64, 48)).ok);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    PhotoCreator::self->End(NPRect(0, 0, 64, 48));
    EXPECT_EQ(PhotoCreator::self->GetPhoto().GetLength(), 0);
    EXPECT_FLOAT_EQ(step->GetEntryWorldS().y, 1.0f);
    EXPECT_FLOAT_EQ(step->GetEntryLocalT().y, 0.0f);

    PhotoCreator::self->Begin();
    PhotoCreator::self->Begin();
    Scene();
    PhotoCreator::self->End(NPRect(0, 0, 64, 48));
    EXPECT_GT(PhotoCreator::self->GetPhoto().GetLength(), 0);
    EXPECT_FLOAT_EQ(step->GetEntryWorldS().y, 1.0f);
    EXPECT_FLOAT_EQ(step->GetEntryLocalT().y, 0.0f);
}

// The read-back buffer is lent to the worker and given back: a prepared target serves a run of
// captures of every kind, the whole screen after a part, a synchronous one while the worker still
// holds the buffer, and each picture is its own rectangle's.
TEST_F(PhotoCapture, TheReadBackBufferServesCaptureAfterCapture) {
    Start(64, 48);
    PhotoCreator* photo = PhotoCreator::self;
    photo->Prepare();
    photo->Prepare();
    photo->Begin();
    Scene();
    photo->EndAsync(NPRect(40, 30, 64, 48));
    // Still with the worker: the synchronous capture takes the buffer back first.
    const jpegtest::Decoded whole = Capture(NPRect(0, 0, 64, 48));
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.width, 64u);
    ExpectColour(whole, 2, 2, true);
    ExpectColour(whole, 61, 45, false);
    EXPECT_EQ(photo->PollEncoded(), 0u) << "the dropped capture never arrives";
    // Each part with the colours of its first and last pixel.
    struct Part {
        NPRect rect;
        uint32_t w, h;
        bool firstRed, lastRed;
    };
    const Part parts[] = {{{0, 0, 64, 48}, 64, 48, true, false},
                          {{2, 3, 5, 5}, 3, 2, true, true},
                          {{40, 30, 64, 48}, 24, 18, false, false},
                          {{0, 0, 64, 48}, 64, 48, true, false}};
    for (const Part& part : parts) {
        photo->Begin();
        Scene();
        const uint32_t ticket = photo->EndAsync(part.rect);
        photo->WaitEncoded();
        ASSERT_EQ(photo->PollEncoded(), ticket);
        const jpegtest::Decoded picture =
            jpegtest::Decode(photo->GetPhoto().GetData(), static_cast<size_t>(photo->GetPhoto().GetLength()));
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.width, part.w);
        EXPECT_EQ(picture.height, part.h);
        ExpectColour(picture, 0, 0, part.firstRed);
        ExpectColour(picture, part.w - 1, part.h - 1, part.lastRed);
    }
}

} // namespace

} // namespace PhotoCreatorTestCases
