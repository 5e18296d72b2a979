// The overlays the shell lays over the game: the loading cover's states and tips, the spinner,
// touches held back while the cover shows, the web notice's loading events and the cover's pixels.
#include "AppDelegate.h"
#include "FontNoticeView.h"
#include "NPConfig.h"
#include "HalvornWebViewController.h"
#include "LoadingNetController.h"
#include "LoadingViewController.h"
#include "ScreenshotPng.h"
#include "ViewController.h"

#include "ConfigCenter.h"
#include "GLTestContext.h"
#include "HttpTestPeer.h"
#include "LoadingNet.h"
#include "LoadingScene.h"
#include "LocalSaveHelper.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPHTTPClient.h"
#include "NPRender.h"
#include "OverlayDelegate.h"
#include "TestSupport.h"
#include "TextModel.h"
#include "WebViewManager.h"
#include "r3aTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace OverlayTestCases {

namespace {

using HalvornGame::LoadingNet;
using HalvornGame::LoadingScene;

// A delegate registered with the game, with a root view controller whose touches are counted.
class Overlays : public ::testing::Test {
protected:
    // The delegate gets its view controller before it registers its overlays.
    // LoadingNet::m_bIsShow is static and outlives any delegate, so it is cleared before and after
    // each test to keep one test's spinner out of the next.
    void SetUp() override {
        delegate = std::make_unique<AppDelegate>(shell::ShellOptions{});
        auto controller = std::make_unique<ViewController>();
        // The sink counts calls and ignores what they carry. It captures the fixture, which is
        // sound because TearDown destroys the delegate, and the controller with it, while the
        // counter still exists.
        controller->setInputSink([this](const TouchInput&) { ++touches; });
        delegate->adoptViewController(std::move(controller));
        delegate->RegisterOverlays();
        LoadingNet::m_bIsShow = false;
    }
    void TearDown() override {
        // Destroyed here and not left to the fixture's destructor, so that the check below can see
        // the registration gone.
        delegate.reset();
        LoadingNet::m_bIsShow = false;
        EXPECT_EQ(HalvornGame::OverlayDelegate::Get(), nullptr) << "the delegate unregisters when it goes";
    }
    void Touch() {
        TouchSample sample;
        sample.id = 7;
        delegate->viewController()->touchedProcess({sample});
    }
    // Moves the virtual clock first and then runs one frame at the new time. Step(0) is therefore
    // a frame in which no time has passed, and a timer falls due only through the milliseconds
    // given here.
    void Step(int64_t ms) {
        clock.Advance(ms);
        delegate->OverlayFrameStep(r3aTimerGetUST());
    }

