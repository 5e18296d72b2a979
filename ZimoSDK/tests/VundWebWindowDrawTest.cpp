// The library's alerts and its web window's navigation bar drawn by the game's GUI toolkit on a real
// GL context. HALVORN_SCREENSHOT_DIR, when set, receives the pictures drawn.
#include "CorvaneOAuth.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"
#include "NPStringUtil.h"
#include "VundDataReport.h"
#include "VundUiKit.h"
#include "VundWebWindowView.h"
#include "ZimoDrawTestScene.h"
#include "r3aAppPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace VundWebWindowDrawTestCases {

class WebWindowDrawTest : public zimosdktest::DrawFixture {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    WebWindowDrawTest() : DrawFixture(kWidth, kHeight) {}
    void SetUp() override {
        DrawFixture::SetUp();
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        char dir[] = "/tmp/zimo-webdraw-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        host::SetHomeOverride(mDir + "/home");
        VundDataReport::SetKelvraHooksForTesting({[](const std::string&) {}, [](const std::string&) {}});
        VundTakeAlert();
    }
    void TearDown() override {
        VundCloseAlert();
        VundTakeAlert();
        host::ClearRunLoop();
        VundDataReport::SetKelvraHooksForTesting({});
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        host::SetBundleInfoPathForTesting("");
        host::SetBundleDirectory(".");
        host::SetHomeOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
        DrawFixture::TearDown();
    }
    // The game's grey behind the window.
    void DrawOverGrey(NPGUIControl* window) { Draw(window, NPColor(0.5f, 0.5f, 0.5f, 1.0f)); }
    void Tap(float x, float y) {
        NPGUITouchProc::sInstance->OnTouchDown(7, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                               static_cast<int32_t>(x), static_cast<int32_t>(y));
        NPGUITouchProc::sInstance->OnTouchRise(7, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                               static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    void WriteInfo(const host::PlistValue::Dict& entries) {
        std::ofstream(mDir + "/Info.plist") << host::WritePlist(host::PlistValue::MakeDict(entries));
        host::SetBundleInfoPathForTesting(mDir + "/Info.plist");
        host::SetBundleDirectory(mDir);
    }

    std::string mDir;
};

// The network alert: a light box in the middle over the dimmed game, its title, message and the one
// button; the same alert raised again (each second of a lost network) is not piled up, and its
// button closes it.
TEST_F(WebWindowDrawTest, TheNetworkAlertIsABoxWithOneButton) {
    VundShowAlert({"网络错误", "网络连接不可用。", "我知道啦"});
    VundAlertView* alert = VundAlertOnScreen();
    ASSERT_NE(alert, nullptr);
    DrawOverGrey(alert->window());
    Save("zimo-network-alert.png");
    const auto box = mContext->ReadPixel(kWidth / 2 - 200, kHeight / 2 - 100);
    const auto dimmed = mContext->ReadPixel(40, 40);
    EXPECT_GT(box.r, 230) << int(box.r);
    EXPECT_LT(dimmed.r, 100) << int(dimmed.r);
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{VundAlertView::kTitleName, "网络错误"},
                  {VundAlertView::kMessageName, "网络连接不可用。"},
                  {VundAlertView::kButtonName, "我知道啦"}};
    for (const auto& label : labels) {
        const auto* control = NPDynamicCast<NPGUILabel>(alert->window()->RecChildByName(label.name));
        ASSERT_NE(control, nullptr) << label.name;
        EXPECT_EQ(NPStringUtil::UnicodeToUTF8(control->GetText()), label.text) << label.name;
    }

    VundShowAlert({"网络错误", "网络连接不可用。", "我知道啦"});
    EXPECT_EQ(VundAlertOnScreen(), alert);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetModalTop(), alert->window());

