// Whole-program tests of the mailbox online, against the game-server peer's demo account with a
// mailbox: the hall's mail button opens it on the heart tab, a heart button takes that heart (the
// peer records the request and drops the mail) and the hall's mail badge falls; the three tabs are
// checked against the layout's places in screenshots.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerNotices.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace MailBoxE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// The board at (120, 84) below the top bar, its tabs at (20, 50) in it: the toggles (130 x 40, 10
// apart) on top, the pages below them. A row is 650 x 84 from the list's top at (140, 178); its heart
// button (64 x 64) at (566, 10) in it, its sender picture (64 x 64) at (12, 10). The take-all button
// (220 x 56) at (370, 564).
constexpr int kToggleY = 154;
constexpr int kBonusToggleX = 345;
constexpr int kNoticeToggleX = 485;
struct Box {
    uint32_t x0, y0, x1, y1;
};
constexpr Box kFirstButton{706, 188, 770, 252};
constexpr Box kFirstPicture{152, 188, 216, 252};
constexpr Box kTakeAll{380, 572, 580, 612};
// The hall's mail badge above its mail button: only its top rows stand clear of the button.
constexpr Box kHallBadge{430, 552, 452, 559};

constexpr e2e::Rgb kSky{0x5B, 0xC0, 0xEB};

size_t Near(const e2e::Png& png, const e2e::Rgb& colour, const Box& box) {
    return e2e::PixelsNear(png, colour, box.x0, box.y0, box.x1, box.y1, 12);
}

// A home that has finished the tutorial and has met the mail guides: nothing covers the hall.
void WriteGuidesSeen(testsupport::TempDir& dir) {
    e2e::WriteTutorialDone(dir);
    std::string options = dir.Read("home/Library/Caches/OptionInfo.dat");
    // The guide block starts after the version, eight flags and the settled runs: heart received,
    // mailbox guide and go-to-mail guide seen.
    for (size_t at : {16, 17, 18}) {
        options[at] = '\x01';
    }
    dir.Write("home/Library/Caches/OptionInfo.dat", options);
}

struct MailRun {
    e2e::RunResult run;
    std::vector<e2e::Png> shots;
};

// The mailbox opens at frame 300 and asks for its mails at once; its rows need them.
constexpr int kMailsInFrame = 320;
// A heart taken (one or all) at frame 400 is asked for (406) at once.
constexpr int kHeartTakenFrame = 420;
constexpr uint32_t kTakeHeartCmd = 406;

// A run logged in to peer playing lines (frame, action) and taking a screenshot at each frame of
// shotFrames, for frames frames. It holds until the login's, the hall's and the mailbox's requests
// are answered, and at each (frame, command) of answered until that command is answered.
MailRun RunMail(GameServerPeer& peer, const std::vector<std::pair<int, std::string>>& lines,
                const std::vector<int>& shotFrames, int frames,
                const std::vector<std::pair<int, uint32_t>>& answered = {}) {
    MailRun mail;
    // The login notices are modal over the hall: the mailbox's notices stay, the login ones go.
    std::vector<testpeers::PeerNotice> notices = testpeers::GameServerPeerNotices::DemoNotices("");
    notices.erase(std::remove_if(notices.begin(), notices.end(),
                                 [](const testpeers::PeerNotice& notice) {
                                     return notice.noticeType == testpeers::GameServerPeerNotices::kLogin;
                                 }),
                  notices.end());
    peer.SetNotices(notices);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return mail;
    }
    testsupport::TempDir dir;
    WriteGuidesSeen(dir);
    // The script's lines go in frame order.
    std::vector<std::pair<int, std::string>> all = lines;
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        all.emplace_back(shotFrames[i], "screenshot " + dir.Path() + "/shot" + std::to_string(i) + ".png");
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& [frame, action] : all) {
        script += std::to_string(frame) + " " + action + "\n";
    }
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, kMailsInFrame, peer, testpeers::kMailListCmd));
    for (const auto& [frame, command] : answered) {
        holds.push_back(e2e::AnsweredHold(dir, frame, peer, command));
    }
    const std::string path = dir.Write("script.txt", e2e::WithHolds(script, holds));
    mail.run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt", path)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        mail.shots.push_back(e2e::ReadPng(dir.Path() + "/shot" + std::to_string(i) + ".png"));
    }
    return mail;
}

