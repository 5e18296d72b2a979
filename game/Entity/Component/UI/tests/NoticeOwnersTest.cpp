// The notice and marquee pages and their owners on the shipped layouts, with the owners' reports
// going to the loopback game server: the login notices one per close, each reported once and in
// order, then the hand-over to the hall; the marquee's passes, pauses and speed; a late picture;
// a web notice without an address; the detail link's schemes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../../../Game/Net/tests/NetOpSession.h"
#include "../../tests/ShippedContentFixture.h"
#include "BroadCastGUIImpl.h"
#include "BroadCastUIComp.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GUIUtils.h"
#include "GameConfig.h"
#include "HallGUIComp.h"
#include "HostOpenURL.h"
#include "MarqueeGUIComp.h"
#include "MarqueeGUIImpl.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIWindow.h"
#include "NoticeModel.h"
#include "PanelCenter.h"
#include "WebViewManager.h"
#include "WebViewManagerLinux.h"

namespace NoticeOwnersTestCases {

namespace {

using HalvornGame::BroadCastGUIImpl;
using HalvornGame::BroadCastUIComp;
using HalvornGame::HallGUIComp;
using HalvornGame::MarqueeGUIComp;
using HalvornGame::MarqueeGUIImpl;
using HalvornGame::NoticeData;
using HalvornGame::NoticeModel;
using HalvornGame::PanelCenter;
using testpeers::PeerNoticeShown;

// (category, id) of every event the GUI manager hands out.
using Post = std::pair<int32_t, int32_t>;
std::vector<Post>& Posts() {
    static std::vector<Post> posts;
    return posts;
}

// The page types registered with the top bar (10/43).
std::vector<int32_t>& Registered() {
    static std::vector<int32_t> types;
    return types;
}

class PostProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        Posts().emplace_back(event->mCategory, event->mId);
        if (event->mCategory == 10 && event->mId == 43 && event->mData != nullptr) {
            Registered().push_back(*static_cast<const int32_t*>(event->mData));
        }
    }
    Zudad::Component* Clone() const override { return new PostProbe(); }
};

std::string ReadShipped(const std::string& name) {
    std::ifstream in(contenttest::SourceAssets() + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The pages' surroundings: the shipped notice and marquee layouts with the GUI templates and texts
// on a 960 x 640 design screen (or another screen size), the GUI manager and the page registry.
class NoticeWorld {
public:
    explicit NoticeWorld(NPVector2 screen) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(contenttest::SourceAssets() + "GUI")) {
            if (entry.is_regular_file()) {
                const std::string name = fs::relative(entry.path(), contenttest::SourceAssets()).string();
                tables.Files().Bundle().Write(name, ReadShipped(name));
            }
        }
        for (const char* layout : {BroadCastGUIImpl::kLayoutFile, MarqueeGUIImpl::kLayoutFile}) {
            tables.Files().Bundle().Write(layout, ReadShipped(layout));
        }
        tables.UseCenterChecker();
        mTemplates = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        mLanguage = NPConfig::mGlobalLang;
        mDesktop = NPConfig::mGUIDesktop;
        mDesign = NPConfig::mOriDesktop;
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mGlobalLang = 0;
        NPConfig::mGUIDesktop = screen;
        NPConfig::mOriDesktop = NPVector2(960.0f, 640.0f);
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        PanelCenter::Create();
        // Ten pixels a character, whatever the font.
        HalvornGame::GUIUtils::SetTextMeasureForTesting(
            [](const std::wstring& text, const NPFontInfo&, const NPFontDraw&) {
                return static_cast<int32_t>(text.size()) * 10;
            });
    }
    ~NoticeWorld() {
        HalvornGame::GUIUtils::SetTextMeasureForTesting({});
        PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
        NPConfig::mGUITemplatePath = mTemplates;
        NPConfig::mGUILanguagePath = mLanguagePath;
        NPConfig::mGlobalLang = mLanguage;
        NPConfig::mGUIDesktop = mDesktop;
        NPConfig::mOriDesktop = mDesign;
    }

    gametables::TableSandbox tables;

private:
    std::string mTemplates;
    std::string mLanguagePath;
    uint16_t mLanguage = 0;
    NPVector2 mDesktop;
    NPVector2 mDesign;
};

