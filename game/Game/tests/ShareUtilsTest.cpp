// The share services on hand-written share records and texts: the share text's placeholders,
// what each share hands to the platform bridge by login platform, the wake-up warnings and the
// server share box with the request its confirmation sends to the loopback game-server peer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../Config/tests/GameTables.h"
#include "../Net/tests/NetOpSession.h"
#include "ConfigCenter.h"
#include "DataContainer.h"
#include "EntityEvent.h"
#include "GameConfig.h"
#include "NuboPlatformDef.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "ShareUtils.h"
#include "TPlatformUtil.h"

namespace ShareUtilsTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::DataContainer;
using HalvornGame::PopupGUI;
using HalvornGame::ShareUtils;
using HalvornGame::TPlatformUtil;

// A share record: id, title and content keys, media tag, the Zimo and Ostrell links, picture.
std::string ShareRecord(uint32_t id, const std::string& content, const std::string& picture) {
    // The fields lie back to back: 4 + 128 = 132, then 260, 388, 644 and 900, and 900 + 512 gives
    // the 1412 bytes. The same 1412 is passed as the record size when the table is built, so a
    // change to the layout has to be made in both places.
    std::string r(1412, '\0');
    gametables::PutU32(r, 0, id);
    gametables::PutText(r, 4, "TEXT_T" + std::to_string(id), 128);
    gametables::PutText(r, 132, content, 128);
    gametables::PutText(r, 260, "TAG" + std::to_string(id), 128);
    // The two links differ in their host alone, so an expected call line shows which of them a
    // share picked.
    gametables::PutText(r, 388, "https://z.example/" + std::to_string(id), 256);
    gametables::PutText(r, 644, "https://o.example/" + std::to_string(id), 256);
    gametables::PutText(r, 900, picture, 512);
    return r;
}

// Every bridge call as one line: what, scene, the texts, and the picture's length.
class RecordingShareBridge : public HalvornGame::ShareBridge {
public:
    void InviteFriendWith(const std::string& title, const std::string& desc, const std::string& url,
                          const std::string& mediaTag, const uint8_t* imgData, uint32_t imgDataLen) override {
        // The order of the parts and the "|" between them are matched literally by the expected
        // lines in SharesFollowTheLoginPlatform.
        calls.push_back("invite " + title + "|" + desc + "|" + url + "|" + mediaTag + "|" +
                        Len(imgData, imgDataLen));
    }
    void SendMsg2Zimo(int32_t scene, const std::string& title, const std::string& desc,
                      const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                      uint32_t imgDataLen) override {
        calls.push_back("zimo-news " + std::to_string(scene) + "|" + title + "|" + desc + "|" + url + "|" +
                        mediaTag + "|" + Len(imgData, imgDataLen));
    }
    void SendPhoto2Ostrell(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                           uint32_t imgDataLen) override {
        calls.push_back("ostrell-photo " + std::to_string(scene) + "|" + mediaTag + "|" +
                        Len(imgData, imgDataLen));
    }
    void SendPhoto2Zimo(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                        uint32_t imgDataLen) override {
        calls.push_back("zimo-photo " + std::to_string(scene) + "|" + mediaTag + "|" +
                        Len(imgData, imgDataLen));
    }
    int32_t GetPlatformRecord(LoginRet& loginRet) override {
        // Hands out whatever the test put into `stored`, so a test sets the remembered account by
        // filling that field before the call.
        loginRet = stored;
        return stored.platform;
    }

    static std::string Len(const uint8_t* data, uint32_t length) {
        // A null picture reads "none" and an empty one "0", so the two cannot be confused in an
        // expected line.
        return data == nullptr ? "none" : std::to_string(length);
    }

    // Calls pile up in the order they were made until a test clears them.
    std::vector<std::string> calls;
    LoginRet stored;
};

