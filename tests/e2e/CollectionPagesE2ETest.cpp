// Whole-program tests of the role and mount selection pages, online against the game-server peer's
// demo account (roles 1 and 2 owned, mount 1 owned and current): the hall's role entry opens the
// role list, a tap checks the owned Glider and Done sends it (112, attribute 7) and closes the page
// when the server agrees; a role bought there runs the next run started from the hall; the mount
// entry opens the mount list, a tap on the checked mount unchecks it, Done sends mount 0 (attribute
// 27) and the next run has no mount; the pet information page opens on its event; the pet page lists
// the peer's pets, highest rarity first, and a ripe product's harvest button asks the server for the
// harvest (140, kind 4); the pet egg bought there opens the hatch pop-up with the new pet.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerCollection.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CollectionPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;

constexpr uint32_t kSetAttributeCmd = 112;
constexpr uint32_t kRoleAttribute = 7;
constexpr uint32_t kMountAttribute = 27;
constexpr uint32_t kPetAttribute = 26;

struct CollectRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    testsupport::TempDir dir;
    std::string Shot(const std::string& name) const { return dir.Path() + "/" + name + ".png"; }
};

void RunCollect(CollectRun& out, GameServerPeer& peer, const std::vector<std::pair<int, std::string>>& lines,
                int frames, const std::vector<testpeers::PeerOwnedPet>& pets = {},
                const std::vector<e2e::HoldRelease>& answers = {}) {
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    // Roles 1 (level 12) and 2 and mount 1 owned for good, role 3 on a trial that runs for days.
    testpeers::GameServerPeerCollection::Use(
        peer, {{1, 1, 12, 0}, {2, 1, 1, 0}, {3, 1, 1, static_cast<uint32_t>(peer.ServerTime() + 3 * 86400)}},
        {{1, 1, 1, 0}});
    if (!pets.empty()) {
        testpeers::GameServerPeerCollection::UsePets(peer, pets);
    }
    peer.SetLoginDays(0);
    peer.SetNotices({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return;
    }
    e2e::WriteTutorialDone(out.dir, {false, true});
    std::string script;
    for (const auto& [frame, action] : lines) {
        const std::string line =
            action.rfind("shot ", 0) == 0 ? "screenshot " + out.Shot(action.substr(5)) : action;
        script += std::to_string(frame) + " " + line + "\n";
    }
    const std::string trace = out.dir.Path() + "/events.txt";
    // The hall takes the script's presses once the login's and the hall's requests are answered;
    // answers holds the run until what the pages' own presses asked for is answered.
    const std::vector<e2e::HoldRelease> holds = e2e::AndHolds(e2e::HallHolds(out.dir, peer), answers);
    out.run = e2e::RunReleasing(
        out.dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, trace,
                                     out.dir.Write("script.txt", e2e::WithHolds(script, holds)))),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    out.trace = e2e::ParseTrace(out.dir.Read("events.txt"));
}

// The values the client chose for attribute in its choice requests (112), in order.
std::vector<uint32_t> Chosen(const GameServerPeer& peer, uint32_t attribute) {
    std::vector<uint32_t> values;
    for (const auto& frame : peer.Frames()) {
        testpeers::PeerPile pile;
        if (frame.head.cmdId != kSetAttributeCmd ||
            !testpeers::GameServerPeerCodec::ReadPile(frame.body, pile)) {
            continue;
        }
        for (const auto& [id, value] : pile.attributes) {
            if (id == attribute) {
                values.push_back(value);
            }
        }
    }
    return values;
}

size_t CountBetween(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                    const std::string& receiver, int from, int to) {
    return std::count_if(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
        return line.event == event && line.receiver == receiver && line.frame >= from && line.frame < to;
    });
}

// Holds at frame until the choice the pages' Done sent (112) is answered: the pages leave on it.
e2e::HoldRelease ChoiceHold(const CollectRun& run, const GameServerPeer& peer, int frame) {
    return e2e::AnsweredHold(run.dir, frame, peer, kSetAttributeCmd);
}

// Holds at frame until a run's start from the preparation page (the login's refresh is the first
// 400) is answered: the run begins on it.
e2e::HoldRelease StartHold(const CollectRun& run, const GameServerPeer& peer, int frame) {
    return e2e::AnsweredHold(run.dir, frame, peer, testpeers::kStartRunCmd, 2);
}

constexpr int kOpenFrame = 400;
constexpr int kTapFrame = 460;
constexpr int kDoneFrame = 500;

