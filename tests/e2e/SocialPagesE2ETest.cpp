// Whole-program tests of the social pages against the game-server peer's demo account: a friend's
// card opened from the hall's ranking with its achievements and avatar zoom, and the nearby ranking
// with its gender filter, notes panel and the removal of the position.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace SocialPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;

struct SocialRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    testsupport::TempDir dir;
    std::string Shot(const std::string& name) const { return dir.Path() + "/" + name + ".png"; }
};

// Runs the game logged in to peer on a home past the tutorial and the hall's guides, playing lines
// (frame, action; "shot NAME" takes the screenshot NAME) for frames frames. The run holds until the
// login's and the hall's requests are answered, and at each of holds.
void RunSocial(SocialRun& social, GameServerPeer& peer, const std::vector<std::pair<int, std::string>>& lines,
               int frames, std::vector<e2e::HoldRelease> holds = {}) {
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return;
    }
    e2e::WriteTutorialDone(social.dir, {false, true});
    std::string script;
    for (const auto& [frame, action] : lines) {
        const std::string line =
            action.rfind("shot ", 0) == 0 ? "screenshot " + social.Shot(action.substr(5)) : action;
        script += std::to_string(frame) + " " + line + "\n";
    }
    const std::string trace = social.dir.Path() + "/events.txt";
    const std::vector<e2e::HoldRelease> hallHolds = e2e::HallHolds(social.dir, peer);
    holds.insert(holds.begin(), hallHolds.begin(), hallHolds.end());
    social.run = e2e::RunReleasing(
        social.dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, trace,
                                     social.dir.Write("script.txt", e2e::WithHolds(script, holds)))),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=31.2304,121.4737"}, holds);
    peer.Stop();
    social.trace = e2e::ParseTrace(social.dir.Read("events.txt"));
}

// The bodies of the frames of cmd the peer read, in order, as hex.
std::vector<std::string> SocialBodies(const GameServerPeer& peer, uint32_t cmd) {
    std::vector<std::string> bodies;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == cmd) {
            bodies.push_back(GameServerPeerCodec::Hex(frame.body));
        }
    }
    return bodies;
}

// The nearby entry pressed at frame 410 and locating allowed at 450 ask for the nearby ranking (304)
// at once; what the later lines see is its answer.
constexpr uint32_t kNearbyCmd = 304;
constexpr int kNearbyInFrame = 470;

void UseQuietSocialAccount(GameServerPeer& peer) {
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
}

