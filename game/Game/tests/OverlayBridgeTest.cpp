// The game's bridges to the shell's overlays and the loading-tip rotation they rely on.
#include "LoadingNet.h"
#include "LoadingScene.h"
#include "OverlayDelegate.h"
#include "WebViewManager.h"
#include "WebViewManagerLinux.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OverlayBridgeTestCases {

namespace {

using namespace HalvornGame;

// Records every operation the bridges ask for.
class RecordingDelegate : public OverlayDelegate {
public:
    void ShowLoading() override { calls.push_back("ShowLoading"); }
    void HideLoading() override { calls.push_back("HideLoading"); }
    // The question is logged like the other operations, so a test can count how often it was
    // passed on. The answer is whatever the test put in fullScreen.
    bool IsFullScreen() override {
        calls.push_back("IsFullScreen");
        return fullScreen;
    }
    void ShowNetLoading(const Position& position) override {
        calls.push_back("ShowNetLoading " + std::to_string(position.pX) + "," + std::to_string(position.pY));
    }
    void HideNetLoading() override { calls.push_back("HideNetLoading"); }
    void ShowLoadFontView() override { calls.push_back("ShowLoadFontView"); }
    void HideLoadFontView() override { calls.push_back("HideLoadFontView"); }
    // The frame values are cast to int because std::to_string writes a float with six decimals:
    // 10.0f is logged as 10, not 10.000000.
    void ShowWebView(const WebViewInfo& info) override {
        calls.push_back("ShowWebView " + info.urlStr + " " + std::to_string(static_cast<int>(info.frame.x)) +
                        "," + std::to_string(static_cast<int>(info.frame.y)) + "," +
                        std::to_string(static_cast<int>(info.frame.width)) + "," +
                        std::to_string(static_cast<int>(info.frame.height)));
    }
    void HideWebView() override { calls.push_back("HideWebView"); }

    bool fullScreen = false;
    std::vector<std::string> calls;
};

// The registered delegate and the spinner flag are static and outlive a test, so both are cleared
// before and after each one.
class OverlayBridge : public ::testing::Test {
protected:
    void SetUp() override {
        OverlayDelegate::Register(nullptr);
        LoadingNet::m_bIsShow = false;
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so it must not stay registered
        // beyond this point.
        OverlayDelegate::Register(nullptr);
        LoadingNet::m_bIsShow = false;
        WebViewManager::ShutDown();
    }
    RecordingDelegate recorder;
};

TEST_F(OverlayBridge, WithoutADelegateNothingHappensAndTheScreenCountsAsCovered) {
    LoadingScene::ShowLoading();
    // With no delegate to ask, the answer is true; the recorder's own default is false, which lets
    // the next test tell the two sources apart.
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    LoadingScene::HideLoading();
    LoadingNet::ShowFontLoading();
    LoadingNet::HideFontLoading();
    // The spinner bridge still records that it was asked.
    LoadingNet::ShowLoading(1, 2);
    EXPECT_TRUE(LoadingNet::m_bIsShow);
    LoadingNet::HideLoading();
    EXPECT_FALSE(LoadingNet::m_bIsShow);
}

TEST_F(OverlayBridge, LoadingSceneAsksTheDelegate) {
    OverlayDelegate::Register(&recorder);
    LoadingScene::ShowLoading();
    // Both questions reach the delegate, so a change of its answer is seen at once and two
    // IsFullScreen entries are logged.
    EXPECT_FALSE(LoadingScene::IsFullScreen());
    recorder.fullScreen = true;
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    LoadingScene::HideLoading();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ShowLoading", "IsFullScreen", "IsFullScreen", "HideLoading"}));
}

// The spinner is guarded by its flag: a hide with nothing shown and a second show are not passed
// on, so the position 10,10 is lost and 480,320 stays. The font view has no such guard, and its
// two shows give two entries.
TEST_F(OverlayBridge, SpinnerShowsAndHidesOnceWhateverTheCalls) {
    OverlayDelegate::Register(&recorder);
    LoadingNet::HideLoading();
    LoadingNet::ShowLoading(480, 320);
    LoadingNet::ShowLoading(10, 10);
    LoadingNet::HideLoading();
    LoadingNet::HideLoading();
    LoadingNet::ShowFontLoading();
    LoadingNet::ShowFontLoading();
    LoadingNet::HideFontLoading();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ShowNetLoading 480,320", "HideNetLoading", "ShowLoadFontView",
                                        "ShowLoadFontView", "HideLoadFontView"}));
}

TEST_F(OverlayBridge, WebViewNeedsAHideBeforeTheNextShow) {
    WebViewManager* first = WebViewManager::Init();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WebViewManager::GetInstance(), first);
    // A second Init returns the existing manager instead of replacing it, so pointers held by
    // callers stay valid.
    EXPECT_EQ(WebViewManager::Init(), first);
    EXPECT_EQ(first->GetCallBack(), nullptr);

    OverlayDelegate::Register(&recorder);
    // Nothing is shown yet, so this hide is not passed on and leaves no entry in the log.
    first->HideView();
    // No address: nothing is shown, and the next show still goes through.
    first->ShowView(nullptr, ViewRect{});
    EXPECT_FALSE(static_cast<WebViewManagerLinux*>(first)->IsShown());
    first->ShowView("http://127.0.0.1/notice", ViewRect{10.0f, 20.0f, 300.0f, 200.0f});
    // Dropped because the first page is still shown: a new address does not replace the old one
    // until HideView has run.
    first->ShowView("http://127.0.0.1/other", ViewRect{});
    first->HideView();
    first->HideView();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ShowWebView http://127.0.0.1/notice 10,20,300,200", "HideWebView"}));

    // Without a delegate the shown flag is still kept.
    OverlayDelegate::Register(nullptr);
    first->ShowView("http://127.0.0.1/notice", ViewRect{});
    EXPECT_TRUE(static_cast<WebViewManagerLinux*>(first)->IsShown());
    OverlayDelegate::Register(&recorder);
    // The show made without a delegate has already set the flag, so this one is dropped although a
    // delegate is now present. The log keeps its two earlier entries.
    first->ShowView("http://127.0.0.1/notice", ViewRect{});
    EXPECT_EQ(recorder.calls.size(), 2u);
}

} // namespace

} // namespace OverlayBridgeTestCases