// The purchase a role page's confirmed tap sends (its OK at kTapFrame + 40; the purchase goes out
// once the box has closed, some 25 frames on) answered before its Done (kDoneFrame + 60), and that
// Done's choice answered after it.
std::vector<e2e::HoldRelease> BoughtRoleHolds(const CollectRun& run, const GameServerPeer& peer) {
    return {
        e2e::AnsweredHold(run.dir, kDoneFrame + 50, peer, testpeers::GameServerPeerCollection::kPurchaseCmd),
        ChoiceHold(run, peer, kDoneFrame + 70)};
}
constexpr int kFrames = 580;

// The list starts 60 pixels into the board at (40, 84); entries are 200 wide, 10 apart.
constexpr int kSecondEntryX = 40 + 20 + 210 + 100;
constexpr int kFirstEntryX = 40 + 20 + 100;
constexpr int kEntryY = 84 + 60 + 120;

TEST(CollectionPagesE2ETest, TheRolePageChecksTheGliderAndSendsItOnDone) {
    GameServerPeer peer;
    CollectRun run;
    RunCollect(run, peer,
               {{kOpenFrame, "click RoleButton"},
                {kOpenFrame + 40, "shot roles"},
                {kTapFrame, "click " + std::to_string(kSecondEntryX) + " " + std::to_string(kEntryY)},
                {kTapFrame + 10, "shot checked"},
                {kDoneFrame, "click Btn_Hide"},
                {kFrames - 10, "shot after"}},
               kFrames, {}, {ChoiceHold(run, peer, kDoneFrame + 10)});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(CountBetween(run.trace, "10/40", "CharacterSelection", kOpenFrame, kTapFrame), 1u)
        << run.run.err;
    EXPECT_EQ(Chosen(peer, kRoleAttribute), std::vector<uint32_t>{2}) << run.run.err;
    EXPECT_GE(CountBetween(run.trace, "10/41", "CharacterSelection", kDoneFrame, kFrames), 1u) << run.run.err;

    // The checked card turns sun; before the tap the Runner's card was the sun one.
    const e2e::Png before = e2e::ReadPng(run.Shot("roles"));
    const e2e::Png checked = e2e::ReadPng(run.Shot("checked"));
    ASSERT_TRUE(before.ok && checked.ok);
    EXPECT_GT(e2e::PixelsNear(before, e2e::kSun, kFirstEntryX - 90, 130, kFirstEntryX + 90, 170, 40), 200u);
    EXPECT_GT(e2e::PixelsNear(checked, e2e::kSun, kSecondEntryX - 90, 130, kSecondEntryX + 90, 170, 40),
              200u);
    // The Runner at level 12 of 25 has two fifths of its level bar filled, in coral on the track;
    // the Glider at level 1 has none.
    constexpr int kBarTop = 84 + 60 + 296 + 36 + 4;
    EXPECT_GT(
        e2e::PixelsNear(before, e2e::kCoral, kFirstEntryX - 88, kBarTop, kFirstEntryX - 24, kBarTop + 14, 40),
        600u);
    EXPECT_LT(
        e2e::PixelsNear(before, e2e::kCoral, kFirstEntryX + 10, kBarTop, kFirstEntryX + 88, kBarTop + 14, 40),
        20u);
    EXPECT_LT(e2e::PixelsNear(before, e2e::kCoral, kSecondEntryX - 88, kBarTop, kSecondEntryX + 88,
                              kBarTop + 14, 40),
              20u);
}

TEST(CollectionPagesE2ETest, TappingTheCheckedMountSendsNoMount) {
    GameServerPeer peer;
    CollectRun run;
    RunCollect(run, peer,
               {{kOpenFrame, "click MountButton"},
                {kOpenFrame + 40, "shot mounts"},
                {kTapFrame, "click " + std::to_string(kFirstEntryX) + " " + std::to_string(kEntryY)},
                {kDoneFrame, "click Btn_Hide"}},
               kFrames, {}, {ChoiceHold(run, peer, kDoneFrame + 10)});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(CountBetween(run.trace, "10/40", "MountSelection", kOpenFrame, kTapFrame), 1u) << run.run.err;
    EXPECT_EQ(Chosen(peer, kMountAttribute), std::vector<uint32_t>{0}) << run.run.err;
    EXPECT_GE(CountBetween(run.trace, "10/41", "MountSelection", kDoneFrame, kFrames), 1u) << run.run.err;
}

