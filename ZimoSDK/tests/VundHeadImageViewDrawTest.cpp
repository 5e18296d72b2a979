// The head-picture window drawn by the game's GUI toolkit on a real GL context: the picture under
// the frame, the bands, the toolbar and the toast. HALVORN_SCREENSHOT_DIR, when set, receives the
// pictures drawn.
#include "HostNetwork.h"
#include "HostRunLoop.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"
#include "VundHeadImageView.h"
#include "VundUiKit.h"
#include "ZimoDrawTestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace VundHeadImageViewDrawTestCases {

double gDrawNow = 100;

class Delegate : public SetHeadImageDelegate {
public:
    int32_t didFinishedSetUserLocalPic(const ostrell::Picture&, const std::string&) override { return 9; }
    void didCancelled(int32_t) override { ++cancels; }
    int cancels = 0;
};

class HeadImageViewDrawTest : public zimosdktest::DrawFixture {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 720;

    HeadImageViewDrawTest() : DrawFixture(kWidth, kHeight) {}
    void SetUp() override {
        DrawFixture::SetUp();
        gDrawNow = 100;
        host::SetRunLoopClock([] { return gDrawNow; });
        VundUiKitSetClockForTesting([] { return gDrawNow; });
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }
    void TearDown() override {
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        VundUiKitSetClockForTesting(nullptr);
        DrawFixture::TearDown();
    }

    // A picture red in its top half and blue in its bottom half.
    static ostrell::Picture Halves(uint32_t width, uint32_t height) {
        ostrell::Picture picture{width, height, width, height, {}};
        for (uint32_t y = 0; y < height; ++y) {
            const bool top = y < height / 2;
            for (uint32_t x = 0; x < width; ++x) {
                picture.rgb.insert(picture.rgb.end(), {static_cast<uint8_t>(top ? 220 : 30), 60,
                                                       static_cast<uint8_t>(top ? 40 : 210)});
            }
        }
        return picture;
    }
};

TEST_F(HeadImageViewDrawTest, TheWindowShowsThePictureUnderTheFrameAndTheToast) {
    Delegate delegate;
    SetHeadImageViewController controller(&delegate, "", "1000001");
    controller.viewDidLoad(VundUiKit::kScreenWidth, VundUiKit::kScreenHeight);
    controller.setImage(Halves(480, 640));
    controller.setNick("跑酷玩家Halvorn");
    VundHeadImageView view(controller, kWidth, kHeight, false);
    ASSERT_NE(view.window(), nullptr);
    Draw(view.window());
    Save("zimo-head-picture-window.png");
    const double scale = kWidth / VundUiKit::kScreenWidth;
    // Inside the frame the picture shows at full strength; the bands darken it; the frame is white.
    const auto inFrame = mContext->ReadPixel(static_cast<int>(160 * scale), static_cast<int>(200 * scale));
    const auto inBand = mContext->ReadPixel(static_cast<int>(160 * scale), static_cast<int>(60 * scale));
    const auto onFrame = mContext->ReadPixel(static_cast<int>(160 * scale), static_cast<int>(80 * scale));
    EXPECT_GT(inFrame.r, 180) << int(inFrame.r);
    EXPECT_LT(inBand.r, 120) << int(inBand.r);
    EXPECT_GT(inBand.r, 40) << int(inBand.r);
    EXPECT_GT(onFrame.g, 200);
    const auto* nick = NPDynamicCast<NPGUILabel>(view.window()->RecChildByName(VundHeadImageView::kNickName));
    ASSERT_NE(nick, nullptr);

    // Moving the picture up (as far as it goes) brings its blue half under that point.
    controller.dragBy(0, -200);
    EXPECT_NEAR(controller.offsetY(), 640 * controller.zoom() + 81 - 480, 1e-9);
    Draw(view.window());
    const auto moved = mContext->ReadPixel(static_cast<int>(160 * scale), static_cast<int>(200 * scale));
    EXPECT_GT(moved.b, 150) << int(moved.b);

    // The answer's toast, drawn while it is fully shown.
    APIResponse done;
    done.jsonResponse["ret"] = 0;
    controller.setUserHeadPicResponse(&done);
    gDrawNow += 0.8;
    Draw(view.window());
    Save("zimo-head-picture-toast.png");
    const auto toast = mContext->ReadPixel(static_cast<int>(30 * scale), static_cast<int>(240 * scale));
    EXPECT_LT(toast.b, moved.b) << "the toast darkens the picture behind it";

    // A failed answer: the longest toast text, and "选取" becomes "重试".
    gDrawNow += 2;
    host::RunDueTasks();
    APIResponse failed;
    failed.retCode = 1;
    controller.setUserHeadPicResponse(&failed);
    gDrawNow += 0.8;
    Draw(view.window());
    Save("zimo-head-picture-retry.png");
    const auto* select =
        NPDynamicCast<NPGUILabel>(view.window()->RecChildByName(VundHeadImageView::kSelectName));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(controller.selectTitle(), "重试");
}

