// Whole-program tests of the hall and the pages a player meets over it, online against the
// game-server peer's demo account: entries whose page has no layout show disabled and open nothing,
// and Escape brings the hall back from the pages that do open; a login notice whose picture or web
// page does not come says so and closes; the login week shows each run item with its own picture;
// the daily report the server sends shows its card over the hall, and Escape closes it as its
// buttons do; and the game has one version, the bundle's.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace HallPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::PeerNoticeShown;

struct HallRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    testsupport::TempDir dir;
    std::string Shot(const std::string& name) const { return dir.Path() + "/" + name + ".png"; }
};

// Runs the game logged in to peer on a home that has seen the tutorial, the hall's guide and the mail
// hint, playing lines (frame, action; "shot NAME" takes the screenshot NAME), for frames frames. The
// run holds until the login's and the hall's requests are answered, and at each of holds.
void RunHall(HallRun& hall, GameServerPeer& peer, const std::vector<std::pair<int, std::string>>& lines,
             int frames, const std::vector<std::string>& env = {}, std::vector<e2e::HoldRelease> holds = {}) {
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return;
    }
    e2e::WriteTutorialDone(hall.dir, {false, true});
    std::string script;
    for (const auto& [frame, action] : lines) {
        const std::string line =
            action.rfind("shot ", 0) == 0 ? "screenshot " + hall.Shot(action.substr(5)) : action;
        script += std::to_string(frame) + " " + line + "\n";
    }
    const std::string trace = hall.dir.Path() + "/events.txt";
    const std::vector<e2e::HoldRelease> hallHolds = e2e::HallHolds(hall.dir, peer);
    holds.insert(holds.begin(), hallHolds.begin(), hallHolds.end());
    hall.run = e2e::RunReleasing(
        hall.dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, trace,
                                     hall.dir.Write("script.txt", e2e::WithHolds(script, holds)))),
        [&] {
            std::vector<std::string> all = {"HALVORN_AUTO_RUN=0"};
            all.insert(all.end(), env.begin(), env.end());
            return all;
        }(),
        holds);
    peer.Stop();
    hall.trace = e2e::ParseTrace(hall.dir.Read("events.txt"));
}

// The demo account without the login week and the login notices: nothing comes over the hall.
void UseQuietDemoAccount(GameServerPeer& peer) {
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
}

// Frames in [from, to) at which receiver was handed event.
size_t CountBetween(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                    const std::string& receiver, int from, int to) {
    return std::count_if(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
        return line.event == event && line.receiver == receiver && line.frame >= from && line.frame < to;
    });
}

// The hall on its own settles well before frame 400.
constexpr int kEntriesFrom = 400;
constexpr int kOptionsFrame = 480;
constexpr int kAboutFrame = 520;
constexpr int kEscapeFrame = 560;
constexpr int kMailFrame = 620;
constexpr int kEscapeMailFrame = 680;
constexpr int kHallFrames = 740;

