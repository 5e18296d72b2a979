// The share panel and its owner on the shipped layout: the targets of the login platform, the
// picture of the kind, the used look of the social-space targets across requests, the hand-off to
// the share services (a Zimo overtaking share through the server, without a picture) and the
// requester's OnShareDone, once per request, never after its page is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../../../Game/tests/WaitingMessages.h"
#include "EntityEvent.h"
#include "MenuPagesFixture.h"
#include "NPGUIControl.h"
#include "NPGUIPictureCondition.h"
#include "ShareGUIImpl.h"
#include "ShareUIComp.h"
#include "ShareUtils.h"
#include "TPlatformUtil.h"

namespace ShareGUITestCases {

namespace {

using HalvornGame::ShareGUIImpl;
using HalvornGame::ShareUIComp;
using HalvornGame::ShareUtils;
using HalvornGame::StartShareData;
using HalvornGame::TPlatformUtil;

// A share record of the 1412-byte layout: id, title and content keys, media tag, links, picture.
std::string SharePanelRecord(uint32_t id) {
    // The record starts as 1412 zero bytes, so every field not written below reads as zero or as
    // empty text. The three texts lie back to back, 128 bytes each: 4 + 128 = 132 and 132 + 128 =
    // 260. Id 5 gives TEXT_T5, TEXT_C5 and TAG5, and the tag is what the tests later find in the
    // bridge's calls.
    std::string r(1412, '\0');
    gametables::PutU32(r, 0, id);
    gametables::PutText(r, 4, "TEXT_T" + std::to_string(id), 128);
    gametables::PutText(r, 132, "TEXT_C" + std::to_string(id), 128);
    gametables::PutText(r, 260, "TAG" + std::to_string(id), 128);
    return r;
}

// The photo shares the services hand to the bridge: what and scene.
class SharePanelBridge : public HalvornGame::ShareBridge {
public:
    // A call is kept as one line of text, "ostrell", scene and tag, and the picture's bytes and
    // length are dropped. Both services write to the same list, so a comparison also checks the
    // order and that no further call was made.
    void SendPhoto2Ostrell(int32_t scene, const std::string& tag, const uint8_t*, uint32_t) override {
        calls.push_back("ostrell " + std::to_string(scene) + " " + tag);
    }
    void SendPhoto2Zimo(int32_t scene, const std::string& tag, const uint8_t*, uint32_t) override {
        calls.push_back("zimo " + std::to_string(scene) + " " + tag);
    }
    std::vector<std::string> calls;
};

// A page that shares: counts what the panel tells it.
class SharingPage : public ::ShareCallBack {
public:
    void OnShareDone() override { ++done; }
    void OnShowSharePanel() override { ++shown; }
    void OnBeforeScreenShot() override { ++before; }
    // Counters rather than flags, so that a notice given twice shows up as 2.
    int done = 0;
    int shown = 0;
    int before = 0;
};

class ShareGUITest : public menupagestest::MenuPagesFixture {
protected:
    // The layout is the shipped one, but the share table is made here and holds ids 4, 5 and 8
    // only. A request of kind 5 leads to the record with TAG5; kind 7, used by the first test, has
    // no record of its own.
    void WriteTables() override {
        tables.Files().Bundle().Write(ShareGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(ShareGUIImpl::kLayoutFile));
        tables.Write(
            "ShareInfo.bin",
            gametables::Table({SharePanelRecord(4), SharePanelRecord(5), SharePanelRecord(8)}, 1412));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The login platform sits on a singleton that outlives the test, so its value is kept here
        // and put back in TearDown.
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
        Zudad::Singleton<ShareUtils>::Create();
        // The bridge is set on the class, not on the instance: it stays in place when a test
        // destroys and creates ShareUtils again.
        ShareUtils::SetBridge(&bridge);
        owner = Adopt(new ShareUIComp());
        panel = NPDynamicCast<ShareGUIImpl>(owner->GetPage());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the panel
        // without checking it again. TearDown still runs.
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(panel->IsBare());
    }
    void TearDown() override {
        // The bridge is a member of this fixture and dies with it, so the static pointer to it is
        // cleared first.
        ShareUtils::SetBridge(nullptr);
        Zudad::Singleton<ShareUtils>::DestroyInstance();
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        MenuPagesFixture::TearDown();
    }
    static void Login(int32_t platform) { TPlatformUtil::GetIns()->mLoginPlatform = platform; }
    void Request(int32_t kind, ShareCallBack* caller, int32_t rankType = 0) {
        // The data lives only until this helper returns, while the taps that use its kind, caller
        // and account come later. Whatever the panel needs by then must have been taken over
        // during the call. The caller may be null for a share nobody waits for.
        StartShareData data;
        data.rankType = rankType;
        data.shareKind = kind;
        data.caller = caller;
        data.score = 1234;
        data.playerName = "Bea";
        data.targetAccount = "bea-1";
        Send(owner, 10, HalvornGame::EVENT_SHARE_REQUEST, &data);
        // The camera flash plays out and opens the targets.
        Advance(1.0f, panel);
    }
    bool Shown(const char* name) const {
        // A name the layout does not have gives false, just like a hidden control.
        NPGUIControl* control = panel->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    // Whether the social-space targets wear their used look (and not the offered one).
    std::vector<bool> ZoneLook() const {
        // The two used controls come first, then the two offered ones. A panel that was never used
        // for a zone share gives false, false, true, true; a swap of only one pair would match
        // neither expected look.
        return {Shown("pan_OstrellZoneUn"), Shown("pan_VistraUn"), Shown("pan_OstrellZone"),
                Shown("pan_Vistra")};
    }
    void Success() { Send(owner, 10, HalvornGame::EVENT_SHARE_SUCCEEDED); }

    SharePanelBridge bridge;
    ShareUIComp* owner = nullptr;
    ShareGUIImpl* panel = nullptr;

private:
    int32_t mPlatform = 0;
};

TEST_F(ShareGUITest, TheTargetsAreTheLoginPlatformsAndThePictureFollowsTheKind) {
    struct Case {
        int32_t platform;
        int32_t kind;
        int32_t rankType;
        bool ostrell;
        bool zimo;
        // The points picture and the mode picture exclude each other: kind 8 shows Jifen, the
        // other kinds show the mode picture, whose index is the rank type.
        bool points;
    };
    const Case cases[] = {
        {TPlatformUtil::kPlatformNone, 4, 0, false, false, false},
        {TPlatformUtil::kPlatformOstrell, 5, 1, true, false, false},
        {TPlatformUtil::kPlatformZimo, 8, 0, false, true, true},
        {TPlatformUtil::kPlatformZimo, 7, 1, false, true, false},
    };
    auto* mode = NPDynamicCast<NPGUIPictureCondition>(panel->RecChildByName("Mode_PictureCondition"));
    ASSERT_NE(mode, nullptr);
    for (const Case& c : cases) {
        // The platform must be set before the request, because the targets are chosen for the
        // opening that follows. The same panel serves all four cases.
        Login(c.platform);
        SharingPage page;
        Request(c.kind, &page, c.rankType);
        EXPECT_TRUE(panel->GetVisible()) << c.platform;
        EXPECT_TRUE(Shown("Pan_Shareto"));
        EXPECT_TRUE(Shown("pan_Logo"));
        EXPECT_TRUE(Shown("ReturnButton"));
        EXPECT_EQ(Shown("pan_Ostrell"), c.ostrell) << c.platform;
        EXPECT_EQ(Shown("pan_Zimo"), c.zimo) << c.platform;
        EXPECT_EQ(Shown("Jifen"), c.points) << c.kind;
        EXPECT_EQ(Shown("Mode_PictureCondition"), !c.points) << c.kind;
        if (!c.points) {
            EXPECT_EQ(mode->GetIndex(), static_cast<uint32_t>(c.rankType));
        }
        EXPECT_EQ(page.shown, 1);
        // This closes the request while its page, a local of the loop body, is still alive, and
        // leaves the panel closed for the next case.
        Tap(panel->RecChildByName("ReturnButton"));
        EXPECT_EQ(page.done, 1);
    }
}

TEST_F(ShareGUITest, TheLogoSitsInTheLowerLeftCornerOfTheFrame) {
    Login(TPlatformUtil::kPlatformOstrell);
    Request(5, nullptr);
    NPGUIControl* logo = panel->RecChildByName("pan_Logo");
    NPGUIControl* clip = panel->RecChildByName("pic_Clip");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(logo->GetRenderRealPT().x, clip->GetRenderRealPT().x);
    // The bottom edge is top plus height, as y grows downwards. It may differ by up to one unit,
    // while the left edges have to match.
    EXPECT_NEAR(logo->GetRenderRealPT().y + logo->GetRenderRealSZ().y,
                clip->GetRenderRealPT().y + clip->GetRenderRealSZ().y, 1.0f);
}

TEST_F(ShareGUITest, AZoneShareMarksTheZoneTargetsUsedUntilAPagePostsTheReset) {
    Login(TPlatformUtil::kPlatformZimo);
    const std::vector<bool> offered = {false, false, true, true};
    const std::vector<bool> used = {true, true, false, false};
    // step: the action, then the look of the next opening and the zone-share count.
    struct Step {
        const char* action;
        std::vector<bool> look;
        int32_t count;
    };
    // The steps share one panel and build on each other. The count goes 0, 1, 1, 1, 0, 1: a friend
    // share or a plain close leaves it alone, a zone share raises it, and the reset takes it back
    // to 0.
    const Step steps[] = {
        {"friend", offered, 0}, {"zone", used, 1},     {"friend", used, 1},
        {"close", used, 1},     {"reset", offered, 0}, {"zone", used, 1},
    };
    for (const Step& step : steps) {
        Request(5, nullptr);
        const std::string action = step.action;
        if (action == "friend") {
            Tap(panel->RecChildByName("btn_ZimoFriend"));
            Success();
        } else if (action == "zone") {
            Tap(panel->RecChildByName("btn_Vistra"));
            Success();
        } else if (action == "close") {
            Tap(panel->RecChildByName("ReturnButton"));
        } else {
            // The reset is posted while the panel is closed, as another page would do it, and has
            // to show in the next opening.
            Tap(panel->RecChildByName("ReturnButton"));
            Send(owner, 10, HalvornGame::EVENT_SHARE_PANEL_PREPARE);
        }
        EXPECT_FALSE(panel->GetVisible()) << action;
        EXPECT_EQ(panel->GetZoneShareCount(), step.count) << action;
        // The look is only read from a fresh opening. Closing that one again changes neither the
        // count nor the list of calls.
        Request(5, nullptr);
        EXPECT_EQ(ZoneLook(), step.look) << action;
        Tap(panel->RecChildByName("ReturnButton"));
    }
    // Six steps make four calls, since close and reset share nothing. The friend button sends
    // scene 2 and the zone button scene 1.
    EXPECT_EQ(bridge.calls,
              (std::vector<std::string>{"zimo 2 TAG5", "zimo 1 TAG5", "zimo 2 TAG5", "zimo 1 TAG5"}));
}

TEST_F(ShareGUITest, ASuccessWhileThePanelIsHiddenChangesNothing) {
    Login(TPlatformUtil::kPlatformOstrell);
    SharingPage page;
    Request(5, &page);
    Tap(panel->RecChildByName("btn_OstrellZone"));
    // The panel closes before the answer arrives. The count therefore stays at 0 although a zone
    // target was tapped, and the one OnShareDone comes from the return button, not from the late
    // success.
    Tap(panel->RecChildByName("ReturnButton"));
    Success();
    EXPECT_EQ(panel->GetZoneShareCount(), 0);
    EXPECT_EQ(page.done, 1);
}

TEST_F(ShareGUITest, AZimoOvertakingGoesThroughTheServerWithoutAPictureOtherKindsShareThePicture) {
    Login(TPlatformUtil::kPlatformZimo);
    struct Case {
        int32_t kind;
        int before; // screenshots the requester heard of
        std::vector<std::string> calls;
        // The kind ShareUtils holds after the tap; 0 stands for a share that did not go through
        // the server.
        int32_t serverKind;
    };
    const Case cases[] = {{4, 0, {}, 4}, {5, 1, {"zimo 1 TAG5"}, 0}, {8, 1, {"zimo 1 TAG8"}, 0}};
    for (const Case& c : cases) {
        // A new instance per case, so that the kind 4 and the account "bea-1" of the first case
        // cannot be taken for results of the next ones.
        Zudad::Singleton<ShareUtils>::DestroyInstance();
        Zudad::Singleton<ShareUtils>::Create();
        bridge.calls.clear();
        SharingPage page;
        Request(c.kind, &page);
        Tap(panel->RecChildByName("btn_Vistra"));
        EXPECT_EQ(page.before, c.before) << c.kind;
        EXPECT_EQ(bridge.calls, c.calls) << c.kind;
        EXPECT_EQ(ShareUtils::self->GetShareKind(), c.serverKind) << c.kind;
        EXPECT_EQ(ShareUtils::self->GetTargetAccount(), c.serverKind != 0 ? "bea-1" : "") << c.kind;
        // The server share asks first, in a box of its own.
        const std::vector<HalvornGame::MessageInfo> boxes = popuptest::TakeWaitingMessages();
        ASSERT_EQ(boxes.size(), c.serverKind != 0 ? 1u : 0u) << c.kind;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].type, HalvornGame::kMessageShare);
        }
        EXPECT_TRUE(panel->GetVisible()) << "the panel waits for the answer";
        // The confirmation ends the request in all three cases, also where the picture went to the
        // bridge and no box was opened.
        Send(owner, 10, HalvornGame::EVENT_SERVER_SHARE_CONFIRMED);
        EXPECT_FALSE(panel->GetVisible());
        EXPECT_EQ(page.done, 1) << c.kind;
    }
}