    // Constructed before SetUp runs, so the timers started there or in a test body read virtual
    // time.
    testsupport::VirtualClock clock;
    std::unique_ptr<AppDelegate> delegate;
    int touches = 0;
};

// Follows loadState through one showing: 1 when asked for, 3 when the hide is asked for, 0 once
// the tick after it has taken the cover away. Neither ShowLoading nor HideLoading changes the
// screen by itself; the timer's tick in OverlayFrameStep does.
TEST_F(Overlays, LoadingCoverCoversOnTheNextTickAndGoesOnTheTickAfterTheHide) {
    LoadingScene::ShowLoading();
    ASSERT_NE(delegate->loadingView(), nullptr);
    EXPECT_EQ(delegate->loadingView()->loadState, 1);
    EXPECT_FALSE(LoadingScene::IsFullScreen());
    // The timer fires only once its interval has passed.
    Step(0);
    EXPECT_FALSE(LoadingScene::IsFullScreen());
    Step(LoadingViewController::kTimerIntervalMs);
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    Step(16);
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    EXPECT_EQ(delegate->overlayViews(), std::vector<OverlayKind>{OverlayKind::Loading});

    LoadingScene::HideLoading();
    EXPECT_EQ(delegate->loadingView()->loadState, 3);
    EXPECT_EQ(delegate->overlayViews().size(), 1u) << "the cover stays until the timer's next tick";
    Step(16);
    EXPECT_EQ(delegate->loadingView()->loadState, 0);
    EXPECT_FALSE(delegate->loadingView()->TimerRunning());
    EXPECT_TRUE(delegate->overlayViews().empty());
    EXPECT_FALSE(LoadingScene::IsFullScreen());
}

// No step runs between the hide and the second show, so the hide is still pending when the show
// replaces it. Full screen reads false until the next tick, as in a first showing, and touches
// stay disabled throughout.
TEST_F(Overlays, ShowingAgainBeforeTheHideCompletesKeepsTheCover) {
    LoadingScene::ShowLoading();
    Step(16);
    LoadingScene::HideLoading();
    LoadingScene::ShowLoading();
    EXPECT_FALSE(LoadingScene::IsFullScreen());
    Step(16);
    EXPECT_TRUE(LoadingScene::IsFullScreen());
    EXPECT_FALSE(delegate->viewController()->userInteractionEnabled());
}

// Three touches are lost: one before the covering tick, one under the cover and one after the hide
// but before its tick. The count goes from 1 to 2 only with the touch after that last tick.
TEST_F(Overlays, TouchesAreHeldBackWhileTheCoverShows) {
    Touch();
    EXPECT_EQ(touches, 1);
    LoadingScene::ShowLoading();
    Touch();
    Step(16);
    Touch();
    LoadingScene::HideLoading();
    Touch();
    EXPECT_EQ(touches, 1);
    Step(16);
    Touch();
    EXPECT_EQ(touches, 2);
}

TEST_F(Overlays, SpinnerShowsOnceAndDoesNotMove) {
    // Class 2: 960 x 640 render pixels, so the images keep their size (k = 1).
    HalvornGame::Position first;
    first.pX = 480;
    first.pY = 320;
    delegate->ShowNetLoading(first);
    ASSERT_NE(delegate->loadingNet(), nullptr);
    EXPECT_EQ(delegate->loadingNet()->loadState, 2);
    const overlay::Rect placed = delegate->loadingNet()->foregroundFrame();
    // The position given is the spinner's centre and not its corner, so half the size is added
    // back before comparing.
    EXPECT_FLOAT_EQ(placed.x + placed.width / 2.0f, 480.0f);
    EXPECT_FLOAT_EQ(placed.y + placed.height / 2.0f, 320.0f);

    HalvornGame::Position second;
    second.pX = 10;
    second.pY = 10;
    // A show while the spinner is already up is ignored: the frame keeps its first place and the
    // list still holds one entry.
    delegate->ShowNetLoading(second);
    EXPECT_FLOAT_EQ(delegate->loadingNet()->foregroundFrame().x, placed.x);
    EXPECT_EQ(delegate->overlayViews(), std::vector<OverlayKind>{OverlayKind::NetLoading});

    delegate->HideNetLoading();
    EXPECT_EQ(delegate->loadingNet()->loadState, 0);
    EXPECT_TRUE(delegate->overlayViews().empty());
    // Hiding twice is harmless; the state stays 0.
    delegate->HideNetLoading();
    EXPECT_EQ(delegate->loadingNet()->loadState, 0);
}

// The two overlays share one switch for touches: the cover turns it off and the spinner turns it
// on again, even though the cover is still listed beneath it.
TEST_F(Overlays, SpinnerScalesWithTheScreenAndReenablesTouches) {
    LoadingScene::ShowLoading();
    EXPECT_FALSE(delegate->viewController()->userInteractionEnabled());
    LoadingNet::ShowLoading(480, 320);
    EXPECT_TRUE(delegate->viewController()->userInteractionEnabled());
    EXPECT_EQ(delegate->overlayViews(),
              (std::vector<OverlayKind>{OverlayKind::Loading, OverlayKind::NetLoading}));

    // A 480 x 320 screen halves a 64-pixel spinner around its centre.
    LoadingNetController small(480.0f, 320.0f, nullptr);
    // The view is loaded before the animation starts, the same order the cover needs in the pixel
    // test.
    small.viewDidLoad();
    HalvornGame::Position centre;
    centre.pX = 240;
    centre.pY = 160;
    small.StartAnimating(centre);
    EXPECT_EQ(small.loadState, 2);
}

// An x of 460 centres an indicator 40 wide, as 460 + 20 = 480, half of 960. The label starts at
// 400, which is 40 below the indicator's top.
TEST_F(Overlays, FontNoticeSitsUnderTheMiddleOfTheScreen) {
    delegate->ShowLoadFontView();
    ASSERT_NE(delegate->fontNotice(), nullptr);
    const overlay::Rect indicator = delegate->fontNotice()->indicatorFrame();
    // 960 x 640: centred across, 640 - 640 / 320 * 140 = 360 down; text size 28.
    EXPECT_FLOAT_EQ(indicator.x, 460.0f);
    EXPECT_FLOAT_EQ(indicator.y, 360.0f);
    EXPECT_EQ(delegate->fontNotice()->fontSize(), 28);
    EXPECT_FLOAT_EQ(delegate->fontNotice()->labelFrame().y, 400.0f);
    EXPECT_STREQ(delegate->fontNotice()->text(), FontNoticeView::TextFor(NPConfig::mGlobalLang));
    delegate->HideLoadFontView();
    // The notice object itself is gone after the hide, unlike the cover and the spinner, whose
    // controllers stay and report state 0.
    EXPECT_EQ(delegate->fontNotice(), nullptr);
    EXPECT_TRUE(delegate->overlayViews().empty());
}

TEST(FontNoticeText, IsInThePlayersLanguage) {
    EXPECT_STREQ(FontNoticeView::TextFor(0), "Getting ready for your first game, please wait...");
    EXPECT_STREQ(FontNoticeView(960, 640, 0).text(), FontNoticeView::TextFor(0));
    EXPECT_STRNE(FontNoticeView::TextFor(1), FontNoticeView::TextFor(0));
}

// ---- Tips ---------------------------------------------------------------------------------

TEST(LoadingTipPeriods, FromTheLengthOfTheShowing) {
    // The rows fit one period for each 7000 ms begun: 15000 holds two whole periods and a started
    // third, so 3, while 6999 is still in the first. A length of zero or less gives no period, so
    // a clock that ran backwards cannot move the tips back.
    struct Case {
        int64_t ms;
        int32_t periods;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 1}, Case{3000, 1}, Case{6999, 1}, Case{7000, 2}, Case{15000, 3}, Case{-5, 0}}) {
        EXPECT_EQ(LoadingViewController::TipPeriods(c.ms), c.periods) << c.ms;
    }
}