// The share records, the texts and the picture of the records in a table sandbox, with the
// configuration centre over them, the bridge recorded and the login platform restored.
class ShareWorld {
public:
    ShareWorld() {
        // The content is 10 bytes long, which is the 10 at the end of the expected invite and news
        // lines. The returned path goes into the records.
        const std::string picture = tables.Files().Bundle().Write("Texture/Share/own.jpg", "JPEG-BYTES");
        // Id 3 is left out on purpose: the placeholder test asks for it to get the empty text of a
        // missing record.
        tables.Write(
            "ShareInfo.bin",
            gametables::Table({ShareRecord(1, "TEXT_C1", picture), ShareRecord(2, "TEXT_Twice", picture),
                               ShareRecord(4, "TEXT_Pass", picture), ShareRecord(5, "TEXT_Mode", picture)},
                              1412));
        tables.Write(
            "TextInfo.bin",
            gametables::Table(
                {gametables::Text("TEXT_T1", "Come"), gametables::Text("TEXT_C1", "Run with me"),
                 gametables::Text("TEXT_T2", "Score"), gametables::Text("TEXT_Twice", "$score$ and $score$"),
                 gametables::Text("TEXT_T4", "Passed"),
                 gametables::Text("TEXT_Pass", "I passed $name$ with $score$"),
                 gametables::Text("TEXT_T5", "Mode"), gametables::Text("TEXT_Mode", "$RankType$!"),
                 gametables::Text("TEXT_Wan", "w"), gametables::Text("TEXT_RankType_Classic", "classic"),
                 gametables::Text("TEXT_RankType_Advance", "advanced"),
                 gametables::Text("TEXT_Share_To_Ostrell_Title", "to Ostrell"),
                 gametables::Text("TEXT_Share_To_Zimo_Title", "to Zimo"),
                 gametables::Text("TEXT_Share_To_Vistra_Title", "to Vistra"),
                 gametables::Text("TEXT_WakeUp_DiffOstrell", "other Ostrell account"),
                 gametables::Text("TEXT_WakeUp_DiffZimo", "other Zimo account"),
                 gametables::Text("TEXT_WakeUp_Zimo_FromOstrell", "Ostrell woke a Zimo game"),
                 gametables::Text("TEXT_WakeUp_Ostrell_FromZimo", "Zimo woke an Ostrell game")},
                640));
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<ConfigCenter>::Create();
        // Both tables have to be written before this point, since the centre is initialised over
        // them.
        ConfigCenter::self->Init();
        Zudad::Singleton<ShareUtils>::Create();
        // The bridge is a member of this object and is handed over as a plain pointer, so the
        // destructor has to take it back before the member goes.
        ShareUtils::SetBridge(&bridge);
        // Saved before a test can call Login, so the destructor puts back the value found at the
        // start.
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
    }
    ~ShareWorld() {
        // The login platform belongs to the TPlatformUtil instance, which outlives this world;
        // left changed, it would leak into the next test.
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        ShareUtils::SetBridge(nullptr);
        // The singletons go in the reverse order of their creation. The table sandbox is a member,
        // so it is destroyed after this body, when nothing built over its files is left.
        Zudad::Singleton<ShareUtils>::DestroyInstance();
        Zudad::Singleton<ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }
    // A copy would run the destructor a second time and tear down singletons it never created.
    ShareWorld(const ShareWorld&) = delete;
    ShareWorld& operator=(const ShareWorld&) = delete;

    // Sets the platform field and nothing else; no login takes place.
    static void Login(int32_t platform) { TPlatformUtil::GetIns()->mLoginPlatform = platform; }

    gametables::TableSandbox tables;
    RecordingShareBridge bridge;

private:
    int32_t mPlatform = 0;
};

class ShareUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { PopupGUI::Create(); }
    void TearDown() override { PopupGUI::DestroyInstance(); }

    // The texts of the boxes shown so far.
    static std::vector<std::string> Boxes() {
        // One text per shown box, in the order the dialog service lists them; an empty result is
        // what a silent wake-up is compared with.
        std::vector<std::string> texts;
        for (const HalvornGame::MessageInfo& info : PopupGUI::self->GetShownMessages()) {
            texts.push_back(info.GetText());
        }
        return texts;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the share services are
    // there for the dialog service's whole life.
    ShareWorld world;
};

// Scores below 100000 are written out; from there on they are cut to whole ten-thousands followed
// by the TEXT_Wan text: 99999 stays as it is, 100000 gives 10w and 123456 gives 12w. Text 2
// repeats its placeholder to prove that both places are filled. The name "$name$ $score$" must
// come out untouched, so inserted text is not searched again. Rank types 1 and 2 share one
// wording.
TEST_F(ShareUtilsTest, ShareTextsFillEveryPlaceholderOnce) {
    struct Case {
        int32_t kind;
        int32_t rankType;
        int32_t score;
        const char* name;
        const char* text;
    } cases[] = {
        {2, 0, 7, "", "7 and 7"},
        {2, 0, 123456, "", "12w and 12w"},
        {2, 0, 99999, "", "99999 and 99999"},
        {2, 0, 100000, "", "10w and 10w"},
        {4, 0, 5, "$name$ $score$", "I passed $name$ $score$ with 5"},
        {5, 0, 0, "", "classic!"},
        {5, 1, 0, "", "advanced!"},
        {5, 2, 0, "", "advanced!"},
        {3, 0, 1, "x", ""}, // no record of that kind
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareUtils::BuildShareText(c.kind, c.rankType, c.score, c.name), c.text)
            << c.kind << " " << c.score << " " << c.name;
    }
}

