// The game's bridges to the shell's overlays and the loading-tip rotation they rely on.
#include "ConfigCenter.h"
#include "LoadingNet.h"
#include "LoadingScene.h"
#include "LocalSaveHelper.h"
#include "OverlayDelegate.h"
#include "TextModel.h"
#include "WebViewManager.h"
#include "WebViewManagerLinux.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace HalvornGame;

// Records every operation the bridges ask for.
class RecordingDelegate : public OverlayDelegate {
public:
    void ShowLoading() override { calls.push_back("ShowLoading"); }
    void HideLoading() override { calls.push_back("HideLoading"); }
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

class OverlayBridge : public ::testing::Test {
protected:
    void SetUp() override {
        OverlayDelegate::Register(nullptr);
        LoadingNet::m_bIsShow = false;
    }
    void TearDown() override {
        OverlayDelegate::Register(nullptr);
        LoadingNet::m_bIsShow = false;
        WebViewManager::ShutDown();
    }
    RecordingDelegate recorder;
};

TEST_F(OverlayBridge, WithoutADelegateNothingHappensAndTheScreenCountsAsCovered) {
    LoadingScene::ShowLoading();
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
    EXPECT_FALSE(LoadingScene::IsFullScreen());
    recorder.fullScreen = true;
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    LoadingScene::HideLoading();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ShowLoading", "IsFullScreen", "IsFullScreen", "HideLoading"}));
}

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
    WebViewManager::Init();
    WebViewManager* first = WebViewManager::GetIns();
    ASSERT_NE(first, nullptr);
    WebViewManager::Init();
    EXPECT_EQ(WebViewManager::GetIns(), first);
    EXPECT_EQ(first->GetCallBack(), nullptr);

    OverlayDelegate::Register(&recorder);
    first->HideView();
    first->ShowView("http://127.0.0.1/notice", ViewRect{10.0f, 20.0f, 300.0f, 200.0f});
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
    first->ShowView("http://127.0.0.1/notice", ViewRect{});
    EXPECT_EQ(recorder.calls.size(), 2u);
}

// ---- Loading tips -------------------------------------------------------------------------

class LoadingTips : public ::testing::Test {
protected:
    void SetUp() override {
        Zudad::Singleton<LocalSaveHelper>::Create();
        Zudad::Singleton<ConfigCenter>::Create();
        ConfigCenter::self->PreInit();
        ASSERT_NE(Text(), nullptr);
    }
    void TearDown() override {
        Zudad::Singleton<ConfigCenter>::DestroyInstance();
        Zudad::Singleton<LocalSaveHelper>::DestroyInstance();
    }
    static TextModel* Text() { return ConfigCenter::self->GetTextModel(); }
    static LocalSaveHelper& Options() { return *LocalSaveHelper::self; }
    // Tips named "t0", "t1", ... of the given kinds.
    static void Kinds(std::initializer_list<uint32_t> kinds) {
        std::string list = "# test tips\n";
        uint32_t i = 0;
        for (uint32_t kind : kinds) {
            list += std::to_string(kind) + ",t" + std::to_string(i++) + "\n";
        }
        ASSERT_EQ(Text()->LoadTipsList(list), kinds.size());
    }
};

TEST_F(LoadingTips, HiddenTipsAreSkippedAndTheIndexWraps) {
    Kinds({0, 3, 0});
    Options().SetTipsIndexRaw(1);
    EXPECT_EQ(Text()->GetTipsText(), "t2");
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 0);
    EXPECT_EQ(Text()->GetTipsText(), "t0");
    EXPECT_EQ(Text()->GetTipsText(), "t2");

    for (int32_t outOfRange : {7, 3, -1}) {
        Options().SetTipsIndexRaw(outOfRange);
        EXPECT_EQ(Text()->GetTipsText(), "t0") << outOfRange;
        EXPECT_EQ(Options().GetCurTipsTextIndex(), 1) << outOfRange;
    }
}

TEST_F(LoadingTips, NoShownTipGivesTheEmptyText) {
    Kinds({3, 3});
    Options().SetTipsIndexRaw(1);
    EXPECT_EQ(Text()->GetTipsText(), "");
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 1);
    EXPECT_EQ(Text()->GetRealPlayedTipsCount(0, 2), 2);
    Kinds({});
    EXPECT_EQ(Text()->GetTipsText(), "");
}

TEST_F(LoadingTips, PlayedCountStepsOverHiddenTips) {
    Kinds({0, 3, 0, 0});
    EXPECT_EQ(Text()->GetRealPlayedTipsCount(0, 2), 3);
    EXPECT_EQ(Text()->GetRealPlayedTipsCount(0, 0), 0);
    // From 3: 0 is shown, 1 passed over, 2 shown.
    EXPECT_EQ(Text()->GetRealPlayedTipsCount(3, 2), 3);
    // Whole rounds: three shown tips a round of four steps.
    EXPECT_EQ(Text()->GetRealPlayedTipsCount(0, 3 * 1000 + 2), 4 * 1000 + 3);
    EXPECT_EQ(Options().SetCurTipsTextIndex(0, 2), 3);
    EXPECT_EQ(Options().SetCurTipsTextIndex(3, 2), 2);
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 2);
    // A count so large the steps do not fit still lands on the right tip.
    const int32_t far = Options().SetCurTipsTextIndex(0, 2147483647);
    EXPECT_GE(far, 0);
    EXPECT_LT(far, 4);
}

TEST_F(LoadingTips, ListLinesNeedAKind) {
    const std::string list = "# comment\r\n"
                             "0,first, with a comma\r\n"
                             "\n"
                             "no kind here\n"
                             "x,bad kind\n"
                             "3,hidden\n"
                             "1," +
                             std::string(250, 'a') + "\n" + "2,\xE4\xB8\xAD";
    ASSERT_EQ(Text()->LoadTipsList(list), 4u);
    EXPECT_EQ(Text()->GetTipsText(), "first, with a comma");
    EXPECT_EQ(Text()->GetTipsText(), std::string(TextModel::kMaxTipBytes, 'a'));
    EXPECT_EQ(Text()->GetTipsText(), "\xE4\xB8\xAD");
    EXPECT_EQ(Text()->GetTipsText(), "first, with a comma");
}

TEST_F(LoadingTips, LongTipIsCutAtACharacterBoundary) {
    std::string text;
    for (int i = 0; i < 70; ++i) {
        text += "\xE4\xB8\xAD"; // 3 bytes each: 210 bytes
    }
    ASSERT_EQ(Text()->LoadTipsList("0," + text + "\n"), 1u);
    EXPECT_EQ(Text()->GetTipsText(), text.substr(0, 198));
}

} // namespace