class TipRotation : public Overlays {
protected:
    // The save helper is created before the config centre, and PreInit runs before the text model
    // is asked for. Ten numbered tips make the starting index of a showing readable from its first
    // entry.
    void SetUp() override {
        Overlays::SetUp();
        Zudad::Singleton<HalvornGame::LocalSaveHelper>::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        std::vector<HalvornGame::TipsText> tips(10);
        for (size_t i = 0; i < tips.size(); ++i) {
            tips[i].text = "t" + std::to_string(i);
        }
        HalvornGame::ConfigCenter::self->GetTextModel()->SetTips(tips);
    }
    void TearDown() override {
        // Destroyed in the reverse of the order of creation, and before the base fixture lets go
        // of the delegate.
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::LocalSaveHelper>::DestroyInstance();
        Overlays::TearDown();
    }
    // One showing of the given length; the tips it put up.
    std::vector<std::string> Showing(int64_t ms) {
        LoadingScene::ShowLoading();
        // Read right after the show and before any step, so the tips are already chosen when the
        // showing starts, not as each one comes up.
        std::vector<std::string> tips = delegate->loadingView()->Tips();
        // This step is the whole length of the showing. The 16 ms step after the hide completes it
        // and does not count: otherwise Showing(0) would have displayed one tip.
        Step(ms);
        LoadingScene::HideLoading();
        Step(16);
        return tips;
    }
};

