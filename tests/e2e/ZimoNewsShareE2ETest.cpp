// Whole-program test of a news share to the Zimo app: after a Zimo login, the hall's invitation
// goes to the app's friends as the invitation record's news (title, description, link and its
// picture as the preview), and the app decodes every part of it.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "MessagingAppPeer.h"
#include "MessagingAppPeerZimo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ZimoNewsShareE2ETestCases {

namespace {

struct NewsShareRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    std::vector<std::string> received;
    std::vector<testpeers::SharedPicture> pictures;
};

// A Zimo login on a home that has seen the tutorial and the hall's guide, the hall's invitation
// pressed over and over (the first press shows the invitation hint, whose button sends it).
NewsShareRun RunInvitation() {
    testsupport::TempDir dir;
    e2e::MessagingAppFolders folders(dir);
    testpeers::GameServerPeer server;
    server.UseDemoAccount();
    server.SetLoginDays(0);
    server.SetNotices({});
    EXPECT_TRUE(server.StartThread());
    testpeers::MessagingAppPeer app(testpeers::MessagingApp::Zimo);
    app.SetRecordFolder(dir.Path());
    EXPECT_TRUE(app.Start());
    e2e::WriteTutorialDone(dir, {false, true});
    std::string script;
    for (int frame = 600; frame <= 1400; frame += 100) {
        script += std::to_string(frame) + " click InviteFriendButton\n";
        script += std::to_string(frame + 50) + " click btn_goto_invite\n";
    }
    const std::string trace = dir.Path() + "/events.txt";
    // The run holds until the app has answered the login, then as the hall's road does.
    std::vector<e2e::HoldRelease> holds = {
        e2e::SentHold(dir, "answered", 200, "SplashUIComp: the start-up setting presses the Zimo login",
                      [&app] { return !app.Answered().empty(); })};
    for (const e2e::HoldRelease& hold : e2e::HallHolds(dir, server, 230, 500)) {
        holds.push_back(hold);
    }
    std::vector<std::string> args =
        e2e::OnlineRunArgs(server.Port(), 1600, trace, dir.Write("script.txt", e2e::WithHolds(script, holds)));
    const auto login = std::find(args.begin(), args.end(), "--server-login");
    args.erase(login, login + 2);
    args.insert(args.end(), {"--platform-login", "zimo"});
    NewsShareRun out;
    std::vector<std::string> env = folders.Env();
    env.push_back("HALVORN_AUTO_RUN=0");
    out.run = e2e::RunReleasing(dir, e2e::With(args), env, holds);
    out.trace = e2e::ParseTrace(dir.Read("events.txt"));
    server.Stop();
    app.Stop();
    out.received = app.Received();
    out.pictures = app.Pictures();
    return out;
}

// The shipped picture the invitation record names, as the content holds it.
std::vector<uint8_t> ShippedInvitePicture() {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/Texture/Share/share_invite.jpg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The share URL carries the common keys, the record's English title and description and its Zimo
// link in Base64, the news kind and the friends scene; the large data's preview is the record's
// picture, whole (it is far below the preview limit).
TEST(ZimoNewsShareE2ETest, TheInvitationReachesTheAppAsNewsWithItsPreview) {
    const NewsShareRun out = RunInvitation();
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    std::vector<std::string> shares;
    for (const std::string& url : out.received) {
        if (url.rfind("mzimoapi://", 0) == 0) {
            shares.push_back(url);
        }
    }
    // The script presses the invitation again later: the first share is the one.
    ASSERT_FALSE(shares.empty()) << "no share reached the app\n" << out.run.err;
    EXPECT_EQ(shares[0].rfind("mzimoapi://share/to_fri?src_type=app&version=1&callback_type=scheme"
                              "&callback_name=Zimo000F4241&",
                              0),
              0u)
        << shares[0];
    const std::map<std::string, std::string> query = testpeers::zimopeer::Query(shares[0]);
    struct Field {
        const char* key;
        bool base64; // the value is expected once Base64 is undone
        const char* expected;
    };
    const Field fields[] = {
        {"title", true, "Run with me in Halvorn!"},
        {"description", true, "Join me in Halvorn and let's see who runs farther."},
        {"url", true, "https://halvorn.example/zimo/invite"},
        {"thirdAppDisplayName", true, "Halvorn"},
        {"file_type", false, "news"},
        {"objectlocation", false, "pasteboard"},
        {"cflag", false, "2"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.key);
        const auto found = query.find(field.key);
        ASSERT_NE(found, query.end()) << shares[0];
        if (!field.base64) {
            EXPECT_EQ(found->second, field.expected);
        } else {
            EXPECT_EQ(testpeers::zimopeer::Base64Decode(found->second).value_or("(not Base64)"),
                      field.expected);
        }
    }
    ASSERT_FALSE(out.pictures.empty()) << "the app found no preview";
    const testpeers::SharedPicture& preview = out.pictures.front();
    EXPECT_EQ(preview.scene, "2");
    const std::vector<uint8_t> shipped = ShippedInvitePicture();
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(preview.jpeg, shipped) << "the preview is not the record's picture";
    bool sent = false;
    for (const e2e::TraceLine& line : out.trace) {
        sent = sent || line.event == "10/213";
    }
    EXPECT_TRUE(sent) << "the app's acceptance did not reach the game";
}

} // namespace

} // namespace ZimoNewsShareE2ETestCases