// Every entry whose page the content has no layout for (the daily tasks) is pressed: it opens
// nothing. The options page and its about page, then the mailbox, each close with Escape, and the
// hall is shown again each time.
TEST(HallPagesE2ETest, EntriesWithoutAPageLeadNowhereAndEscapeBringsTheHallBack) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    std::vector<std::pair<int, std::string>> lines;
    int frame = kEntriesFrom;
    for (const char* entry : {"DailyButton"}) {
        lines.emplace_back(frame, std::string("click ") + entry);
        frame += 5;
    }
    lines.emplace_back(frame + 10, "shot entries");
    lines.emplace_back(kOptionsFrame, "click SetupButton");
    lines.emplace_back(kAboutFrame, "click Btn_About");
    lines.emplace_back(kAboutFrame + 30, "shot about");
    lines.emplace_back(kEscapeFrame, "key Escape");
    lines.emplace_back(kEscapeFrame + 40, "shot back");
    lines.emplace_back(kMailFrame, "click NewsButton");
    lines.emplace_back(kEscapeMailFrame, "key Escape");
    lines.emplace_back(kEscapeMailFrame + 40, "shot back2");
    HallRun hall;
    // The mails in before the mailbox is closed.
    RunHall(hall, peer, lines, kHallFrames, {},
            {e2e::AnsweredHold(hall.dir, kMailFrame + 20, peer, testpeers::kMailListCmd)});
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;

    // Every page the hall's entries lead to has its layout now: the menu names none as missing.
    const std::string& err = hall.run.err;
    EXPECT_EQ(err.find("MainMenuGUIComp: the content has no layouts for the pages "), std::string::npos)
        << err;

    // The disabled entries pushed no page (every push tells the top bar first).
    EXPECT_EQ(CountBetween(hall.trace, "10/42", "BaseFrame", kEntriesFrom, kOptionsFrame), 0u) << err;

    // The options page and the about page over it opened; Escape closed both and showed the hall.
    EXPECT_EQ(CountBetween(hall.trace, "10/40", "OptionUI", kOptionsFrame, kAboutFrame), 1u) << err;
    EXPECT_EQ(CountBetween(hall.trace, "10/40", "AboutUI", kAboutFrame, kEscapeFrame), 1u) << err;
    EXPECT_GE(CountBetween(hall.trace, "10/41", "AboutUI", kEscapeFrame, kMailFrame), 1u) << err;
    EXPECT_GE(CountBetween(hall.trace, "10/41", "OptionUI", kEscapeFrame, kMailFrame), 1u) << err;
    EXPECT_GE(CountBetween(hall.trace, "10/40", "Hall", kEscapeFrame, kMailFrame), 1u) << err;
    // The mailbox likewise.
    EXPECT_EQ(CountBetween(hall.trace, "10/40", "MailBox", kMailFrame, kEscapeMailFrame), 1u) << err;
    EXPECT_GE(CountBetween(hall.trace, "10/41", "MailBox", kEscapeMailFrame, kHallFrames), 1u) << err;
    EXPECT_GE(CountBetween(hall.trace, "10/40", "Hall", kEscapeMailFrame, kHallFrames), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 2u) << err;

    // The hall on screen after each: its coral start buttons and the Mail button, no plate over them.
    for (const char* shot : {"entries", "back", "back2"}) {
        const e2e::Png png = e2e::ReadPng(hall.Shot(shot));
        ASSERT_TRUE(png.ok) << shot;
        e2e::ExpectSpots(png,
                         {{"the classic start button", 40, 600, e2e::kCoral},
                          {"the advanced start button", 320, 600, e2e::kCoral},
                          {"the Mail button", 370, 600, e2e::kCoral}},
                         shot);
    }
    // The about page had its own close button on its title band (448..552, 118..158 on screen).
    const e2e::Png about = e2e::ReadPng(hall.Shot("about"));
    ASSERT_TRUE(about.ok);
    EXPECT_GT(e2e::PixelsNear(about, e2e::kCoral, 650, 120, 750, 156, 12), 1500u) << "the about page's close";
}

// Pixels of the box [x0, x1) x [y0, y1) that differ (beyond a small tolerance) between two shots.
size_t ChangedPixels(const e2e::Png& a, const e2e::Png& b, uint32_t x0, uint32_t y0, uint32_t x1,
                     uint32_t y1) {
    size_t changed = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            if (!e2e::Near(e2e::PixelAt(a, x, y), e2e::PixelAt(b, x, y), 24)) {
                ++changed;
            }
        }
    }
    return changed;
}