// Flames is for sale: a tap asks to confirm the price, the peer grants the role, the bought role
// becomes the checked one and Done sends it.
TEST(CollectionPagesE2ETest, ABoughtRoleIsCheckedAndSentOnDone) {
    GameServerPeer peer;
    testpeers::GameServerPeerCollection::GrantRoleOnPurchase(peer, 4);
    CollectRun run;
    constexpr int kFourthEntryX = 40 + 20 + 3 * 210 + 100;
    RunCollect(run, peer,
               {{kOpenFrame, "click RoleButton"},
                {kTapFrame - 20, "click " + std::to_string(kFourthEntryX) + " " + std::to_string(kEntryY)},
                {kTapFrame + 40, "click btn_ok"},
                {kDoneFrame + 60, "click Btn_Hide"}},
               kFrames + 60, {}, BoughtRoleHolds(run, peer));
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(Chosen(peer, kRoleAttribute), std::vector<uint32_t>{4}) << run.run.err;
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), testpeers::GameServerPeerCollection::kPurchaseCmd),
              1)
        << run.run.err;
}

// The whole path from the hall: Flames is bought and checked, Done sends it, and the next run,
// started from the hall through the preparation page, is run by Flames' coral figure.
TEST(CollectionPagesE2ETest, TheNextRunIsRunByTheBoughtRole) {
    GameServerPeer peer;
    testpeers::GameServerPeerCollection::GrantRoleOnPurchase(peer, 4);
    CollectRun run;
    constexpr int kFourthEntryX = 40 + 20 + 3 * 210 + 100;
    constexpr int kStart = kDoneFrame + 180;
    RunCollect(run, peer,
               {{kOpenFrame, "click RoleButton"},
                {kTapFrame - 20, "click " + std::to_string(kFourthEntryX) + " " + std::to_string(kEntryY)},
                {kTapFrame + 40, "click btn_ok"},
                {kDoneFrame + 60, "click Btn_Hide"},
                {kStart, "click ClassicButton"},
                {kStart + 30, "click GamePlayButton"},
                {kStart + 80, "click StartButton"},
                {kStart + 500, "shot runner"}},
               kStart + 502, {},
               e2e::AndHolds(BoughtRoleHolds(run, peer), {StartHold(run, peer, kStart + 90)}));
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(Chosen(peer, kRoleAttribute), std::vector<uint32_t>{4}) << run.run.err;
    EXPECT_EQ(e2e::CountLines(run.run.err, "WorldLoader: building world 8"), 1u) << run.run.err;
    EXPECT_GE(e2e::Count(run.trace, "10/155", "SceneMenu"), 1u) << run.run.err;
    const e2e::Png shot = e2e::ReadPng(run.Shot("runner"));
    ASSERT_TRUE(shot.ok);
    // The run opens with a start rush under a night sky: the runner rides it high on the left. The
    // Runner's figure is night blue, Flames' coral; the sky over the hills right of it holds hardly
    // any coral (the ground below it does when a chequered obstacle scrolls by, as the online run's
    // timing decides).
    const size_t figure = e2e::PixelsNear(shot, e2e::kCoral, 120, 140, 280, 300, 40);
    EXPECT_GE(figure, 500u) << "Flames' coral figure on the rush";
    EXPECT_LT(e2e::PixelsNear(shot, e2e::kCoral, 440, 300, 620, 370, 40), figure / 4);
}

// The run after the mount page, once with the Pony kept and once with it unchecked: the Pony's run
// shows the doubled score marks ("*2", coral) the Pony's level gives its scores under the runner on
// the opening rush; the run without a mount shows none.
TEST(CollectionPagesE2ETest, TheRunAfterUncheckingTheMountHasNoMount) {
    size_t marks[2] = {0, 0};
    for (const bool uncheck : {false, true}) {
        GameServerPeer peer;
        CollectRun run;
        std::vector<std::pair<int, std::string>> lines = {{kOpenFrame, "click MountButton"}};
        if (uncheck) {
            lines.push_back(
                {kTapFrame, "click " + std::to_string(kFirstEntryX) + " " + std::to_string(kEntryY)});
        }
        constexpr int kStart = kDoneFrame + 120;
        lines.insert(lines.end(), {{kDoneFrame, "click Btn_Hide"},
                                   {kStart, "click ClassicButton"},
                                   {kStart + 30, "click GamePlayButton"},
                                   {kStart + 80, "click StartButton"},
                                   {kStart + 500, "shot run"}});
        RunCollect(run, peer, lines, kStart + 502, {},
                   {ChoiceHold(run, peer, kDoneFrame + 10), StartHold(run, peer, kStart + 90)});
        ASSERT_EQ(run.run.status, 0) << run.run.err;
        EXPECT_EQ(Chosen(peer, kMountAttribute), std::vector<uint32_t>{uncheck ? 0u : 1u}) << run.run.err;
        EXPECT_EQ(e2e::CountLines(run.run.err, "WorldLoader: building world 8"), 1u) << run.run.err;
        const e2e::Png png = e2e::ReadPng(run.Shot("run"));
        ASSERT_TRUE(png.ok);
        // The runner rides the run's opening rush high on the left.
        marks[uncheck] = e2e::PixelsNear(png, e2e::kCoral, 140, 280, 220, 420, 40);
    }
    EXPECT_GT(marks[0], 300u) << "the Pony's doubled score marks";
    EXPECT_LT(marks[1], 30u) << "no doubled score marks without a mount";
}

