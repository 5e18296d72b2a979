#include "VundUiKit.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace VundUiKitTestCases {

double gKitNow = 0;

// Records the squares it is given and answers with the numbers it is told.
class HeadDelegate : public SetHeadImageDelegate {
public:
    int32_t didFinishedSetUserLocalPic(const ostrell::Picture& picture,
                                       const std::string& fileName) override {
        squares.push_back({picture.width, picture.height});
        fileNames.push_back(fileName);
        const int32_t answer = answers.empty() ? 7 : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        return answer;
    }
    void didCancelled(int32_t seq) override { cancelled.push_back(seq); }
    std::vector<std::pair<uint32_t, uint32_t>> squares;
    std::vector<std::string> fileNames;
    std::vector<int32_t> answers;
    std::vector<int32_t> cancelled;
};

ostrell::Picture KitPicture(uint32_t width, uint32_t height) {
    return ostrell::Picture{width, height, width, height,
                            std::vector<uint8_t>(size_t{width} * height * 3, 0x40)};
}

class VundUiKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        gKitNow = 0;
        host::SetRunLoopClock([] { return gKitNow; });
        VundUiKitSetClockForTesting([] { return gKitNow; });
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        char dir[] = "/tmp/zimo-uikit-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        ASSERT_TRUE(mStats.Start());
        const std::string path = mDir + "/Info.plist";
        std::ofstream(path) << host::WritePlist(host::PlistValue::MakeDict(
            {{"ZimoStatisticsURL", host::PlistValue::String(mStats.Url("/stat"))}}));
        host::SetBundleInfoPathForTesting(path);
    }
    void TearDown() override {
        // The steps report the player's actions to the statistics peer.
        EXPECT_TRUE(zimosdktest::SettleReports());
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        VundUiKitSetClockForTesting(nullptr);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        host::SetBundleInfoPathForTesting("");
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }
    void Advance(double seconds) {
        gKitNow += seconds;
        host::RunDueTasks();
    }
    // The statistics actions received so far, in order.
    std::vector<std::string> Actions(size_t atLeast) {
        zimosdktest::PumpRunLoop([&] { return mStats.RequestLog().size() >= atLeast; });
        std::vector<std::string> actions;
        for (const std::string& line : mStats.RequestLog()) {
            const size_t at = line.find("nValue=");
            actions.push_back(at == std::string::npos ? "?" : line.substr(at + 7, 5));
        }
        return actions;
    }
    // A window opened with a picture of width x height and shown.
    SetHeadImageViewController* Open(VundUiKit& kit, HeadDelegate& delegate, uint32_t width, uint32_t height,
                                     std::optional<std::string> nick = std::nullopt) {
        const ostrell::Picture picture = KitPicture(width, height);
        EXPECT_TRUE(kit.popSetHeadImageViewWnd(&delegate, &picture, "", nick));
        Advance(0.02);
        return kit.windowController();
    }

    std::string mDir;
    testpeers::HttpTestPeer mStats;
};

// The frame is the middle square of the screen, with the bands above and below it.
TEST_F(VundUiKitTest, TheWindowIsLaidOutAroundTheSquare) {
    const HeadImageLayout layout = HeadImageLayoutFor(320, 480);
    EXPECT_EQ(layout.bandHeight, 80);
    EXPECT_EQ(layout.topBand, (VundRect{0, 0, 320, 80}));
    EXPECT_EQ(layout.bottomBand, (VundRect{0, 400, 320, 80}));
    EXPECT_EQ(layout.destRect, (VundRect{0, 80, 320, 320}));
    EXPECT_EQ(layout.nickLabel, (VundRect{0, 25, 320, 40}));
    EXPECT_EQ(layout.toolbar, (VundRect{0, 425, 320, 55}));
    EXPECT_EQ(layout.caption, (VundRect{115, 437.5, 90, 30}));
}