// Every entry of the hall and every dialog it opens, each closed with Escape: the location consent
// (and again, allowed, the location failure it leads to), the invitation's guide, the pages of
// the side and bottom entries, the options page with its about page over it. Afterwards the
// hall is alone again, as it was before: nothing drawn over it, and nothing opens by itself later.
TEST(HallPagesE2ETest, EscapeClosesEveryEntrysPageAndDialogAndLeavesTheHallAlone) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    std::vector<std::pair<int, std::string>> lines;
    lines.emplace_back(380, "shot before");
    int frame = 400;
    const auto open = [&](std::vector<std::string> clicks, int escapes) {
        for (const std::string& click : clicks) {
            lines.emplace_back(frame, "click " + click);
            frame += 40;
        }
        for (int i = 0; i < escapes; ++i) {
            lines.emplace_back(frame, "key Escape");
            frame += 40;
        }
    };
    open({"LBS_button"}, 1);                // the location consent
    open({"LBS_button", "Btn_Confirm"}, 1); // allowed: the location fails
    open({"InviteFriendButton"}, 1);        // the invitation's guide
    int mailFrame = 0;
    for (const std::string entry : {"RoleButton", "MountButton", "PetButton", "FeedbackButton", "NewsButton",
                                    "btn_addswing", "PVP_Button"}) {
        mailFrame = entry == "NewsButton" ? frame : mailFrame;
        open({entry}, 1);
    }
    open({"SetupButton", "Btn_About"}, 1);
    const int closed = frame;
    lines.emplace_back(closed + 40, "shot after");
    lines.emplace_back(closed + 200, "shot later");
    HallRun hall;
    // The role, mount, pet and match pages show what the login and the hall's opening brought; the
    // mailbox asks for its mails as it opens, and they are in before its Escape.
    RunHall(hall, peer, lines, closed + 220, {"HALVORN_LOCATION=disabled"},
            {e2e::AnsweredHold(hall.dir, mailFrame + 20, peer, testpeers::kMailListCmd)});
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const std::string& err = hall.run.err;
    // Each dialog closed with one press; the pages went back to the hall.
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the hall's dialog was closed"), 2u) << err;
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the hall's guide was closed"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 8u) << err;
    // Nothing was opened after the last Escape.
    EXPECT_EQ(CountBetween(hall.trace, "10/42", "BaseFrame", closed, closed + 220), 0u) << err;

    const e2e::Png before = e2e::ReadPng(hall.Shot("before"));
    ASSERT_TRUE(before.ok);
    for (const char* shot : {"after", "later"}) {
        SCOPED_TRACE(shot);
        const e2e::Png png = e2e::ReadPng(hall.Shot(shot));
        ASSERT_TRUE(png.ok);
        ASSERT_EQ(png.width, before.width);
        // The hall as it was, up to its moving parts (the marquee, the talking figure).
        EXPECT_LT(ChangedPixels(before, png, 0, 0, png.width, png.height), png.width * png.height / 50)
            << shot;
    }
}

// The mailbox opened while its mails are still on their way (the server holds the answer): its
// spinner turns in the middle of the page. Escape closes the mailbox, and the spinner goes with it:
// the hall is as it was before, at once and later.
TEST(HallPagesE2ETest, TheMailboxsSpinnerGoesWithTheMailbox) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    peer.HoldReplies(testpeers::kMailListCmd);
    HallRun hall;
    RunHall(hall, peer,
            {{380, "shot before"},
             {400, "click NewsButton"},
             {440, "shot loading"},
             {460, "key Escape"},
             {500, "shot after"},
             {700, "shot later"}},
            720);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const std::string& err = hall.run.err;
    EXPECT_EQ(CountBetween(hall.trace, "10/40", "MailBox", 400, 460), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 1u) << err;
    const e2e::Png before = e2e::ReadPng(hall.Shot("before"));
    const e2e::Png loading = e2e::ReadPng(hall.Shot("loading"));
    ASSERT_TRUE(before.ok && loading.ok) << err;
    EXPECT_GT(ChangedPixels(before, loading, 0, 0, loading.width, loading.height),
              loading.width * loading.height / 4)
        << "the mailbox was not up";
    for (const char* shot : {"after", "later"}) {
        SCOPED_TRACE(shot);
        const e2e::Png png = e2e::ReadPng(hall.Shot(shot));
        ASSERT_TRUE(png.ok);
        // The hall as it was, up to its moving parts (the marquee, the talking figure).
        EXPECT_LT(ChangedPixels(before, png, 0, 0, png.width, png.height), png.width * png.height / 50);
        // The spinner's box sat in the middle of the screen.
        EXPECT_LT(ChangedPixels(before, png, 380, 220, 580, 420), 400u);
    }
}