// The start moves by the periods of the showing before: 0, then 0 + 3 = 3 after 15 s, then 3 + 1 =
// 4 after 3 s, then 4 + 0 = 4. Three tips are put up each time, however many were displayed, so
// successive lists can overlap.
TEST_F(TipRotation, NextShowingStartsAfterTheTipsThePreviousOneDisplayed) {
    // First showing: nothing displayed before, so it starts at the saved index.
    EXPECT_EQ(Showing(15000), (std::vector<std::string>{"t0", "t1", "t2"}));
    // 15 s displayed three tips.
    EXPECT_EQ(Showing(3000), (std::vector<std::string>{"t3", "t4", "t5"}));
    // 3 s displayed one.
    EXPECT_EQ(Showing(0), (std::vector<std::string>{"t4", "t5", "t6"}));
    // A showing hidden in the same millisecond displayed none.
    EXPECT_EQ(Showing(16), (std::vector<std::string>{"t4", "t5", "t6"}));
}

// ---- Web notice ---------------------------------------------------------------------------

class RecordingHandler : public HalvornGame::WebViewHandler {
public:
    void OnWebViewDidFinishLoad() override { Record("finish"); }
    void OnWebViewDidStartLoad() override { Record("start"); }
    void OnWebViewDidFailLoad() override { Record("fail"); }
    // Keeps the events in their order of arrival. The thread flag is set and not cleared again, so
    // one call from another thread is enough to fail the check at the end of a test.
    void Record(const char* what) {
        events.push_back(what);
        if (std::this_thread::get_id() != mainThread) {
            offMainThread = true;
        }
    }
    // Taken when the handler is constructed, which is on the thread that runs the test and its
    // frame steps.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    bool offMainThread = false;
};

class WebNotice : public Overlays {
protected:
    // The base fixture registers the delegate first, then the manager is created and given the
    // handler. If the peer does not start, the fatal failure here keeps the test body from
    // running.
    void SetUp() override {
        Overlays::SetUp();
        HalvornGame::WebViewManager::Init();
        HalvornGame::WebViewManager::GetInstance()->SetCallBack(&handler);
        ASSERT_TRUE(peer.Start());
    }
    void TearDown() override {
        // The manager goes first, while the handler it points to and the delegate still exist; the
        // peer stops last.
        HalvornGame::WebViewManager::ShutDown();
        Overlays::TearDown();
        peer.Stop();
    }
    // Lets the page's request end, then runs one frame step to deliver what it posted.
    void Settle() {
        // Waiting for the requests makes the outcome independent of the network's timing. On a
        // timeout the fatal failure leaves this helper before the step.
        ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
        Step(16);
    }
    RecordingHandler handler;
    testpeers::HttpTestPeer peer;
};

// The address carries the page it asks for, so the title can be checked. The start event is queued
// like the finish event: none has arrived after ShowView, and one frame step delivers both, in
// order.
TEST_F(WebNotice, LoadingEventsArriveOnTheMainThreadInTheFrameStep) {
    HalvornGame::WebViewManager* manager = HalvornGame::WebViewManager::GetInstance();
    manager->ShowView(peer.Url("/body/<html><head><title>Notice-one</title></head></html>").c_str(),
                      HalvornGame::ViewRect{100.0f, 50.0f, 400.0f, 300.0f});
    HalvornWebViewController* web = delegate->webViewController();
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->HasWebView());
    EXPECT_TRUE(web->IndicatorAnimating());
    EXPECT_TRUE(handler.events.empty()) << "nothing is delivered before the frame step";
    Settle();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(handler.offMainThread);
    EXPECT_FALSE(web->IndicatorAnimating());
    EXPECT_EQ(web->PageTitle(), "Notice-one");
    EXPECT_EQ(delegate->overlayViews(), std::vector<OverlayKind>{OverlayKind::WebNotice});

    // HideView removes the web view but keeps the controller, so the pointer taken above can still
    // be asked.
    manager->HideView();
    EXPECT_FALSE(web->HasWebView());
    EXPECT_TRUE(delegate->overlayViews().empty());
}