TEST(MailBoxE2ETest, TheMailboxTakesOneHeartAndTheHallBadgeFalls) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.UseDemoMailbox(1, 0);
    const MailRun run =
        RunMail(peer, {{300, "click NewsButton"}, {400, "click btn_Heart"}, {480, "click btn_Back"}},
                {290, 390, 470, 560}, 580, {{kHeartTakenFrame, kTakeHeartCmd}});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_EQ(run.shots.size(), 4u);
    for (const e2e::Png& shot : run.shots) {
        ASSERT_TRUE(shot.ok) << run.run.err;
    }
    // The count stands on a night disc, which shows on the coral button.
    EXPECT_GT(Near(run.shots[0], e2e::kNight, kHallBadge), 60u) << "the hall counts one mail";
    // The mailbox on its heart tab: one row with its heart.
    EXPECT_GT(Near(run.shots[1], e2e::kCoral, kFirstButton), 400u) << "the heart button";
    EXPECT_GT(Near(run.shots[1], e2e::kCoral, kTakeAll), 2000u) << "the take-all button";
    // Taken: the peer was asked for that one heart and the row has gone.
    EXPECT_EQ(peer.MailHeartRequests(), (std::vector<uint64_t>{0x200000001ULL}));
    EXPECT_LT(Near(run.shots[2], e2e::kCoral, kFirstButton), 100u) << "the row is gone";
    EXPECT_LT(Near(run.shots[2], e2e::kCoral, kTakeAll), 200u) << "nothing left to take";
    // Back in the hall, the badge has gone with the mail.
    EXPECT_LT(Near(run.shots[3], e2e::kNight, kHallBadge), 20u) << "no mail counted";
    EXPECT_NE(run.run.err.find("tip: "), std::string::npos) << "the hearts-taken toast";
}

// The toast of hearts taken shows along the foot of the screen, below the board, where it covered
// the board's title, its tab toggles and its first row.
TEST(MailBoxE2ETest, TheHeartsTakenToastLeavesTheTitleAndTabsClear) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.UseDemoMailbox(2, 1);
    const MailRun run = RunMail(peer, {{300, "click NewsButton"}, {400, "click btn_AllRe"}}, {450}, 460,
                                {{kHeartTakenFrame, kTakeHeartCmd}});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_EQ(run.shots.size(), 1u);
    ASSERT_TRUE(run.shots[0].ok) << run.run.err;
    ASSERT_NE(run.run.err.find("tip: "), std::string::npos) << "the hearts-taken toast";
    const e2e::Png& shot = run.shots[0];
    // The gifts toggle shows, and beside the toggles the board's plate: no strip across the row.
    EXPECT_GT(Near(shot, e2e::kCoral, {kBonusToggleX - 50, kToggleY - 12, kBonusToggleX + 50, kToggleY + 12}), 1500u)
        << "the gifts toggle";
    EXPECT_LT(Near(shot, e2e::kNight, {560, kToggleY - 12, 820, kToggleY + 12}), 20u) << "a strip over the tabs";
    // The strip (100..860, 576..632) with its cream letters.
    e2e::ExpectSpots(shot, {{"the strip's left end", 110, 590, e2e::kNight}, {"the strip's right end", 850, 620, e2e::kNight}},
                     "toast");
    EXPECT_GT(e2e::PixelsNear(shot, e2e::kCream, 116, 580, 844, 628, 12), 300u) << "the toast's words";
}