// The weekly ranking at login, its share panel over it and the box of a share that could not go
// out (there is no messaging-app login): each Escape closes the topmost, then the ranking, whose
// reward box the last one ends as its OK would, after which the hall is alone: the share panel's bar
// and name plate went with the page, and nothing comes back later.
TEST(HallPagesE2ETest, EscapeClosesTheShareBoxThePanelAndTheWeeklyRankingInTurn) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    peer.SetWeekRankAnnounced(true);
    peer.SetWeekRankPlace(0);
    HallRun hall;
    RunHall(hall, peer,
            {{360, "click btn_Share"},
             {410, "click btn_ZimoFriend"},
             {450, "shot failed"},
             {460, "key Escape"},
             {500, "key Escape"},
             {540, "key Escape"},
             {550, "key Escape"},
             {580, "shot after"},
             {740, "shot later"}},
            760);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const std::string& err = hall.run.err;
    // The friends target said what it did, and the player heard that nothing went out.
    EXPECT_EQ(e2e::CountLines(err, "Share: to friends"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "share: no login record, nothing sent"), 1u) << err;
    const std::vector<std::string> dialogs = e2e::DialogMessages(err);
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Sharing failed."), dialogs.end()) << err;
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the message box was closed"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the share panel was closed"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the treasure box was closed"), 1u) << err;

    // Where the share bar's targets were (the Friends target by 760, 602), the hall's Options
    // button again, and the hall's entries along the bottom.
    for (const char* shot : {"after", "later"}) {
        const e2e::Png png = e2e::ReadPng(hall.Shot(shot));
        ASSERT_TRUE(png.ok) << shot;
        e2e::ExpectSpots(png,
                         {{"the Options button", 760, 602, e2e::kCoral},
                          {"the Mail button", 370, 600, e2e::kCoral},
                          {"the classic start button", 40, 600, e2e::kCoral}},
                         shot);
    }
    const e2e::Png failed = e2e::ReadPng(hall.Shot("failed"));
    ASSERT_TRUE(failed.ok);
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(failed, 760, 602), e2e::kCoral, 16)) << "the share bar was not up";
}

// The login notices answered, the marquee strip scrolls its notice under the top bar, beside the
// ranking tabs; a page that covers the screen (the role page) hides it, and the hall back shows it
// again.
TEST(HallPagesE2ETest, TheMarqueeShowsOnlyWithTheHall) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    HallRun hall;
    RunHall(hall, peer,
            {{340, "click btn_close"},
             {380, "click btn_ok"},
             {420, "click btn_ok"},
             {460, "shot hall"},
             {470, "click RoleButton"},
             {520, "shot role"},
             {530, "key Escape"},
             {570, "shot back"}},
            580);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const e2e::Png shown = e2e::ReadPng(hall.Shot("hall"));
    const e2e::Png role = e2e::ReadPng(hall.Shot("role"));
    const e2e::Png back = e2e::ReadPng(hall.Shot("back"));
    ASSERT_TRUE(shown.ok && role.ok && back.ok) << hall.run.err;
    // The strip (640..940, 88..124) left of its text, over the sky the hall shows there without it.
    const e2e::Rgb strip = e2e::PixelAt(shown, 700, 100);
    EXPECT_FALSE(e2e::Near(strip, e2e::PixelAt(shown, 700, 80), 16)) << "no strip over the hall";
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(role, 700, 100), strip, 16)) << "the strip over the role page";
    EXPECT_TRUE(e2e::Near(e2e::PixelAt(back, 700, 100), strip, 16)) << "the strip did not come back";
}