TEST_F(ShareUtilsTest, SharesFollowTheLoginPlatform) {
    DataContainer photo(16, 16);
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
    // Three bytes against the record picture's ten: the length in a call tells the photo passed in
    // from the record's own picture.
    photo.Append(jpeg, 3);
    struct Case {
        int32_t platform;
        std::vector<std::string> calls;
    } cases[] = {
        {TPlatformUtil::kPlatformOstrell,
         {"invite Come|Run with me|https://o.example/1|TAG1|10", "ostrell-photo 0|TAG4|3",
          "ostrell-photo 1|TAG4|3"}},
        {TPlatformUtil::kPlatformZimo,
         {"invite Come|Run with me|https://z.example/1|TAG1|10", "zimo-photo 2|TAG4|3",
          "zimo-photo 1|TAG4|3"}},
        // Without a messaging login the record's own picture goes out as news; the social space
        // takes nothing.
        {TPlatformUtil::kPlatformNone,
         {"invite Come|Run with me|https://z.example/1|TAG1|10",
          "zimo-news 2|Passed|I passed Ann with 12w|https://z.example/4|TAG4|10"}},
    };
    for (const Case& c : cases) {
        // The bridge lives through the whole loop, so without this a case would also see the calls
        // of the one before.
        world.bridge.calls.clear();
        ShareWorld::Login(c.platform);
        ShareUtils::self->InviteFriends();
        // The score 120000 becomes 12w. Name and score show up in the news line alone, because a
        // photo call carries just the scene, the tag and the picture.
        ShareUtils::self->ShareToFriends(4, photo, 0, 120000, "Ann");
        ShareUtils::self->ShareToZone(4, photo);
        EXPECT_EQ(world.bridge.calls, c.calls) << "platform " << c.platform;
    }
}

// The app is compared as well as the account: a wake-up from the other app warns even with an
// empty id, while within one app an empty id stays silent. The last case repeats the data of the
// second with login 0, which shows that the warning depends on being logged in.
TEST_F(ShareUtilsTest, WakeUpsWarnOnlyOfAnotherAccountOrApp) {
    struct Case {
        const char* name;
        int32_t login;
        int32_t storedPlatform;
        const char* storedId;
        int32_t wakePlatform;
        const char* wakeId;
        std::vector<std::string> boxes;
    } cases[] = {
        {"same app and account", 2, 2, "me", 2, "me", {}},
        {"same app, another account", 2, 2, "me", 2, "you", {"other Zimo account"}},
        {"same Ostrell, another account", 1, 1, "me", 1, "you", {"other Ostrell account"}},
        {"Ostrell wakes a Zimo game", 2, 2, "me", 1, "me", {"Ostrell woke a Zimo game"}},
        {"Zimo wakes an Ostrell game", 1, 1, "me", 2, "", {"Zimo woke an Ostrell game"}},
        {"same app, no account told", 2, 2, "me", 2, "", {}},
        {"not logged in to an app", 0, 2, "me", 2, "you", {}},
    };
    for (const Case& c : cases) {
        // A fresh dialog service per case, so that Boxes() holds nothing from earlier wake-ups.
        PopupGUI::DestroyInstance();
        PopupGUI::Create();
        ShareWorld::Login(c.login);
        world.bridge.stored.platform = c.storedPlatform;
        world.bridge.stored.open_id = c.storedId;
        WakeupRet wakeup;
        wakeup.platform = c.wakePlatform;
        wakeup.open_id = c.wakeId;
        ShareUtils::OnAppWakeUp(&wakeup);
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
    }
}