// A large picture is redrawn with its longer side 2,048, then shown with its shorter side 320.
TEST_F(VundUiKitTest, APictureIsPreparedAndFittedToTheSquare) {
    const struct {
        double w, h, preparedW, preparedH;
    } prepared[] = {
        {3000, 2000, 2048, 2000 * 2048.0 / 3000},
        {2000, 3000, 2000 * 2048.0 / 3000, 2048},
        {2048, 2048, 2048, 2048},
        {2049, 2048, 2048, 2048 * 2048.0 / 2049},
        {640, 480, 640, 480},
    };
    for (const auto& c : prepared) {
        double w = 0, h = 0;
        HeadImagePreparedSize(c.w, c.h, w, h);
        EXPECT_DOUBLE_EQ(w, c.preparedW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(h, c.preparedH) << c.w << "x" << c.h;
    }
    double w = 0, h = 0;
    HeadImagePreparedSize(3000, 2000, w, h);
    EXPECT_NEAR(h, 1365.33, 0.01);

    const HeadImageFit wide = HeadImageFitFor(640, 320, 80);
    EXPECT_EQ(wide.displayWidth, 640);
    EXPECT_EQ(wide.displayHeight, 320);
    EXPECT_EQ(wide.minZoom, 1);
    EXPECT_EQ(wide.maxZoom, 2);
    EXPECT_EQ(wide.zoom, 1);
    EXPECT_EQ(wide.offsetX, 160);
    EXPECT_EQ(wide.offsetY, -80);
    EXPECT_EQ(wide.insetTop, 80);
    EXPECT_EQ(wide.insetBottom, 81);
    const HeadImageFit tall = HeadImageFitFor(1000, 2000, 80);
    EXPECT_EQ(tall.displayWidth, 320);
    EXPECT_EQ(tall.displayHeight, 640);
    EXPECT_DOUBLE_EQ(tall.minZoom, 0.32);
    EXPECT_EQ(tall.maxZoom, 1); // twice a zoom of at most 0.5 would not reach the picture's pixels
    EXPECT_EQ(tall.offsetY, 80);
}

// The square is 318 / zoom pixels; above 640 it is delivered at 640.
TEST_F(VundUiKitTest, TheChosenSquareFollowsTheZoom) {
    const HeadImageCrop half = HeadImageCropFor(0.5, 99, 19, 80);
    EXPECT_EQ(half.side, 636);
    EXPECT_EQ(half.deliveredSide, 636);
    EXPECT_EQ(half.x, 200);
    EXPECT_EQ(half.y, 200);
    const HeadImageCrop quarter = HeadImageCropFor(0.25, 0, -80, 80);
    EXPECT_EQ(quarter.side, 1272);
    EXPECT_EQ(quarter.deliveredSide, 640);
    EXPECT_EQ(quarter.y, 4);

    const ostrell::Picture big = KitPicture(1300, 1300);
    const ostrell::Picture cut = HeadImageCut(big, quarter);
    EXPECT_EQ(cut.width, 640);
    EXPECT_EQ(cut.height, 640);
    const ostrell::Picture small = HeadImageCut(KitPicture(700, 700), half);
    EXPECT_EQ(small.width, 500); // cut short at the picture's edge, not scaled
    const HeadImageCrop central = HeadImageCentralCrop(800, 600);
    EXPECT_EQ(central.side, 300);
    EXPECT_EQ(central.x, 200);
    EXPECT_EQ(central.y, 150);
}

// Moving and zooming keep the frame on the picture and the zoom within its bounds.
TEST_F(VundUiKitTest, MovesAndZoomsStayWithinThePicture) {
    VundUiKit kit("1000001");
    HeadDelegate delegate;
    SetHeadImageViewController* window = Open(kit, delegate, 640, 320);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->zoom(), 1);
    EXPECT_EQ(window->offsetX(), 160);
    window->dragBy(1000, 1000);
    EXPECT_EQ(window->offsetX(), 0);
    EXPECT_EQ(window->offsetY(), -80);
    window->dragBy(-1000, -1000);
    EXPECT_EQ(window->offsetX(), 321);
    EXPECT_EQ(window->offsetY(), -79); // the picture's 320 rows fill the frame exactly
    window->zoomBy(10);
    EXPECT_EQ(window->zoom(), 2);
    window->zoomBy(0.01);
    EXPECT_EQ(window->zoom(), 1);
}