// Two fingers zoom by the change of their distance and the wheel by a tenth a step, only while the
// window is the top one; the window gone, the wheel reaches nothing.
TEST_F(HeadImageViewDrawTest, TwoFingersAndTheWheelZoom) {
    NPGUIDesktop::Init();
    NPGUITouchProc::Init();
    NPGUITouchProc* router = NPGUITouchProc::sInstance;
    Delegate delegate;
    SetHeadImageViewController controller(&delegate, "", "1000001");
    controller.viewDidLoad(VundUiKit::kScreenWidth, VundUiKit::kScreenHeight);
    controller.setImage(Halves(480, 640));
    const double start = controller.zoom();
    ASSERT_NEAR(start, 320.0 / 480.0, 1e-9);
    {
        VundHeadImageView view(controller, kWidth, kHeight);
        ASSERT_EQ(NPGUIDesktop::sInstance->GetModalTop(), view.window());
        router->OnTouchDown(1, 100, 300, 100, 300);
        router->OnTouchDown(2, 200, 300, 200, 300);
        router->OnTouchMove(2, 225, 300, 200, 300); // 100 apart, then 125
        EXPECT_NEAR(controller.zoom(), start * 1.25, 1e-6);
        router->OnTouchRise(2, 225, 300, 225, 300);
        router->OnTouchMove(1, 50, 300, 100, 300); // one finger left: no zoom
        EXPECT_NEAR(controller.zoom(), start * 1.25, 1e-6);
        router->OnTouchRise(1, 50, 300, 50, 300);

        router->OnWheel(240, 360, 1.0f);
        EXPECT_NEAR(controller.zoom(), start * 1.25 * 1.1, 1e-6);
        router->OnWheel(240, 360, -1.0f);
        EXPECT_NEAR(controller.zoom(), start * 1.25, 1e-6);
        // Far out it stops at the smallest zoom, far in at the largest.
        router->OnWheel(240, 360, -40.0f);
        EXPECT_NEAR(controller.zoom(), start, 1e-9);
        router->OnWheel(240, 360, 40.0f);
        EXPECT_NEAR(controller.zoom(), start * 2, 1e-9);

        // A window above it takes the wheel.
        auto* above = new NPGUIWindow();
        NPGUIDesktop::sInstance->AddChild(above);
        NPGUIDesktop::sInstance->AddModalWnd(above);
        router->OnWheel(240, 360, -1.0f);
        EXPECT_NEAR(controller.zoom(), start * 2, 1e-9);
        NPGUIDesktop::sInstance->DelModalWnd(above);
        NPGUIDesktop::sInstance->DelChild(above, true);
        router->OnWheel(240, 360, -1.0f);
        EXPECT_NEAR(controller.zoom(), start * 2 / 1.1, 1e-6);
    }
    router->OnWheel(240, 360, 1.0f);
    EXPECT_NEAR(controller.zoom(), start * 2 / 1.1, 1e-6);
    NPGUITouchProc::ShutDown();
    NPGUIDesktop::ShutDown();
}

} // namespace VundHeadImageViewDrawTestCases