NoticeData Notice(int32_t type, uint64_t id, int32_t priority, int32_t kind, const std::string& title,
                  const std::string& content = "", const std::string& link = "") {
    NoticeData notice;
    notice.id = id;
    notice.type = type;
    notice.priority = priority;
    notice.displayKind = kind;
    notice.title = title;
    notice.content = content;
    notice.extraText = link;
    return notice;
}

NoticeData Marquee(uint64_t id, const std::string& text, int32_t passes, int32_t pause) {
    NoticeData notice = Notice(HalvornGame::NOTICE_TYPE_MAQUEE, id, 0, 0, "", text);
    notice.passes = passes;
    notice.pause = pause;
    return notice;
}

// The owners on a logged-in connection to the loopback game server, which records their reports.
class NoticeOwnersTest : public netoptest::NetOpSession {
protected:
    virtual NPVector2 Screen() const { return NPVector2(960.0f, 640.0f); }
    void SetUp() override {
        world = std::make_unique<NoticeWorld>(Screen());
        NetOpSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The owners' own events carry payloads other than a reply's.
        Zudad::Entity::SetEventObserver(nullptr);
        auto* listener = new Zudad::Entity(9000, "probe", nullptr);
        listener->AddComponent(new PostProbe());
        Zudad::EntityManager::self->AddEntity(listener);
        NoticeModel::self->ResetNotices();
        Posts().clear();
        Registered().clear();
    }
    void TearDown() override {
        NetOpSession::TearDown();
        world.reset();
    }

    template <class Owner> Owner* Adopt(Owner* owner) {
        auto* entity = new Zudad::Entity(mNextEntity++, "page", nullptr);
        entity->AddComponent(owner);
        Zudad::EntityManager::self->AddEntity(entity);
        mEntities.push_back(entity);
        return owner;
    }
    static void Send(Zudad::Component* owner, int32_t category, int32_t id) {
        Zudad::Event event(category, id, nullptr);
        owner->OnEvent(&event);
    }
    static void Tap(NPGUIControl* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->GetVisible());
        NPGUIMouseEventArgs args(control, NPVector2(0, 0), NPVector2(0, 0));
        control->OnMouseClick(args);
    }
    static bool Visible(NPGUIControl* page, const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->GetVisible();
    }
    static std::string Title(NPGUIControl* page) {
        auto* title = NPDynamicCast<NPGUILabel>(page->RecChildByName("lab_title"));
        return title != nullptr ? title->GetTextA() : "";
    }
    // The reports that reached the server, once count of them have.
    std::vector<PeerNoticeShown> Reports(size_t count) {
        EXPECT_TRUE(RunUntil([&] { return CountOf(603) >= count; })) << "reports: " << CountOf(603);
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        return peer.ShownNotices();
    }

    std::unique_ptr<NoticeWorld> world;
    std::vector<Zudad::Entity*> mEntities;

private:
    uint32_t mNextEntity = 100;
};

// ---- The login notices ----

TEST_F(NoticeOwnersTest, AnEmptyListEndsTheQueueAndTellsTheHallAtOnce) {
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    Posts().clear();
    Send(owner, 10, 40);
    EXPECT_EQ(Posts(), (std::vector<Post>{{9, 48}, {10, 72}}));
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(CountOf(603), 0u);
}

TEST_F(NoticeOwnersTest, EachClosedNoticeIsReportedOnceInTheOrderShown) {
    // Priorities sort them: the text (5), the picture (3), the web page (1).
    NoticeModel::self->AddNotice(Notice(1, 31, 1, 2, "Web", ""));
    NoticeModel::self->AddNotice(Notice(1, 32, 5, 0, "Text", "Hello"));
    NoticeModel::self->AddNotice(Notice(1, 33, 3, 1, "Picture", "", "https://halvorn.example/x"));
    NoticeModel::self->SortNotices(1);
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    auto* page = NPDynamicCast<BroadCastGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Posts().clear();
    Send(owner, 10, 40);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_EQ(Title(page), "Text");
    EXPECT_TRUE(Visible(page, "TitleScrollPanel"));
    EXPECT_FALSE(Visible(page, "btn_close"));
    Tap(page->RecChildByName("btn_ok"));
    EXPECT_EQ(Title(page), "Picture");
    EXPECT_TRUE(Visible(page, "PicturePanel"));
    EXPECT_FALSE(Visible(page, "btn_ok"));
    EXPECT_TRUE(Posts().empty());
    Tap(page->RecChildByName("btn_close"));
    EXPECT_EQ(Title(page), "Web");
    EXPECT_TRUE(Visible(page, "webpanel"));
    EXPECT_TRUE(Posts().empty());
    Tap(page->RecChildByName("btn_ok"));
    EXPECT_EQ(Posts(), (std::vector<Post>{{9, 48}, {10, 72}}));
    EXPECT_EQ(NoticeModel::self->GetLoginNoticeCount(), 0u);
    EXPECT_EQ(Reports(3), (std::vector<PeerNoticeShown>{{1, 32}, {1, 33}, {1, 31}}));
    // Count 1, the kind, the id: 16 bytes, big-endian.
    EXPECT_EQ(LastBodyHex(603), "00000001"
                                "00000001"
                                "000000000000001F");
}