// A nick longer than the label is cut with an ellipsis; wide characters count twice.
TEST_F(VundUiKitTest, TheNickIsCutToTheLabel) {
    const std::string latin30(30, 'a');
    std::string chinese12;
    for (int i = 0; i < 12; ++i) {
        chinese12 += "字";
    }
    const struct {
        std::string in, out;
    } cases[] = {
        {latin30, std::string(23, 'a') + "…"},
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), std::string(23, 'a') + "…"},
        {chinese12, chinese12},
        {chinese12 + "a", chinese12.substr(0, 33) + "…"},
        {"a" + chinese12, "a" + chinese12.substr(0, 30) + "…"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VundTruncateWithDot(c.in, 24), c.out) << c.in;
    }
    VundUiKit kit("1000001");
    HeadDelegate delegate;
    SetHeadImageViewController* window = Open(kit, delegate, 400, 400, latin30);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shownNick(), std::string(23, 'a') + "…");
    EXPECT_FALSE(window->setViewControllerData(Json::Value(Json::objectValue)));
    Json::Value data;
    data["nick"] = "Li";
    EXPECT_TRUE(kit.setViewControllerData(data));
    EXPECT_EQ(window->shownNick(), "Li");
}

// Choosing delivers the square; a refusal is followed by the central square; the answer's toast
// tells the outcome and "重试" follows a failure.
TEST_F(VundUiKitTest, ChoosingDeliversTheSquareAndTheAnswerIsShown) {
    VundUiKit kit("1000001");
    HeadDelegate delegate;
    SetHeadImageViewController* window = Open(kit, delegate, 800, 600);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(kit.popSetHeadImageViewWnd(&delegate, nullptr, "", std::nullopt));

    delegate.answers = {-1, -1};
    window->selectBtnClick();
    Advance(0.02);
    ASSERT_EQ(delegate.squares.size(), 2u);
    EXPECT_EQ(delegate.squares[1], (std::pair<uint32_t, uint32_t>{300, 300}));
    EXPECT_EQ(delegate.fileNames[0], "zimoPic");
    EXPECT_TRUE(window->selectEnabled());
    EXPECT_EQ(window->notify(), nullptr);

    window->selectBtnClick();
    Advance(0.02);
    EXPECT_EQ(window->seq(), 7);
    EXPECT_TRUE(window->indicatorTurning());
    const struct {
        int retCode;
        const char* json;
        const char* image;
        const char* text;
        const char* title;
    } answers[] = {
        {1, "{}", "error", SetHeadImageViewController::kNetworkErrorText, "重试"},
        {0, R"({"ret":5})", "error", SetHeadImageViewController::kSetErrorText, "重试"},
        {0, R"({"ret":"x"})", "", "", "重试"},
        {0, R"({"ret":0})", "success", "设置成功", "重试"},
    };
    for (const auto& a : answers) {
        APIResponse response;
        response.retCode = a.retCode;
        Json::Reader().parse(a.json, response.jsonResponse);
        EXPECT_TRUE(kit.setViewControllerResponse(&response));
        ASSERT_NE(window->notify(), nullptr) << a.json;
        EXPECT_EQ(window->notify()->image(), a.image) << a.json;
        EXPECT_EQ(window->notify()->text(), a.text) << a.json;
        EXPECT_EQ(window->selectTitle(), a.title) << a.json;
        EXPECT_EQ(window->seq(), -1);
    }
    EXPECT_FALSE(kit.setViewControllerResponse(nullptr));
    // A toast that goes after an answer that is no failure asks the delegate to close: the two
    // replaced toasts and, after the success, the last one's end.
    EXPECT_EQ(delegate.cancelled.size(), 2u);
    Advance(1.2);
    EXPECT_EQ(window->notify(), nullptr);
    EXPECT_EQ(delegate.cancelled, (std::vector<int32_t>{-1, -1, -1}));
}

// Without network the choice waits for "重试"; coming back to the app while a choice is being
// delivered delivers it again.
TEST_F(VundUiKitTest, NoNetworkAsksForARetry) {
    VundUiKit kit("1000001");
    HeadDelegate delegate;
    SetHeadImageViewController* window = Open(kit, delegate, 400, 400);
    ASSERT_NE(window, nullptr);
    host::SetNetworkStatus(host::kNetworkStatusNone);
    window->selectBtnClick();
    Advance(0.02);
    EXPECT_TRUE(delegate.squares.empty());
    EXPECT_EQ(window->selectTitle(), "重试");
    EXPECT_TRUE(window->selectEnabled());
    ASSERT_NE(window->notify(), nullptr);
    EXPECT_EQ(window->notify()->text(), SetHeadImageViewController::kNetworkErrorText);
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    window->selectBtnClick();
    Advance(0.02);
    EXPECT_EQ(delegate.squares.size(), 1u);
    EXPECT_TRUE(window->isSetUserPic());
    window->onClickApp();
    Advance(0.02);
    EXPECT_EQ(delegate.squares.size(), 2u);
}