TEST_F(ShareGUITest, TheRequesterHearsTheEndOnceAndNeverAfterItsPageIsGone) {
    Login(TPlatformUtil::kPlatformOstrell);
    // Each ending, then what the first requester heard.
    struct Case {
        const char* ending;
        int done;
    };
    const Case cases[] = {{"close", 1},       {"success", 1},
                          {"close twice", 1}, {"success then close", 1},
                          {"new request", 1}, {"page deleted", 0}};
    for (const Case& c : cases) {
        const std::string ending = c.ending;
        // The page is on the heap so that one of the endings can delete it while its request is
        // still open.
        auto page = std::make_unique<SharingPage>();
        Request(5, page.get());
        SharingPage* seen = page.get();
        int heard = 0;
        if (ending == "close") {
            Tap(panel->RecChildByName("ReturnButton"));
        } else if (ending == "success") {
            Tap(panel->RecChildByName("btn_OstrellFriend"));
            Success();
        } else if (ending == "close twice") {
            Tap(panel->RecChildByName("ReturnButton"));
            // The second tap meets a panel that is already closed and must not add another
            // OnShareDone.
            Tap(panel->RecChildByName("ReturnButton"));
        } else if (ending == "success then close") {
            Success();
            Tap(panel->RecChildByName("ReturnButton"));
        } else if (ending == "new request") {
            SharingPage other;
            Request(8, &other);
            // Read before the second request is closed, so the 1 shows that the new request itself
            // ended the first one. The close below then belongs to the other page alone.
            heard = seen->done;
            Tap(panel->RecChildByName("ReturnButton"));
            EXPECT_EQ(other.done, 1);
        } else {
            // A world change deletes the requesting page while the panel is open.
            page.reset();
            // No counter is left to read, so heard stays at 0. The tap, the success and the close
            // then take the panel through a whole ending without its requester.
            seen = nullptr;
            Tap(panel->RecChildByName("btn_OstrellFriend"));
            Success();
            Tap(panel->RecChildByName("ReturnButton"));
        }
        if (seen != nullptr) {
            heard = ending == "new request" ? heard : seen->done;
        }
        EXPECT_EQ(heard, c.done) << ending;
        EXPECT_FALSE(panel->IsShareOpen()) << ending;
    }
}

} // namespace

} // namespace ShareGUITestCases