TEST_F(NoticeOwnersTest, DestroyingTheNoticeOwnerRemovesTheMarqueeStrip) {
    static int built = 0;
    built = 0;
    PanelCenter::RegisterPanel(MarqueeGUIComp::kPanelType, [] {
        ++built;
        return MarqueeGUIImpl::CreateInstance();
    });
    const struct {
        const char* what;
        bool withStrip;
    } cases[] = {{"no strip yet: built first", false}, {"a strip with its owner", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        built = 0;
        MarqueeGUIComp* marquee = c.withStrip ? Adopt(new MarqueeGUIComp()) : nullptr;
        BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
        (void)owner;
        EXPECT_EQ(PanelCenter::self->GetPanel(MarqueeGUIComp::kPanelType, false) != nullptr, c.withStrip);
        Zudad::EntityManager::self->RemoveEntity(mEntities.back(), true);
        mEntities.pop_back();
        Zudad::EntityManager::self->RemoveDeadEntities();
        EXPECT_EQ(built, 1);
        EXPECT_EQ(PanelCenter::self->GetPanel(MarqueeGUIComp::kPanelType, false), nullptr);
        EXPECT_EQ(PanelCenter::self->GetPanel(BroadCastUIComp::kPanelType, false), nullptr);
        if (marquee != nullptr) {
            // The strip's own owner let go of the window that went.
            EXPECT_EQ(marquee->GetPage(), nullptr);
            Send(marquee, 10, 71);
            Zudad::EntityManager::self->RemoveEntity(mEntities.back(), true);
            mEntities.pop_back();
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
    }
    PanelCenter::UnregisterPanel(MarqueeGUIComp::kPanelType);
}

// ---- The notice page ----

// A picture or web page that has not come within the time-out (counted on the frames' time while
// the page is up) ends the wait: the page says so, the web view goes, and the notice still closes.
TEST_F(NoticeOwnersTest, ANoticeThatDoesNotLoadInTimeSaysSo) {
    const struct {
        const char* what;
        int32_t kind;
        bool finished; // the web page came before the time-out
        float waited;
        bool failed;
    } cases[] = {
        {"a picture, just before the time-out", 1, false, 9.9f, false},
        {"a picture, at the time-out", 1, false, 10.0f, true},
        {"a web page, at the time-out", 2, false, 10.0f, true},
        {"a web page that came", 2, true, 30.0f, false},
        {"a text notice waits for nothing", 0, false, 30.0f, false},
    };
    auto* web = dynamic_cast<HalvornGame::WebViewManagerLinux*>(HalvornGame::WebViewManager::Init());
    ASSERT_NE(web, nullptr);
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    auto* page = NPDynamicCast<BroadCastGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    page->SetVisibleDirectly(true);
    uint64_t id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NoticeData notice = Notice(1, ++id, 0, c.kind, "Late", "http://127.0.0.1:9/late");
        page->ShowNotice(&notice);
        EXPECT_FALSE(page->IsLoadFailed());
        if (c.finished) {
            page->OnWebViewDidFinishLoad();
        }
        // Steps of 0.1 s, with the last one's rounding kept out of the count.
        for (int step = 0; step < static_cast<int>(c.waited * 10.0f + 0.5f); ++step) {
            page->Update(0.1f);
        }
        page->Update(0.001f);
        EXPECT_EQ(page->IsLoadFailed(), c.failed);
        if (c.kind == 2) {
            EXPECT_EQ(page->IsWebViewOpen(), !c.failed);
            EXPECT_EQ(web->IsShown(), !c.failed);
        }
        if (c.kind == 1) {
            EXPECT_TRUE(Visible(page, "LoadingLab"));
            EXPECT_TRUE(Visible(page, "btn_close"));
        }
    }
    // A hidden page does not count the wait.
    const NoticeData picture = Notice(1, ++id, 0, 1, "Hidden", "http://127.0.0.1:9/late");
    page->ShowNotice(&picture);
    page->SetVisibleDirectly(false);
    for (int step = 0; step < 200; ++step) {
        page->Update(0.1f);
    }
    EXPECT_FALSE(page->IsLoadFailed());
    HalvornGame::WebViewManager::ShutDown();
}

TEST_F(NoticeOwnersTest, APictureOfAnEarlierNoticeIsIgnored) {
    const struct {
        uint64_t id;
        int32_t type;
        const char* key;
    } keys[] = {{21, 1, "Notice_211"},
                {0, 0, "Notice_00"},
                {18446744073709551615ull, 2, "Notice_184467440737095516152"}};
    for (const auto& k : keys) {
        EXPECT_EQ(BroadCastGUIImpl::PictureKey(Notice(k.type, k.id, 0, 1, "")), k.key);
    }
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    auto* page = NPDynamicCast<BroadCastGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    const NoticeData first = Notice(1, 21, 0, 1, "First", "http://127.0.0.1:9/a.png");
    const NoticeData second = Notice(1, 22, 0, 1, "Second", "http://127.0.0.1:9/b.png");
    page->ShowNotice(&first);
    page->ShowNotice(&second);
    EXPECT_EQ(page->GetPendingPictureKey(), "Notice_221");
    BroadCastGUIImpl::UserImage_CallBack("Notice_211", 0);
    EXPECT_FALSE(page->IsPictureLoaded());
    EXPECT_TRUE(Visible(page, "LoadingLab"));
    // The mailbox's window does not exist: its callback builds none.
    BroadCastGUIImpl::UserImage_CallBack_Mail("Notice_221", 0);
    EXPECT_EQ(PanelCenter::self->GetPanel(BroadCastGUIImpl::kMailPanelType, false), nullptr);
    EXPECT_FALSE(page->IsPictureLoaded());
    // The awaited picture arrives.
    BroadCastGUIImpl::UserImage_CallBack("Notice_221", 0);
    EXPECT_TRUE(page->IsPictureLoaded());
    EXPECT_FALSE(Visible(page, "LoadingLab"));
    EXPECT_FALSE(page->IsLoadFailed());
    // A failed download says so instead of loading for ever; the notice can still be closed, and a
    // late copy of the picture is no longer wanted.
    page->ShowNotice(&first);
    BroadCastGUIImpl::UserImage_CallBack("Notice_211", -1);
    EXPECT_TRUE(page->IsLoadFailed());
    EXPECT_TRUE(Visible(page, "LoadingLab"));
    EXPECT_TRUE(Visible(page, "btn_close"));
    BroadCastGUIImpl::UserImage_CallBack("Notice_211", 0);
    EXPECT_FALSE(page->IsPictureLoaded());
    // A text notice waits for no picture at all.
    const NoticeData text = Notice(1, 23, 0, 0, "Text", "words");
    page->ShowNotice(&text);
    EXPECT_EQ(page->GetPendingPictureKey(), "");
    BroadCastGUIImpl::UserImage_CallBack("Notice_221", 0);
    EXPECT_FALSE(page->IsPictureLoaded());
}

TEST_F(NoticeOwnersTest, AWebNoticeWithoutAnAddressOpensNoWebView) {
    auto* web = dynamic_cast<HalvornGame::WebViewManagerLinux*>(HalvornGame::WebViewManager::Init());
    ASSERT_NE(web, nullptr);
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    auto* page = NPDynamicCast<BroadCastGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"", false}, {"https://halvorn.example/notes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const NoticeData notice = Notice(1, 41, 0, 2, "Web", c.url);
        page->ShowNotice(&notice);
        EXPECT_TRUE(Visible(page, "webpanel"));
        EXPECT_TRUE(Visible(page, "btn_ok"));
        EXPECT_TRUE(Visible(page, "label_ok"));
        EXPECT_FALSE(Visible(page, "btn_detail"));
        EXPECT_EQ(web->IsShown(), c.opened);
        EXPECT_EQ(page->IsWebViewOpen(), c.opened);
        // Closing hides the view the notice opened.
        Tap(page->RecChildByName("btn_ok"));
        EXPECT_FALSE(web->IsShown());
        EXPECT_FALSE(page->IsWebViewOpen());
    }
    // Nothing waited in the model, so nothing was reported.
    EXPECT_EQ(CountOf(603), 0u);
    HalvornGame::WebViewManager::ShutDown();
}