    // The button spans the box's bottom: a tap there closes the alert at the next turn.
    Tap(kWidth / 2.0f, kHeight / 2.0f + 140.0f - 36.0f);
    host::RunDueTasks();
    EXPECT_EQ(VundAlertOnScreen(), nullptr);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetModalTop(), nullptr);

    // A world change clears the desktop with the alert on it: the next alert is drawn anew.
    VundShowAlert({"网络错误", "网络连接不可用。", "我知道啦"});
    NPGUIWindow* taken = VundAlertOnScreen()->window();
    NPGUIDesktop::sInstance->DelModalWnd(taken);
    NPGUIDesktop::sInstance->DelChild(taken, true);
    EXPECT_EQ(VundAlertOnScreen(), nullptr);
    VundShowAlert({"网络错误", "网络连接不可用。", "我知道啦"});
    ASSERT_NE(VundAlertOnScreen(), nullptr);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetModalTop(), VundAlertOnScreen()->window());
}

// A story without a title is refused with the alert drawn over the game.
TEST_F(WebWindowDrawTest, AStoryWithoutATitleShowsItsAlert) {
    WriteInfo({});
    CorvaneOAuth session("1000001", nullptr);
    EXPECT_FALSE(session.checkSendStoryParam({{"title", " \n "}}));
    VundAlertView* alert = VundAlertOnScreen();
    ASSERT_NE(alert, nullptr);
    DrawOverGrey(alert->window());
    Save("zimo-story-empty-title-alert.png");
    const auto* title = NPDynamicCast<NPGUILabel>(alert->window()->RecChildByName(VundAlertView::kTitleName));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(title->GetText()), "分享失败");
    const auto* message = NPDynamicCast<NPGUILabel>(alert->window()->RecChildByName(VundAlertView::kMessageName));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(message->GetText()), "标题不能为空");
    EXPECT_TRUE(session.checkSendStoryParam({{"title", "跑酷"}}));
}

// The bar shows the picture the bundle's resources name; a name reaching out of the content folder,
// a missing file or no entry leave the plain blue bar.
TEST_F(WebWindowDrawTest, TheNavigationBarShowsTheBundlesPicture) {
    // An orange bar, darker towards its bottom.
    std::vector<uint8_t> bar;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            bar.insert(bar.end(), {static_cast<uint8_t>(250 - y * 4), 140, 20, 255});
        }
    }
    ASSERT_TRUE(fonttest::WritePng(mDir + "/bar.png", 64, 16, bar));
    const std::string savedAppPath = g_AppPath;
    std::filesystem::create_directories(mDir + "/Skin.bundle");
    std::filesystem::copy_file(mDir + "/bar.png", mDir + "/Skin.bundle/bar.png");
    using host::PlistValue;
    const auto named = [](const char* name) {
        return PlistValue::Dict{
            {"corvaneSDKResource", PlistValue::MakeDict({{"NavigationBar", PlistValue::String(name)}})}};
    };
    const struct {
        const char* what;
        PlistValue::Dict info;
        bool picture;
    } rows[] = {
        {"a resource", named("bar.png"), true},
        {"inside a bundle folder", named("Skin.bundle/bar.png"), true},
        {"a missing file", named("none.png"), false},
        {"out of the folder", named("../bar.png"), false},
        {"an absolute name", named("/etc/passwd"), false},
        {"no entry", {}, false},
    };
    for (const auto& row : rows) {
        WriteInfo(row.info);
        EXPECT_EQ(VundWebNavigationController::navigationBarPicturePath().has_value(), row.picture) << row.what;
        // The game reads its files from its content folder, which is the bundle's; the fonts stay
        // where the fixture has them.
        ASSERT_TRUE(r3a::SetAppPath(mDir.c_str()));
        VundWebWindowView view([] {});
        r3a::SetAppPath(savedAppPath.c_str());
        ASSERT_TRUE(view.shown());
        view.setTitle("登录");
        view.setPage("", true);
        DrawOverGrey(view.window());
        if (row.picture && std::string(row.what) == "a resource") {
            Save("zimo-web-window-bar.png");
        }
        const auto inBar = mContext->ReadPixel(kWidth / 2 + 200, 10);
        EXPECT_EQ(view.window()->RecChildByName(VundWebWindowView::kBarPictureName) != nullptr, row.picture)
            << row.what;
        if (row.picture) {
            EXPECT_GT(inBar.r, 200) << row.what;
            EXPECT_LT(inBar.b, 80) << row.what;
        } else {
            EXPECT_GT(inBar.b, 150) << row.what;
        }
    }
}

} // namespace VundWebWindowDrawTestCases