// A friend's row of the hall's classic list opens the friend's card, which asks for the friend's
// pets; the achievements panel and the avatar zoom come and go over it. The friends' pictures lie
// on the HTTP peer: the hall and the card ask for the small ones, the zoom for the large one.
TEST(SocialPagesE2ETest, AFriendsCardFromTheHallRanking) {
    testpeers::HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    pictures.SetPicture("friend02", testpeers::HttpTestPeer::Picture::Png, 32);
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    peer.SetFriendPictures(pictures.Url("/picture"));
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 760 260"},
               {470, "shot card"},
               {480, "click Achive_Button"},
               {520, "shot achievements"},
               {530, "click ExitAchievementBtn"},
               {540, "click RemPic_Avatar"},
               {600, "shot zoom"},
               {610, "click pan_HeadPreview"},
               {660, "click CancelBtn"},
               {700, "shot hall"}},
              710,
              {e2e::AnsweredHold(social.dir, 430, peer, 145),
               {580, social.dir.Path() + "/zoomed",
                [&pictures] { return pictures.Answered("/picture/friend02/140") >= 1; }}});
    pictures.Stop();
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    EXPECT_EQ(SocialBodies(peer, 145).size(), 1u) << "the friend's pets are asked for once";
    // The link's kind picks the small size, 40 or 100.
    EXPECT_GE(pictures.Requests("/picture/friend02/40") + pictures.Requests("/picture/friend02/100"), 1u);
    EXPECT_EQ(pictures.Requests("/picture/friend02/140"), 1u);
    EXPECT_EQ(pictures.Requests("/picture/friend03/140"), 0u);
    for (const char* shot : {"card", "achievements", "zoom", "hall"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

// The hall's nearby entry locates the player and opens the nearby ranking, which asks for every
// gender; picking girls asks again for them only, picking them again asks nothing, and clearing
// the position is confirmed and leads back to the hall.
TEST(SocialPagesE2ETest, TheNearbyRankingFromTheHall) {
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 502 584"},     // the hall's nearby entry
               {450, "click Btn_Confirm"}, // allow locating
               {520, "shot nearby"},
               {530, "click 340 164"}, // the advanced tab
               {550, "shot advanced"},
               {560, "click Btn_Option"},
               {600, "shot options"},
               {610, "click TG_Female"},
               {650, "click Btn_Option"},
               {690, "click TG_Female"},
               {730, "click Btn_Option"},
               {770, "click Btn_OMsg"},
               {800, "shot notes"},
               {810, "click Btn_Msg_Back"},
               {820, "click Btn_Option"},
               {860, "click Btn_OClearPos"},
               {900, "shot cleared"},
               {910, "click 480 446"}, // confirm the message
               {960, "shot hall"}},
              970,
              {e2e::AnsweredHold(social.dir, kNearbyInFrame, peer, kNearbyCmd),
               e2e::AnsweredHold(social.dir, 630, peer, kNearbyCmd, 2),
               e2e::AnsweredHold(social.dir, 880, peer, testpeers::GameServerPeerSocial::kClearPositionCmd)});
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    EXPECT_EQ(SocialBodies(peer, 304), (std::vector<std::string>{"0000000000000000", "0000000000000002"}));
    EXPECT_EQ(SocialBodies(peer, 308).size(), 1u);
    const std::vector<std::string> boxes = e2e::DialogMessages(social.run.err);
    EXPECT_NE(
        std::find_if(boxes.begin(), boxes.end(),
                     [](const std::string& box) { return box.find("Your position has been removed") == 0; }),
        boxes.end());
    for (const char* shot : {"nearby", "advanced", "options", "notes", "cleared", "hall"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

// Nearby players pushed after the ranking request fill both tabs; a row opens that player's card
// with the notes offer, whose notes panel opens over the card.
TEST(SocialPagesE2ETest, ANearbyPlayersCardFromTheNearbyRanking) {
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    peer.PushAfter(304, 1, 313,
                   GameServerPeerCodec::NearbyRankNotifyBody(
                       testpeers::GameServerPeerSocial::DemoNeighbours(6), GameServerPeerCodec::kVersion));
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 502 584"},
               {450, "click Btn_Confirm"},
               {520, "shot nearby-rows"},
               {530, "click 340 164"},
               {560, "shot nearby-advanced-rows"},
               {570, "click 200 164"},
               {590, "click 560 230"},
               {640, "shot nearby-card"},
               {650, "click btn_throwMessage"},
               {690, "shot nearby-card-notes"}},
              700, {e2e::AnsweredHold(social.dir, kNearbyInFrame, peer, kNearbyCmd)});
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    EXPECT_EQ(SocialBodies(peer, 145).size(), 1u) << "the card asks for the player's pets";
    for (const char* shot : {"nearby-rows", "nearby-advanced-rows", "nearby-card", "nearby-card-notes"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

// The counts of the "LBS Item Count = N" lines in the log, in order.
std::vector<int> NearbyCountsLogged(const std::string& log) {
    std::vector<int> counts;
    const std::string mark = "LBS Item Count = ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        counts.push_back(std::atoi(log.c_str() + at + mark.size()));
    }
    return counts;
}

// Six nearby players pushed with the first ranking request; two leave (315) while girls are
// shown, so going back to every gender lists four; a reload (317) pushed when a card is opened
// empties the list under the card, which shows the few-players hint once the card is closed.
TEST(SocialPagesE2ETest, NearbyPlayersLeaveAndTheListReloads) {
    using testpeers::GameServerPeerSocial;
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    peer.PushAfter(304, 1, GameServerPeerSocial::kNearbyPlayersNotify,
                   GameServerPeerCodec::NearbyRankNotifyBody(GameServerPeerSocial::DemoNeighbours(6),
                                                             GameServerPeerCodec::kVersion));
    peer.PushAfter(304, 2, GameServerPeerSocial::kNearbyGoneNotify,
                   GameServerPeerSocial::NearbyGoneBody({"near02", "near05", "nobody"}));
    peer.PushAfter(145, 1, GameServerPeerSocial::kNearbyReloadNotify,
                   GameServerPeerSocial::NearbyReloadBody(0));
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 502 584"},
               {450, "click Btn_Confirm"},
               {520, "shot nearby-six"},
               {530, "click Btn_Option"},
               {570, "click TG_Female"},
               {610, "click Btn_Option"},
               {650, "click TG_All"},
               {700, "shot nearby-four"},
               {710, "click 560 230"},
               {760, "click CancelBtn"},
               {800, "shot nearby-reloaded"}},
              810,
              // Each filter's ranking, the last one (TG_All) too, in before the list is looked at; the
              // card's pets, which the reload follows, in before the card is closed.
              {e2e::AnsweredHold(social.dir, kNearbyInFrame, peer, kNearbyCmd),
               e2e::AnsweredHold(social.dir, 590, peer, kNearbyCmd, 2),
               e2e::AnsweredHold(social.dir, 670, peer, kNearbyCmd, 3),
               e2e::AnsweredHold(social.dir, 730, peer, 145)});
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    EXPECT_EQ(SocialBodies(peer, 304),
              (std::vector<std::string>{"0000000000000000", "0000000000000002", "0000000000000000"}));
    EXPECT_EQ(SocialBodies(peer, 145).size(), 1u);
    // The counts the lists were drawn with: six, none of them girls, four of every gender, none.
    std::vector<int> counts = NearbyCountsLogged(social.run.err);
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    ASSERT_FALSE(counts.empty()) << social.run.err;
    counts.erase(counts.begin(), std::find(counts.begin(), counts.end(), 6));
    EXPECT_EQ(counts, (std::vector<int>{6, 0, 4, 0}));
    for (const char* shot : {"nearby-six", "nearby-four", "nearby-reloaded"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

// Nearby players with pictures on the HTTP peer: the ranking fetches their small pictures, the
// first one's card zooms its avatar and fetches the large one ("/140"), then a note typed on the
// card goes to the server, which takes it, and the card shows it as the player's own.
TEST(SocialPagesE2ETest, ANoteToANearbyPlayerWithTheZoomedPicture) {
    using testpeers::GameServerPeerSocial;
    testpeers::HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    for (const char* uin : {"near01", "near02", "near03"}) {
        pictures.SetPicture(uin, testpeers::HttpTestPeer::Picture::Png, 32);
    }
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    peer.PushAfter(304, 1, GameServerPeerSocial::kNearbyPlayersNotify,
                   GameServerPeerCodec::NearbyRankNotifyBody(
                       GameServerPeerSocial::DemoNeighbours(3, pictures.Url("/picture")),
                       GameServerPeerCodec::kVersion));
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 502 584"},
               {450, "click Btn_Confirm"},
               {540, "shot note-nearby"},
               {550, "click 560 230"},
               {600, "click RemPic_Avatar"},
               {680, "shot note-zoom"},
               {690, "click pan_HeadPreview"},
               {740, "click btn_throwMessage"},
               {780, "click edi_Input"},
               {790, "text See you on the track"},
               {800, "key Return"},
               {810, "shot note-typed"},
               {820, "click btn_Send"},
               {880, "shot note-sent"}},
              890,
              {e2e::AnsweredHold(social.dir, kNearbyInFrame, peer, kNearbyCmd),
               e2e::AnsweredHold(social.dir, 840, peer, testpeers::GameServerPeerSocial::kSendNoteCmd)});
    pictures.Stop();
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    // The rows ask for the small size (the link's kind picks 40 or 100); only the zoom asks for
    // the large one.
    for (const std::string uin : {"near01", "near02", "near03"}) {
        const std::string base = "/picture/" + uin;
        EXPECT_GE(pictures.Requests(base + "/40") + pictures.Requests(base + "/100"), 1u) << uin;
        EXPECT_EQ(pictures.Requests(base + "/140"), uin == "near01" ? 1u : 0u) << uin;
    }
    const std::vector<testpeers::PeerSentNote> notes = peer.SentNotes();
    ASSERT_EQ(notes.size(), 1u) << social.run.err;
    EXPECT_EQ(notes[0].receiver, "near01");
    EXPECT_NE(notes[0].message.find("See you on the track"), std::string::npos) << notes[0].message;
    EXPECT_EQ(notes[0].senderName, "Demo Runner");
    for (const char* shot : {"note-nearby", "note-zoom", "note-typed", "note-sent"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

// Three notes from nearby players: the notes panel lists them, marks the two unread ones read at
// the server, and deleting them all sends their ids in one request and leaves the panel empty.
TEST(SocialPagesE2ETest, TheNotesPanelReadsAndDeletesNotes) {
    GameServerPeer peer;
    UseQuietSocialAccount(peer);
    peer.SetMails(4, 3);
    SocialRun social;
    RunSocial(social, peer,
              {{410, "click 502 584"},
               {450, "click Btn_Confirm"},
               {520, "click Btn_Option"},
               {560, "click Btn_OMsg"},
               {600, "shot notes-list"},
               {610, "click Btn_Msg_Empty"},
               {660, "shot notes-deleted"}},
              670,
              {e2e::AnsweredHold(social.dir, kNearbyInFrame, peer, kNearbyCmd),
               e2e::AnsweredHold(social.dir, 630, peer, testpeers::GameServerPeerSocial::kDeleteMailsCmd)});
    ASSERT_EQ(social.run.status, 0) << social.run.err;
    EXPECT_EQ(SocialBodies(peer, 208),
              (std::vector<std::string>{"000000040000000100000001", "000000040000000300000001"}));
    EXPECT_EQ(SocialBodies(peer, 202), (std::vector<std::string>{"00000003"
                                                                 "0000000400000001"
                                                                 "0000000400000002"
                                                                 "0000000400000003"}));
    for (const char* shot : {"notes-list", "notes-deleted"}) {
        EXPECT_FALSE(e2e::AllBlack(e2e::ReadPng(social.Shot(shot)))) << shot;
    }
}

} // namespace

} // namespace SocialPagesE2ETestCases