// The server share on a logged-in connection: the box, then the request its first button sends.
class ServerShareTest : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        NetOpSession::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // checked here before building on a session that did not come up.
        if (HasFatalFailure()) {
            return;
        }
        world = std::make_unique<ShareWorld>();
        HalvornGame::RankData known;
        known.openId = "friend1";
        known.nickname = "Bea";
        // Puts friend1 on the rank page, which makes it a known target; "stranger" in the last
        // test is on no page.
        Profile().GetRankModel().GetPageRank(0).entries.push_back(known);
        // The list is static and would otherwise still hold the kinds from an earlier test.
        Confirmed().clear();
        mObserver = Zudad::Entity::GetEventObserver();
        Zudad::Entity::SetEventObserver(&ObserveConfirmations);
    }
    void TearDown() override {
        Zudad::Entity::SetEventObserver(mObserver);
        // Dropped before the base TearDown, so the share services go while the session is still
        // up. After a SetUp that stopped early the pointer is null and this does nothing.
        world.reset();
        NetOpSession::TearDown();
    }
    // The share kinds 10/308 carried.
    static std::vector<int32_t>& Confirmed() {
        // Static because the observer is a plain function without access to the fixture.
        static std::vector<int32_t> kinds;
        return kinds;
    }
    static void ObserveConfirmations(const Zudad::Event& event, const Zudad::Entity& receiver) {
        (void)receiver;
        // Category and id are checked first, since the payload may be read as an int32_t for this
        // event alone. The number is copied out while the event is being delivered.
        if (event.mCategory == 10 && event.mId == HalvornGame::EVENT_SERVER_SHARE_CONFIRMED) {
            Confirmed().push_back(*static_cast<const int32_t*>(event.mData));
        }
    }

    std::unique_ptr<ShareWorld> world;

private:
    Zudad::EntityEventObserver mObserver = nullptr;
};

TEST_F(ServerShareTest, TheBoxShowsTheShareAndItsConfirmationSendsIt) {
    ShareWorld::Login(TPlatformUtil::kPlatformZimo);
    ShareUtils::self->ShareToServer(4, 0, 150000, "Bea", "friend1");
    const HalvornGame::MessageInfo* box = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->type, HalvornGame::kMessageShare);
    // Stops the test before title[0] is read from an empty list.
    ASSERT_EQ(box->title.size(), 1u);
    EXPECT_EQ(box->title[0].text, "to Zimo");
    EXPECT_EQ(box->params.at("msgTitle"), "to Zimo");
    EXPECT_EQ(box->params.at("title"), "Passed");
    EXPECT_EQ(box->params.at("content"), "I passed Bea with 15w");
    // Compares the last 7 characters, the length of "own.jpg", because the folder in front depends
    // on the sandbox.
    EXPECT_EQ(box->params.at("localSrc").substr(box->params.at("localSrc").size() - 7), "own.jpg");

    // The second button sends nothing.
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    // The action is empty because the button has already been pressed.
    ExpectNothingSent([] {});
    EXPECT_TRUE(Confirmed().empty());

    // The first box has been answered, so the share is opened again to try the other button.
    ShareUtils::self->ShareToServer(4, 0, 150000, "Bea", "friend1");
    // Counted before the press, so that the wait below looks for exactly one more request.
    const size_t before = CountOf(675);
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return CountOf(675) == before + 1; }));
    // The body holds the friend's id, the name, the filled share text and a 32-bit number, in that
    // order. The text is the one the box showed, with 150000 as 15w.
    EXPECT_EQ(LastBodyHex(675), netoptest::Str("friend1") + netoptest::Str("Bea") +
                                    netoptest::Str("I passed Bea with 15w") + netoptest::U32(21));
    // A single entry also confirms that the first box added none.
    EXPECT_EQ(Confirmed(), std::vector<int32_t>{4});
}

// The title of kind 4 follows the login platform, while kind 2 reads "to Vistra" even under the
// Zimo login. Kind 2 is sent as 671 with no target at all; kind 4 is sent as 675 and needs a
// target from the rank page.
TEST_F(ServerShareTest, BoxTitlesAndRequestsFollowTheKindAndTheTarget) {
    struct Case {
        const char* name;
        int32_t platform;
        int32_t kind;
        const char* target;
        const char* title;
        uint32_t command; // 0: nothing sent
    } cases[] = {
        {"a passing share to an unknown player", 2, 4, "stranger", "to Zimo", 0},
        {"a score share", 2, 2, "", "to Vistra", 671},
        {"an Ostrell login", 1, 4, "friend1", "to Ostrell", 675},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Confirmed().clear();
        ShareWorld::Login(c.platform);
        ShareUtils::self->ShareToServer(c.kind, 0, 3, "Bea", c.target);
        ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->params.at("msgTitle"), c.title);
        if (c.command == 0) {
            // The press happens inside the action, so a request it caused would be noticed.
            ExpectNothingSent([] { ASSERT_TRUE(PopupGUI::self->PressButton(0)); });
        } else {
            const size_t before = CountOf(c.command);
            ASSERT_TRUE(PopupGUI::self->PressButton(0));
            // The request travels over the loopback connection, so its arrival is waited for and
            // not checked right after the press.
            ASSERT_TRUE(RunUntil([&] { return CountOf(c.command) == before + 1; }));
        }
        // The confirmation is told either way.
        EXPECT_EQ(Confirmed(), std::vector<int32_t>{c.kind});
    }
}

} // namespace

} // namespace ShareUtilsTestCases