// A failed load reports a start and then a fail, and leaves the view up until HideView is called.
TEST_F(WebNotice, FailuresReachTheCallbackAndTheViewStays) {
    HalvornGame::WebViewManager* manager = HalvornGame::WebViewManager::GetInstance();
    manager->ShowView(peer.Url("/missing").c_str(), HalvornGame::ViewRect{0.0f, 0.0f, 200.0f, 100.0f});
    Settle();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_TRUE(delegate->webViewController()->HasWebView());
    manager->HideView();

    // Addresses other than web pages are never fetched.
    handler.events.clear();
    // Each address gives a start and a fail, eight events for the four. A single step is enough
    // without waiting, because no request is sent.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", ""}) {
        manager->ShowView(address, HalvornGame::ViewRect{});
        Step(16);
        manager->HideView();
    }
    EXPECT_EQ(handler.events,
              (std::vector<std::string>{"start", "fail", "start", "fail", "start", "fail", "start", "fail"}));
}

// The page is hidden before a frame step could deliver its events. Waiting for the request first
// makes sure they had time to be posted, so the empty list means they were dropped and not that
// they were late.
TEST_F(WebNotice, EventsOfAReplacedPageAreDropped) {
    HalvornGame::WebViewManager* manager = HalvornGame::WebViewManager::GetInstance();
    manager->ShowView(peer.Url("/ok").c_str(), HalvornGame::ViewRect{});
    manager->HideView();
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    Step(16);
    EXPECT_TRUE(handler.events.empty());
}

// The tag name is matched without regard to case and as a whole word, so "titles" is no title. A
// title that is not closed counts as none.
TEST(WebNoticeTitle, FirstTitleElementCollapsedAndBounded) {
    struct Case {
        std::string page;
        std::string title;
    };
    // 199 bytes and a character of three make 202. The expected result is the 199 alone: a cut
    // that would fall inside the character moves back to its start.
    const std::string longTitle = std::string(199, 'x') + "\xE4\xB8\xAD";
    for (const Case& c :
         {Case{"<TITLE>  A\n\tpage </TITLE>", "A page"}, Case{"<title lang=en>x</title>", "x"},
          Case{"<titles>no</titles>", ""}, Case{"<title>open only", ""}, Case{"", ""},
          Case{"<title>" + longTitle + "</title>", std::string(199, 'x')}}) {
        EXPECT_EQ(HalvornWebViewController::ExtractTitle(c.page.data(), c.page.size()), c.title) << c.page;
    }
}

// The page's text: the body's paragraphs one a line, without tags, scripts, styles, comments or
// the head; white space collapsed, entities decoded, bounded at a character boundary.
TEST(WebNoticeText, TheBodysParagraphsWithoutMarkup) {
    struct Case {
        std::string page;
        std::string text;
    };
    // Two bytes for each letter: 3000 of them make 6000 bytes, well past the bound of 4096.
    std::string accents;
    for (int i = 0; i < 3000; ++i) {
        accents += "\xC3\xA9";
    }
    // The page puts one "a" in front, so 2047 letters end at byte 1 + 4094 = 4095. Another would
    // end at 4097, so the text stops one byte short of the bound instead of splitting a letter.
    std::string cutAccents;
    for (int i = 0; i < 2047; ++i) {
        cutAccents += "\xC3\xA9";
    }
    // Paragraphs, headings and br start a new line while inline tags leave no gap, so "<b>tw</b>o"
    // reads "two". Blocks with nothing but white space add no line.
    for (const Case& c : {
             Case{"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Season notes</title></head>"
                  "<body><h1>Season notes</h1><p>New courses, a new mount and double coins on weekends.</p>"
                  "</body></html>\n",
                  "Season notes\nNew courses, a new mount and double coins on weekends."},
             Case{"<BODY><P>a &amp; b&nbsp;c</P><script>var x = '<p>no</p>';</script><p>  d\n\t e </p>",
                  "a & b c\nd e"},
             Case{"<head><title>T</title><style>p { }</style></head>x<br>y", "x\ny"},
             Case{"<body>one <b>tw</b>o<!-- <p>hidden</p> --> three</body>", "one two three"},
             Case{"<body><p></p><div> </div></body>", ""},
             Case{"", ""},
             Case{"<body>" + std::string(5000, 'x'), std::string(4096, 'x')},
             Case{"<body>a" + accents, "a" + cutAccents},
         }) {
        EXPECT_EQ(HalvornWebViewController::ExtractText(c.page.data(), c.page.size()), c.text) << c.page;
    }
}