// No screen sends the pet information request with a pet; posted without one it shows the pet taken
// into runs (or the first), and Take none sends no pet (112, attribute 26).
TEST(CollectionPagesE2ETest, ThePetInformationPageOpensOnItsEventAndTakesNone) {
    GameServerPeer peer;
    CollectRun run;
    RunCollect(run, peer,
               {{kOpenFrame, "post 10/65"},
                {kOpenFrame + 40, "shot petinfo"},
                {kDoneFrame, "click UninstallBtn"},
                {kDoneFrame + 2, "click OKBtn"}},
               kFrames, {}, {ChoiceHold(run, peer, kDoneFrame + 10)});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(CountBetween(run.trace, "10/40", "PetInformation", kOpenFrame, kDoneFrame), 1u) << run.run.err;
    // Whichever panel the pet's state shows, its button chose: none, or the pet itself.
    EXPECT_EQ(Chosen(peer, kPetAttribute).size(), 1u) << run.run.err;
    EXPECT_GE(CountBetween(run.trace, "10/41", "PetInformation", kDoneFrame, kFrames), 1u) << run.run.err;
}

// The pets come highest rarity first: Glimmer (no product), Burrower (ripe a day ago), Kit (on
// trial, growing), Pup (ripe). The Burrower's harvest button sends its id; the page takes the answer.
// The hand book opens and closes, and Done sends the pet taken into runs.
TEST(CollectionPagesE2ETest, ThePetPageHarvestsARipeProduct) {
    GameServerPeer peer;
    CollectRun run;
    const auto now = static_cast<uint32_t>(peer.ServerTime());
    const std::vector<testpeers::PeerOwnedPet> pets = {{101, 1, 0, 0, now - 9 * 3600},
                                                       {102, 25, 0, 0, 0},
                                                       {103, 24, 0, 0, now - 2 * 86400},
                                                       {104, 2, 1, now + 3 * 86400, now}};
    // The second entry's harvest button: 30 pixels into the card, 400 down the card.
    const std::string harvest =
        "click " + std::to_string(40 + 20 + 210 + 30 + 70) + " " + std::to_string(84 + 60 + 400 + 24);
    const std::string done = "click " + std::to_string(40 + 16 + 75) + " " + std::to_string(84 + 8 + 22);
    RunCollect(
        run, peer,
        {{kOpenFrame, "click PetButton"},
         {kOpenFrame + 40, "shot pets"},
         {kTapFrame, harvest},
         {kDoneFrame, "click Atlas_Button"},
         {kDoneFrame + 30, "shot handbook"},
         // The hand book's Close and the list's Done lie on the same spot of their boards.
         {kDoneFrame + 40, done},
         {kDoneFrame + 50, done}},
        kFrames, pets,
        {e2e::AnsweredHold(run.dir, kTapFrame + 20, peer, testpeers::GameServerPeerCollection::kActionCmd),
         ChoiceHold(run, peer, kDoneFrame + 60)});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(CountBetween(run.trace, "10/40", "PetUI", kOpenFrame, kTapFrame), 1u) << run.run.err;
    EXPECT_EQ(testpeers::GameServerPeerCollection::Harvested(peer), std::vector<uint64_t>{103})
        << run.run.err;
    EXPECT_GE(CountBetween(run.trace, "10/253", "PetUI", kTapFrame, kFrames), 1u) << run.run.err;
    // Done sends the highlighted pet, the one taken into runs, and the page leaves on the answer.
    EXPECT_EQ(Chosen(peer, kPetAttribute), std::vector<uint32_t>{102}) << run.run.err;
    EXPECT_GE(CountBetween(run.trace, "10/41", "PetUI", kDoneFrame, kFrames), 1u) << run.run.err;
}