TEST_F(NoticeOwnersTest, TheDetailButtonOpensWebAddressesOnly) {
    BroadCastUIComp* owner = Adopt(new BroadCastUIComp());
    auto* page = NPDynamicCast<BroadCastGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    std::vector<std::string> opened;
    host::SetURLSpawnerForTesting([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    const struct {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://halvorn.example/news", true},
        {"HTTP://halvorn.example/a", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:desk@halvorn.example", false},
        {"ftp://halvorn.example/x", false},
        {"", false},
        {" https://halvorn.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        const NoticeData notice = Notice(1, 51, 0, 1, "Picture", "", c.link);
        page->ShowNotice(&notice);
        Tap(page->RecChildByName("btn_detail"));
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
    }
    host::SetURLSpawnerForTesting({});
}

// ---- The marquee ----

class MarqueeTest : public NoticeOwnersTest {
protected:
    // The strip's owner, started by the hall's request, and its page.
    MarqueeGUIImpl* Start(std::vector<NoticeData> notices) {
        for (const NoticeData& notice : notices) {
            NoticeModel::self->AddNotice(notice);
        }
        marquee = Adopt(new MarqueeGUIComp());
        auto* strip = NPDynamicCast<MarqueeGUIImpl>(marquee->GetPage());
        EXPECT_NE(strip, nullptr);
        Send(marquee, 10, 71);
        return strip;
    }
    // Seconds of frames until the owner stops showing, at most limit.
    static float RunToEnd(MarqueeGUIComp* owner, MarqueeGUIImpl* strip, float limit) {
        const float dt = 0.016f;
        float t = 0.0f;
        while (owner->IsShowing() && t < limit) {
            strip->Update(dt);
            t += dt;
        }
        return t;
    }
    MarqueeGUIComp* marquee = nullptr;
};

TEST_F(MarqueeTest, PassesAndPausesDecideHowLongANoticeScrolls) {
    // The strip is 300 px wide and "abcd" 40 px: one pass crosses 300 + 40 px at 100 px a second,
    // 3.4 s.
    const struct {
        const char* what;
        int32_t passes;
        int32_t pause;
        float seconds;
    } cases[] = {
        {"one pass", 1, 0, 3.4f},
        {"no passes: closed after the first", 0, 0, 3.4f},
        {"two passes, no pause: the second at once", 2, 0, 6.8f},
        {"two passes two seconds apart", 2, 2, 8.8f},
        {"three passes one second apart", 3, 1, 12.2f},
    };
    uint64_t id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        MarqueeGUIImpl* strip = Start({Marquee(id, "abcd", c.passes, c.pause)});
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(marquee->IsShowing());
        EXPECT_TRUE(strip->GetVisible());
        ASSERT_NE(strip->GetContext(), nullptr);
        EXPECT_NEAR(strip->GetContext()->GetRenderRealPT().x, 300.0f, 0.01f);
        EXPECT_NEAR(strip->GetContext()->GetRenderRealSZ().x, 40.0f, 0.01f);
        const float seconds = RunToEnd(marquee, strip, 60.0f);
        EXPECT_NEAR(seconds, c.seconds, 0.05f);
        EXPECT_FALSE(strip->GetVisible());
        EXPECT_FALSE(strip->IsRunning());
        EXPECT_EQ(NoticeModel::self->GetMaqueeNoticeCount(), 0u);
        const std::vector<PeerNoticeShown> reports = Reports(static_cast<size_t>(id - 60));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), (PeerNoticeShown{0, id}));
        Zudad::EntityManager::self->RemoveEntity(mEntities.back(), true);
        mEntities.pop_back();
        Zudad::EntityManager::self->RemoveDeadEntities();
    }
}

TEST_F(MarqueeTest, NoticesFollowOneAnotherAndARepeatedRequestChangesNothing) {
    MarqueeGUIImpl* strip = Start({Marquee(71, "ab", 1, 0), Marquee(72, "abcdef", 1, 0)});
    ASSERT_NE(strip, nullptr);
    strip->Update(1.0f);
    const float x = strip->GetContext()->GetRenderRealPT().x;
    EXPECT_NEAR(x, 200.0f, 0.01f);
    Send(marquee, 10, 71);
    EXPECT_FLOAT_EQ(strip->GetContext()->GetRenderRealPT().x, x);
    // The first (320 px) ends, then the second (360 px) starts at the right edge.
    RunToEnd(marquee, strip, 30.0f);
    EXPECT_EQ(Reports(2), (std::vector<PeerNoticeShown>{{0, 71}, {0, 72}}));
    // Notices that arrive later are shown at the next request.
    Send(marquee, 10, 71);
    EXPECT_FALSE(marquee->IsShowing());
    NoticeModel::self->AddNotice(Marquee(73, "abc", 1, 0));
    Send(marquee, 10, 71);
    EXPECT_TRUE(marquee->IsShowing());
    EXPECT_TRUE(strip->GetVisible());
}

// A notice that starts while a page covers the hall (a notice queue that finished late, the next
// notice after a pass) scrolls hidden, under the page, and the strip shows when the hall is back.
TEST_F(MarqueeTest, ANoticeStartedWhileThePagesCoverTheHallWaitsForTheHall) {
    PanelCenter::RegisterPanel(HallGUIComp::kPanelType, []() -> NPGUIWindow* {
        auto* page = new NPGUIWindow();
        NPGUIDesktop::sInstance->AddChild(page);
        return page;
    });
    NPGUIWindow* hall = PanelCenter::self->GetPanel(HallGUIComp::kPanelType, true);
    ASSERT_NE(hall, nullptr);
    hall->SetVisible(false);
    MarqueeGUIImpl* strip = Start({Marquee(91, "abcd", 1, 0), Marquee(92, "ab", 1, 0)});
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(marquee->IsShowing());
    EXPECT_TRUE(strip->IsRunning());
    EXPECT_FALSE(strip->GetVisible()) << "the strip over the page that covers the hall";

    hall->SetVisible(true);
    MarqueeGUIComp::FollowHall(true);
    EXPECT_TRUE(strip->GetVisible());
    // The first notice ends while the hall is covered again: the second waits under the page too.
    hall->SetVisible(false);
    MarqueeGUIComp::FollowHall(false);
    marquee->OnCloseMarquee();
    EXPECT_TRUE(strip->IsRunning());
    EXPECT_FALSE(strip->GetVisible());

    // With the hall shown, a notice shows at once.
    hall->SetVisible(true);
    MarqueeGUIComp::FollowHall(true);
    marquee->OnCloseMarquee();
    EXPECT_FALSE(strip->IsRunning()) << "no notice left";
    NoticeModel::self->AddNotice(Marquee(93, "abc", 1, 0));
    Send(marquee, 10, 71);
    EXPECT_TRUE(strip->GetVisible());
    PanelCenter::self->DelPanel(HallGUIComp::kPanelType);
    PanelCenter::UnregisterPanel(HallGUIComp::kPanelType);
}

TEST_F(MarqueeTest, TheStripRegistersWithTheTopBarAndStaysIdleWithoutNotices) {
    MarqueeGUIImpl* strip = Start({});
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Registered(), std::vector<int32_t>{MarqueeGUIComp::kPanelType});
    // With nothing to show the request leaves the strip hidden and idle.
    EXPECT_FALSE(marquee->IsShowing());
    EXPECT_FALSE(strip->GetVisible());
}

// On a screen twice the design size the strip is twice as wide, and the text still moves 100
// screen pixels a second.
class MarqueeLargeScreenTest : public MarqueeTest {
protected:
    NPVector2 Screen() const override { return NPVector2(1920.0f, 1280.0f); }
};

TEST_F(MarqueeLargeScreenTest, TheTextMovesAHundredPixelsASecondAtAnyScale) {
    MarqueeGUIImpl* strip = Start({Marquee(81, "abcd", 1, 0)});
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->GetContext()->GetRenderRealPT().x, 600.0f, 0.01f);
    for (int i = 0; i < 10; ++i) {
        strip->Update(0.1f);
    }
    EXPECT_NEAR(strip->GetContext()->GetRenderRealPT().x, 500.0f, 0.05f);
}

} // namespace

} // namespace NoticeOwnersTestCases