// The hall's talk bubble comes ten seconds into a clear hall only: while the login notices are over
// the hall (the first up from frame 212 and left alone until frame 900) it does not show, half
// hidden behind them; once Escape has closed them, it comes ten seconds later.
TEST(HallPagesE2ETest, TheTalkBubbleShowsOverAClearHallOnly) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    HallRun hall;
    RunHall(hall, peer,
            {{880, "click Tips_Panel"},
             {900, "key Escape"},
             {940, "key Escape"},
             {980, "key Escape"},
             {1020, "click Tips_Panel"},
             {1700, "click Tips_Panel"}},
            1720);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    // The script's own lines come after the hall's hold lines.
    const auto clicked = [&hall](int line) {
        const std::string said =
            "Script line " + std::to_string(line + e2e::kHallHoldLines) + ": click Tips_Panel at (";
        return hall.run.err.find(said) != std::string::npos;
    };
    EXPECT_FALSE(clicked(1)) << "the bubble under the notices\n" << hall.run.err;
    EXPECT_FALSE(clicked(5)) << "the bubble at once after the notices\n" << hall.run.err;
    EXPECT_TRUE(clicked(6)) << "no bubble over the clear hall\n" << hall.run.err;
}

// The demo account's daily report (when the peer sends it) arrives at the login and the hall
// shows its card at once (10/143, once), saved as shown so that it does not come again: the
// card's title and date over the hall, the gossip in the head line's place and the news item
// below it, the close and share buttons under the card. "Btn_Confirm" closes it.
TEST(HallPagesE2ETest, TheDailyReportTheServerSendsShowsItsCardOnce) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    peer.SetDailyReport(true);
    HallRun hall;
    RunHall(hall, peer, {{400, "shot report"}, {420, "click Btn_Confirm"}, {480, "shot closed"}}, 500);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    EXPECT_EQ(e2e::CountLines(hall.run.err, "the account's data is in"), 1u) << hall.run.err;
    EXPECT_EQ(CountBetween(hall.trace, "10/143", "DailyReport", 0, 500), 1u);
    const std::string saved = hall.dir.Read("home/Library/Caches/ReportInfo");
    // The version "1.0" after its length, then the shown flag.
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(saved.substr(4, 3), "1.0");
    EXPECT_NE(saved[7], '\0') << "the report was not saved as shown";

    const e2e::Png report = e2e::ReadPng(hall.Shot("report"));
    ASSERT_TRUE(report.ok);
    // The card's title (sun on night) at its top left, the news (cream) in its middle, its buttons
    // (coral) under it.
    EXPECT_GT(e2e::PixelsNear(report, e2e::kSun, 180, 105, 540, 150, 40), 300u) << "the card's title";
    EXPECT_GT(e2e::PixelsNear(report, e2e::kCream, 260, 170, 780, 300, 40), 300u) << "the card's news";
    e2e::ExpectSpots(
        report, {{"the close button", 240, 575, e2e::kCoral}, {"the share button", 720, 575, e2e::kCoral}},
        "report");
    const e2e::Png closed = e2e::ReadPng(hall.Shot("closed"));
    ASSERT_TRUE(closed.ok);
    // The card's backdrop covered the hall's start button; closed, the hall shows again.
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(report, 40, 600), e2e::kCoral, 16)) << "the hall showed through";
    e2e::ExpectSpots(closed, {{"the classic start button", 40, 600, e2e::kCoral}}, "closed");
}

// Escape takes the daily report's card away one step a press, as its own buttons do: the open share
// targets first (as their Return: the card's buttons come back), then the card (as its Close), never
// the hall's way back under it. The hall then takes taps again: its Options button opens its page.
TEST(HallPagesE2ETest, EscapeClosesTheDailyReportAsItsCloseDoes) {
    GameServerPeer peer;
    UseQuietDemoAccount(peer);
    peer.SetDailyReport(true);
    HallRun hall;
    RunHall(hall, peer,
            {{400, "click Btn_Share"},
             {460, "shot targets"},
             {470, "key Escape"},
             {520, "shot buttons"},
             {530, "key Escape"},
             {580, "shot closed"},
             {590, "click SetupButton"}},
            640);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const std::string& err = hall.run.err;
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the daily report was closed"), 2u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 0u) << err;
    EXPECT_EQ(CountBetween(hall.trace, "10/40", "OptionUI", 590, 640), 1u) << "the hall took the tap\n"
                                                                           << err;

    const e2e::Png targets = e2e::ReadPng(hall.Shot("targets"));
    const e2e::Png buttons = e2e::ReadPng(hall.Shot("buttons"));
    const e2e::Png closed = e2e::ReadPng(hall.Shot("closed"));
    ASSERT_TRUE(targets.ok && buttons.ok && closed.ok) << err;
    // The share strip lies where the card's buttons were; the first Escape brings the buttons back,
    // the second the hall (its classic start button, under the card's backdrop before).
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(targets, 240, 575), e2e::kCoral, 16))
        << "the buttons under the strip";
    e2e::ExpectSpots(
        buttons, {{"the close button", 240, 575, e2e::kCoral}, {"the share button", 720, 575, e2e::kCoral}},
        "buttons");
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(buttons, 40, 600), e2e::kCoral, 16))
        << "the card went with the strip";
    e2e::ExpectSpots(closed, {{"the classic start button", 40, 600, e2e::kCoral}}, "closed");
}