// Lines break at spaces where the next word would pass the width; a word wider than the width
// keeps a line of its own.
TEST(WebNoticeText, LinesBreakAtTheWordThatWouldPassTheWidth) {
    // Measures 10 units a byte, so a width of 100 holds ten. "aaaa bbbb" takes 90 and " cccc"
    // would bring it to 140, so it goes to the next line; the newline then ends that line whatever
    // its width. Fifteen x take 150 and are still not split.
    const auto tenEach = [](const std::string& text) { return 10.0f * static_cast<float>(text.size()); };
    EXPECT_EQ(HalvornWebViewController::WrapText("aaaa bbbb cccc\nd", 100.0f, tenEach),
              (std::vector<std::string>{"aaaa bbbb", "cccc", "d"}));
    EXPECT_EQ(HalvornWebViewController::WrapText("xxxxxxxxxxxxxxx y", 100.0f, tenEach),
              (std::vector<std::string>{"xxxxxxxxxxxxxxx", "y"}));
    // Empty text gives no line at all, not one empty line.
    EXPECT_TRUE(HalvornWebViewController::WrapText("", 100.0f, tenEach).empty());
}

// ---- Pixels -------------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string
    // and no error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Without the variable the root is cut from this source's own path:
// "/src/project/linux/Application/tests/OverlayTest.cpp" gives "/src". The path must hold that
// folder, or rfind finds nothing and erase throws.
std::string SourceRoot() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/project/linux/Application/tests/"));
    }
    return root;
}

// A solid opaque image as a PNG file of the bundle.
void WriteSolidPng(const testsupport::TempDir& bundle, const std::string& name, uint8_t r, uint8_t g,
                   uint8_t b) {
    shell::FramePixels pixels;
    pixels.width = 32;
    pixels.height = 32;
    // Four bytes a pixel for the full 32 x 32, since a frame with too few bytes is refused by
    // WriteScreenshotPng. One colour throughout makes the row order irrelevant.
    for (int i = 0; i < 32 * 32; ++i) {
        pixels.rgba.insert(pixels.rgba.end(), {r, g, b, 255});
    }
    // Writing an empty file first gives the path inside the bundle, and the picture then replaces
    // that file.
    ASSERT_TRUE(shell::WriteScreenshotPng(bundle.Write(name, ""), pixels));
}