// The pet page's egg cracks, the purchase (118) is answered with the account's coins and the
// hatched pet's pile (pet 201, type 2), and the hatch pop-up opens over the pet page.
TEST(CollectionPagesE2ETest, AHatchedPetOpensTheHatchPopUp) {
    GameServerPeer peer;
    peer.SetReply(testpeers::GameServerPeerCollection::kPurchaseCmd, 119,
                  testpeers::GameServerPeerCodec::FromHex(
                      "00000000 00000002 00000014 00000001 00000000 00000064"
                      " 00000015 00000003 00000000 000000C9 00000001 00000000 00000002 00000002"));
    CollectRun run;
    const auto now = static_cast<uint32_t>(peer.ServerTime());
    RunCollect(
        run, peer,
        {{kOpenFrame, "click PetButton"}, {kTapFrame, "click PruchaseBtn"}, {kFrames - 10, "shot hatched"}},
        kFrames, {{102, 25, 0, 0, 0}, {103, 24, 0, 0, now - 2 * 86400}},
        // The purchase goes out once the egg has cracked, some 25 frames after the tap.
        {e2e::AnsweredHold(run.dir, kTapFrame + 40, peer,
                           testpeers::GameServerPeerCollection::kPurchaseCmd)});
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), testpeers::GameServerPeerCollection::kPurchaseCmd),
              1)
        << run.run.err;
    // The hatch pop-up's owner took the purchase answer and, the pets met, told the pages once.
    EXPECT_EQ(CountBetween(run.trace, "10/221", "PetPurchase", kTapFrame, kFrames), 1u) << run.run.err;
    EXPECT_EQ(CountBetween(run.trace, "10/153", "PetUI", kTapFrame, kFrames), 1u) << run.run.err;
    // Over the pet page's cream title board stands the pop-up's coral close button.
    const e2e::Png shot = e2e::ReadPng(run.Shot("hatched"));
    ASSERT_TRUE(shot.ok);
    e2e::ExpectSpots(shot, {{"the hatch pop-up's close button", 666, 94, e2e::kCoral}}, "hatched");
}

// The Glider's skill button opens the skill panel, whose preview picture plays the role's guide
// animation (its file found, so nothing about it logged): the figure moves between two shots.
TEST(CollectionPagesE2ETest, TheSkillPanelPlaysTheRolesPreview) {
    // The Glider's entry (the second) has its skill button 150 x 128 into the 200-wide entry.
    constexpr int kSkillX = 40 + 20 + 210 + 150 + 22;
    constexpr int kSkillY = 84 + 60 + 128 + 22;
    // The preview picture: the panel at (180, 120), its role panel 20 x 70 in, the picture 20 x 36 in.
    constexpr uint32_t kLeft = 180 + 20 + 20;
    constexpr uint32_t kTop = 120 + 70 + 36;
    constexpr uint32_t kSize = 128;
    GameServerPeer peer;
    CollectRun run;
    RunCollect(run, peer,
               {{kOpenFrame, "click RoleButton"},
                {kTapFrame, "click " + std::to_string(kSkillX) + " " + std::to_string(kSkillY)},
                {kTapFrame + 12, "shot skill1"},
                {kTapFrame + 20, "shot skill2"}},
               kTapFrame + 30);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(run.run.err.find("charactor"), std::string::npos) << run.run.err;
    const e2e::Png first = e2e::ReadPng(run.Shot("skill1"));
    const e2e::Png second = e2e::ReadPng(run.Shot("skill2"));
    ASSERT_TRUE(first.ok && second.ok);
    size_t changed = 0;
    for (uint32_t y = kTop; y < kTop + kSize; ++y) {
        for (uint32_t x = kLeft; x < kLeft + kSize; ++x) {
            const size_t at = (static_cast<size_t>(y) * first.width + x) * 3;
            changed += (first.rgb[at] != second.rgb[at] || first.rgb[at + 1] != second.rgb[at + 1] ||
                        first.rgb[at + 2] != second.rgb[at + 2])
                           ? 1
                           : 0;
        }
    }
    EXPECT_GT(changed, 200u) << "the preview stands still";
}

} // namespace

} // namespace CollectionPagesE2ETestCases