// A loopback socket that listens and never accepts: the kernel takes a client's connection and its
// request, and no answer ever comes.
struct SilentListener {
    int fd = -1;
    uint16_t port = 0;
    SilentListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 8) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~SilentListener() {
        if (fd >= 0) {
            close(fd);
        }
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
};

// The picture notice's picture cannot be fetched (nothing listens at its address): the card says so
// at once. The web notice's page never comes: after the time-out of the game's clock (10 s, 625
// frames) the spinner is gone and the page's place says so. The picture notice closes with Escape
// and the next notice still comes; the others close with their buttons and Escape, and every
// notice is reported as seen.
TEST(HallPagesE2ETest, ANoticeWhosePictureOrPageDoesNotComeSaysSoAndCloses) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNoticePictureUrl("http://127.0.0.1:9/notice.png");
    // The notice pages' server takes the connection and never answers.
    const SilentListener pages;
    ASSERT_NE(pages.port, 0) << "no loopback listener";
    peer.SetNoticePages("http://127.0.0.1:" + std::to_string(pages.port));
    constexpr int kWebShown = 340;
    HallRun hall;
    RunHall(hall, peer,
            {{310, "shot picture"},
             {320, "key Escape"},
             {kWebShown + 300, "shot waiting"},
             {kWebShown + 660, "shot failed"},
             {kWebShown + 680, "click btn_ok"},
             {kWebShown + 720, "key Escape"}},
            kWebShown + 760);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const std::string& err = hall.run.err;
    EXPECT_EQ(e2e::CountLines(err, "Notice: the notice's picture could not be loaded"), 1u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Notice: the notice's page did not come in time"), 1u) << err;
    // Escape closed one notice a press, as its button does, and never the queue behind it.
    EXPECT_EQ(e2e::CountLines(err, "MainMenuGUIComp: the notice was closed"), 2u) << err;
    EXPECT_EQ(e2e::CountLines(err, "Shell: escape key: back to the hall"), 0u) << err;
    EXPECT_EQ(peer.ShownNotices(), (std::vector<PeerNoticeShown>{{1, 4}, {1, 5}, {1, 2}})) << err;
    // The queue of login notices ended with the last close.
    EXPECT_GE(std::count_if(hall.trace.begin(), hall.trace.end(),
                            [](const e2e::TraceLine& line) { return line.event == "9/48"; }),
              1);

    // The web page's place (480 x 272 at (240, 180) on screen): while waiting, the web view covers it;
    // after the time-out the place's own white shows again, with the failure's dark text on it.
    constexpr e2e::Rgb kPlace{0xF8, 0xF8, 0xF8};
    const e2e::Png waiting = e2e::ReadPng(hall.Shot("waiting"));
    const e2e::Png failed = e2e::ReadPng(hall.Shot("failed"));
    ASSERT_TRUE(waiting.ok && failed.ok) << err;
    EXPECT_LT(e2e::PixelsNear(waiting, kPlace, 240, 180, 720, 452, 4), 20000u)
        << "the web view while waiting";
    EXPECT_GT(e2e::PixelsNear(failed, kPlace, 240, 180, 720, 452, 4), 50000u)
        << "the place after the time-out";
    EXPECT_GT(e2e::PixelsNear(failed, e2e::kNight, 240, 290, 720, 340, 40), 300u) << "the failure's text";
    // The picture's failure is said inside the picture's white box (366..594, 202..428 on screen).
    const e2e::Png picture = e2e::ReadPng(hall.Shot("picture"));
    ASSERT_TRUE(picture.ok) << err;
    EXPECT_GT(e2e::PixelsNear(picture, e2e::kNight, 370, 295, 590, 340, 40), 200u)
        << "the picture's failure text";
    EXPECT_EQ(e2e::PixelsNear(picture, e2e::kNight, 366, 202, 594, 290, 40), 0u) << "text above the middle";
}