TEST(LoadingCoverPixels, BlackCoverWithTheAnimationFrameAtItsPlace) {
    testsupport::GLTestContext* gl = testsupport::GLTestContext::Get(480, 320);
    ASSERT_NE(gl, nullptr);
    testsupport::VirtualClock clock;
    testsupport::FileSandbox sandbox;
    for (const char* name : {"DefaultVS", "DefaultPS_Tex", "DefaultPS_Modulate", "DefaultPS_Add",
                             "DefaultPS_Color", "DefaultPS_Vtx"}) {
        // The real shaders are copied into the sandbox before the renderer starts; the IsReady
        // check below stops the test if the render step could not be set up from them.
        const std::string file = std::string("Shader/") + name + ".shader";
        sandbox.Bundle().Write(file, ReadFile(SourceRoot() + "/assets/" + file));
    }
    // Two frames in colours that cannot be confused. The third frame gets no file, which the last
    // drawing depends on.
    WriteSolidPng(sandbox.Bundle(), "LoadingTextures/loading_01.png", 255, 0, 0);
    WriteSolidPng(sandbox.Bundle(), "LoadingTextures/loading_02.png", 0, 255, 0);

    // The renderer comes first, with its size and viewport, then the texture cache, then the
    // render step. The end of the test shuts them down in reverse.
    NPRender::Init();
    NPRender::sInstance->SetResolutionW(480);
    NPRender::sInstance->SetResolutionH(320);
    NPRender::SetViewport(0, 0, 480, 320);
    NP2DSTextureCache::Init();
    NP2DSRenderStep::Init();
    ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady());

    LoadingViewController cover(480.0f, 320.0f, nullptr);
    cover.viewDidLoad();
    EXPECT_FLOAT_EQ(cover.bgScale, 15.0f);
    cover.StartAnimating();
    // On 480 x 320 the frame is 72 wide and high, at x = 480 - 10 - 86.4 = 383.6 and y = 320 - 10
    // - 90 = 220. Its middle pixel is thus 419, 256 after the fraction is cut.
    const overlay::Rect frame = cover.foregroundFrame();
    // 0.15 W wide, square like its image, at (W - 10 - 0.18 W, H - 10 - 1.25 h).
    EXPECT_FLOAT_EQ(frame.width, 72.0f);
    EXPECT_FLOAT_EQ(frame.height, 72.0f);
    EXPECT_FLOAT_EQ(frame.x, 480.0f - 10.0f - 0.18f * 480.0f);
    EXPECT_FLOAT_EQ(frame.y, 320.0f - 10.0f - 90.0f);
    const int cx = static_cast<int>(frame.x + frame.width / 2.0f);
    const int cy = static_cast<int>(frame.y + frame.height / 2.0f);

    // Clears to blue first, so a black pixel can come only from the cover and not from an
    // untouched background. The flush comes before any pixel is read.
    auto drawOverColour = [&](int64_t now) {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor(0.2f, 0.4f, 0.9f, 1.0f), 1.0f,
                        0);
        cover.Draw(now);
        overlay::Flush();
    };
    using Pixel = testsupport::GLTestContext::Pixel;
    // The clock has not moved since StartAnimating, so this is the animation's first moment. Later
    // frames are reached by passing a later time to Draw, not by advancing the clock.
    const int64_t start = r3aTimerGetUST();
    drawOverColour(start);
    // Two opposite corners, the centre and a point near the lower left, all outside the animation
    // frame: the cover reaches the whole screen.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{479, 319}, std::pair{240, 160}, std::pair{10, 300}}) {
        EXPECT_EQ(gl->ReadPixel(x, y), (Pixel{0, 0, 0, 255})) << x << "," << y;
    }
    EXPECT_EQ(gl->ReadPixel(cx, cy), (Pixel{255, 0, 0, 255}));
    // 12 frames in half a second: the second frame from about 42 ms on.
    drawOverColour(start + 50);
    EXPECT_EQ(gl->ReadPixel(cx, cy), (Pixel{0, 255, 0, 255}));
    // 419 - 40 = 379 lies left of the frame's edge at 383.6, so the image does not spill over the
    // cover.
    EXPECT_EQ(gl->ReadPixel(cx - 40, cy), (Pixel{0, 0, 0, 255}));
    // A frame without its image leaves the cover black there.
    drawOverColour(start + 100);
    EXPECT_EQ(gl->ReadPixel(cx, cy), (Pixel{0, 0, 0, 255}));

    NP2DSRenderStep::ShutDown();
    NP2DSTextureCache::ShutDown();
    NPRender::ShutDown();
}

} // namespace

} // namespace OverlayTestCases