// The toast fades in over the speed, stays for the duration and fades out.
TEST_F(VundUiKitTest, TheToastFadesInAndOut) {
    UINotifyView toast("success", "ok");
    EXPECT_EQ(toast.currentOpacity(0), 0);
    int completions = 0;
    toast.presentWithDuration(1.0, 0.5, [&] { ++completions; });
    EXPECT_TRUE(toast.isAnimating());
    const double start = gKitNow;
    EXPECT_DOUBLE_EQ(toast.currentOpacity(start + 0.25), 0.375);
    EXPECT_DOUBLE_EQ(toast.currentOpacity(start + 1.0), 0.75);
    EXPECT_DOUBLE_EQ(toast.currentOpacity(start + 1.75), 0.375);
    EXPECT_EQ(toast.currentOpacity(start + 2.5), 0);
    Advance(1.9);
    EXPECT_EQ(completions, 0);
    Advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(toast.isAnimating());
}

// Each step of the window reports its own action to the statistics host.
TEST_F(VundUiKitTest, EachStepReportsItsAction) {
    {
        VundUiKit kit("1000001");
        HeadDelegate delegate;
        SetHeadImageViewController* window = Open(kit, delegate, 400, 400, "nick");
        ASSERT_NE(window, nullptr);
        window->beginDrag();
        window->beginDrag(); // one drag, one report
        window->dragBy(1, 1);
        window->selectBtnClick();
        Advance(0.02);
        APIResponse failed;
        failed.retCode = 1;
        kit.setViewControllerResponse(&failed);
        window->selectBtnClick(); // now titled "重试"
        Advance(0.02);
        APIResponse done;
        Json::Reader().parse(R"({"ret":0})", done.jsonResponse);
        kit.setViewControllerResponse(&done);
        window->cancelBtnClick();
        kit.doClose();
    }
    // The reports travel side by side, so they may arrive in any order.
    std::vector<std::string> expected = {"10653", "10654", "10655", "10656",
                                         "10657", "10658", "10659", "10660"};
    auto actions = Actions(expected.size());
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, expected);
    for (const std::string& line : mStats.RequestLog()) {
        // The choice and the cancel carry the time the player took.
        const bool timed =
            line.find("nValue=10655") != std::string::npos || line.find("nValue=10656") != std::string::npos;
        EXPECT_EQ(line.find("elt=") != std::string::npos, timed) << line;
    }

    VundUiKit kit("1000001");
    HeadDelegate delegate;
    ASSERT_NE(Open(kit, delegate, 100, 100), nullptr);
    kit.closeWindow();
    EXPECT_EQ(kit.windowController(), nullptr);
    actions = Actions(expected.size() + 2);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "10661"), 1);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "10653"), 2);
}

// The kit offers no login window of its own: asking for its controller gives none, opening it
// answers done, and neither touches the kit's windows or reports anything.
TEST_F(VundUiKitTest, TheLoginWindowIsNoneOfTheKits) {
    VundUiKit kit("1000001");
    HeadDelegate delegate;
    SetHeadImageViewController* window = Open(kit, delegate, 100, 100, "nick");
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> permissions = {"get_user_info"};
    const std::map<std::string, std::string> extra = {{"status_os", "17.0"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(kit.getLoginViewController("1000001", permissions, "serial-1", extra, nullptr, nullptr),
                  nullptr);
        EXPECT_TRUE(kit.popLoginWnd("1000001", permissions, "serial-1", extra, nullptr, nullptr));
        EXPECT_EQ(kit.getLoginViewController("", {}, "", {}, nullptr, nullptr), nullptr);
        EXPECT_TRUE(kit.popLoginWnd("", {}, "", {}, nullptr, nullptr));
    }
    EXPECT_EQ(kit.windowController(), window);
    EXPECT_EQ(kit.activeController(), window);
    EXPECT_EQ(kit.webWindow(), nullptr);
    kit.closeWindow();
    // The window's making and closing are all that was reported (in either order).
    std::vector<std::string> actions = Actions(2);
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, (std::vector<std::string>{"10653", "10659"}));
}

} // namespace VundUiKitTestCases