// The week of the demo account (day 4 today): day 4's hearts show the coral heart token, not a
// picture reading "WING", and day 7's lucky charm (item 3006) its green gem, not the coins' picture.
TEST(HallPagesE2ETest, TheWeekShowsEachGiftWithItsOwnPicture) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetNotices({});
    HallRun hall;
    RunHall(hall, peer, {{330, "shot week"}}, 340);
    ASSERT_EQ(hall.run.status, 0) << hall.run.err;
    const e2e::Png week = e2e::ReadPng(hall.Shot("week"));
    ASSERT_TRUE(week.ok) << hall.run.err;
    // The icon (72 x 72) of a day panel at (39, 40) in it; the panels of days 1-4 at (150 + 168 (n -
    // 1), 140), of days 5-7 at (237 + 168 (n - 5), 328).
    const auto icon = [](int day) {
        const uint32_t left = day <= 4 ? 150 + 168 * (day - 1) : 237 + 168 * (day - 5);
        const uint32_t top = day <= 4 ? 140 : 328;
        return std::pair<uint32_t, uint32_t>{left + 39, top + 40};
    };
    constexpr e2e::Rgb kGreen{0x9B, 0xC5, 0x3D};
    constexpr e2e::Rgb kSky{0x5B, 0xC0, 0xEB};
    const auto [x4, y4] = icon(4);
    EXPECT_GT(e2e::PixelsNear(week, e2e::kCoral, x4, y4, x4 + 72, y4 + 72, 16), 1000u) << "day 4's hearts";
    EXPECT_LT(e2e::PixelsNear(week, kSky, x4, y4, x4 + 72, y4 + 72, 16), 50u) << "no WING plate";
    const auto [x7, y7] = icon(7);
    EXPECT_GT(e2e::PixelsNear(week, kGreen, x7, y7, x7 + 72, y7 + 72, 24), 500u) << "day 7's lucky charm";
    EXPECT_LT(e2e::PixelsNear(week, e2e::kSun, x7, y7, x7 + 72, y7 + 72, 24), 50u) << "no coin";
}

std::string ContentFile(const std::string& relative) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `halvorn --version`, the bundle's CFBundleVersion and the login page (which shows the configured
// version, and the shipped configuration names none) agree.
TEST(HallPagesE2ETest, TheGameHasOneVersionTheBundles) {
    testsupport::TempDir dir;
    const e2e::RunResult version = e2e::RunHalvorn(dir, {"--version"});
    ASSERT_EQ(version.status, 0) << version.err;
    ASSERT_EQ(version.out.rfind("halvorn ", 0), 0u) << version.out;
    std::string number = version.out.substr(8);
    number.erase(number.find_last_not_of("\r\n") + 1);

    const std::string plist = ContentFile("Info.plist");
    const std::string key = "<key>CFBundleVersion</key>";
    const size_t at = plist.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t open = plist.find("<string>", at) + 8;
    EXPECT_EQ(plist.substr(open, plist.find("</string>", open) - open), number);

    const std::string config = ContentFile("Config/GameCore_Config.xml");
    ASSERT_FALSE(config.empty());
    EXPECT_EQ(config.find("<Info Code="), std::string::npos) << "a second version in the configuration";
}

} // namespace

} // namespace HallPagesE2ETestCases