// A heart taken alone leaves others to take: its toast stands above the Take all button along the
// board's foot, which stays whole and free to tap.
TEST(MailBoxE2ETest, TheHeartTakenToastLeavesTakeAllFree) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.UseDemoMailbox(3, 0);
    const MailRun run = RunMail(peer, {{300, "click NewsButton"}, {400, "click btn_Heart"}}, {450}, 460,
                                {{kHeartTakenFrame, kTakeHeartCmd}});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_EQ(run.shots.size(), 1u);
    ASSERT_TRUE(run.shots[0].ok) << run.run.err;
    ASSERT_NE(run.run.err.find("tip: You took 1 heart"), std::string::npos) << "the heart-taken toast";
    const e2e::Png& shot = run.shots[0];
    EXPECT_GT(Near(shot, e2e::kCoral, kTakeAll), 7000u) << "the take-all button under the toast";
    // The strip (100..860, 500..556) just above it, with its cream letters.
    e2e::ExpectSpots(shot, {{"the strip's left end", 110, 510, e2e::kNight}, {"the strip's right end", 850, 546, e2e::kNight}},
                     "toast");
    EXPECT_GT(e2e::PixelsNear(shot, e2e::kCream, 116, 504, 844, 552, 12), 300u) << "the toast's words";
}

TEST(MailBoxE2ETest, TheThreeTabsShowTheirRows) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.UseDemoMailbox(25, 2);
    const MailRun run =
        RunMail(peer,
                {{300, "click NewsButton"},
                 {420, "click " + std::to_string(kBonusToggleX) + " " + std::to_string(kToggleY)},
                 {520, "click " + std::to_string(kNoticeToggleX) + " " + std::to_string(kToggleY)}},
                {410, 510, 610}, 620);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_EQ(run.shots.size(), 3u);
    for (const e2e::Png& shot : run.shots) {
        ASSERT_TRUE(shot.ok) << run.run.err;
    }
    const e2e::Png& hearts = run.shots[0];
    e2e::ExpectSpots(
        hearts,
        {{"the first row's card", 200, 181, e2e::kCream}, {"the board's plate", 820, 110, e2e::kCream}},
        "hearts");
    EXPECT_GT(Near(hearts, e2e::kCoral, kFirstButton), 400u) << "a heart button";
    EXPECT_GT(Near(hearts, e2e::kCoral, kTakeAll), 2000u) << "the take-all button";
    // A friend without a picture of their own shows the default face, whose sky stands only in its
    // corners; the game's sender picture is a sky-blue envelope over most of it.
    EXPECT_LT(Near(hearts, kSky, kFirstPicture), 700u) << "a friend's picture, not the game's";

    const e2e::Png& bonuses = run.shots[1];
    EXPECT_GT(Near(bonuses, kSky, kFirstPicture), 700u) << "the game's sender picture";
    EXPECT_GT(Near(bonuses, e2e::kSun, kFirstButton), 200u) << "the coins";
    EXPECT_LT(Near(bonuses, e2e::kCoral, kTakeAll), 200u) << "no take-all on the bonus tab";

    const e2e::Png& notices = run.shots[2];
    EXPECT_GT(Near(notices, kSky, kFirstPicture), 700u) << "a notice row";
    EXPECT_LT(Near(notices, e2e::kCoral, kFirstButton), 100u) << "a notice has no button";
}

// An empty heart tab says so in one row (the panel at (180, 324), 600 x 100, its picture at
// (20, 18) in it): the whole text stands right of the picture and inside the row, in the night ink.
TEST(MailBoxE2ETest, TheEmptyHeartTabsTextStandsBesideItsPictureInsideTheRow) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.UseDemoMailbox(0, 0);
    const MailRun run = RunMail(peer, {{300, "click NewsButton"}}, {420}, 430);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_EQ(run.shots.size(), 1u);
    const e2e::Png& empty = run.shots[0];
    ASSERT_TRUE(empty.ok) << run.run.err;
    EXPECT_GT(e2e::PixelsNear(empty, e2e::kNight, 270, 340, 770, 410, 40), 500u) << "the text";
    EXPECT_EQ(e2e::PixelsNear(empty, e2e::kNight, 262, 340, 272, 410, 40), 0u) << "text over the picture";
    EXPECT_EQ(e2e::PixelsNear(empty, e2e::kNight, 766, 340, 782, 410, 40), 0u) << "text at the row's edge";
}

} // namespace

} // namespace MailBoxE2ETestCases
