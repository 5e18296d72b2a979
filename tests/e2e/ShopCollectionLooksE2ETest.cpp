// Whole-program walk through the shop and collection pages against the game-server peer's demo
// account with owned roles and mounts, two pets and the points mall's offers, in English and in
// Chinese: the preparation page, the role list (whose owned runner's arrow opens the level-up
// dialog, not the points mall), the level-up dialog, the mount list, the pet list and its hand
// book, the points mall's offers and the hatch pop-up of the mall's pet. Each page is shot.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCollection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ShopCollectionLooksE2ETestCases {

namespace {

using testpeers::GameServerPeer;

size_t CountBetween(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                    const std::string& receiver, int from, int to) {
    return std::count_if(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
        return line.event == event && line.receiver == receiver && line.frame >= from && line.frame < to;
    });
}

// The walk's steps: (frame, action); "shot NAME" takes the screenshot NAME.
const std::vector<std::pair<int, std::string>> kWalk = {
    {400, "click ClassicButton"},
    {430, "click GamePlayButton"},
    {490, "shot prepare"},
    {500, "click RoleButton"},
    {560, "shot roles"},
    {570, "click PurchaseButton"},
    {630, "shot levelup"},
    {640, "click Btn_Closed"},
    {690, "click Btn_Hide"},
    {750, "click MountButton"},
    {810, "shot mounts"},
    {820, "click Btn_Hide"},
    {880, "click PetButton"},
    {940, "shot pets"},
    {950, "click Atlas_Button"},
    {990, "shot handbook"},
    // The hand book's Close and the list's Done lie on the same spot of their boards.
    {1000, "click 131 114"},
    {1010, "click 131 114"},
    {1070, "click ReturnButton"},
    {1140, "click PVP_Button"},
    {1210, "click Btn_Back"},
    {1270, "click Btn_Shop"},
    {1340, "shot mall"},
    {1350, "click Skill_Button"},
    {1420, "shot hatch"},
};
constexpr int kFrames = 1440;
constexpr int kArrowFrame = 570;
constexpr int kShopFrame = 1270;

// The walk in the language of the configuration's column.
void Walk(const char* language) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetMatchHistory({});
    peer.UseDemoPointMall(2000);
    const auto now = static_cast<uint32_t>(peer.ServerTime());
    // The runner at level 3 and the glider owned, the jumper on trial; the first mount owned.
    testpeers::GameServerPeerCollection::Use(peer, {{1, 1, 3, 0}, {2, 1, 1, 0}, {3, 1, 1, now + 3 * 86400}},
                                             {{1, 1, 1, 0}});
    testpeers::GameServerPeerCollection::UsePets(peer,
                                                 {{102, 25, 0, 0, 0}, {103, 24, 0, 0, now - 2 * 86400}});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig",
              e2e::ShippedConfigWith("GlobalLang", language));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    const auto shot = [&dir](const std::string& name) { return dir.Path() + "/" + name + ".png"; };
    std::string script;
    std::vector<std::string> shots;
    for (const auto& [frame, action] : kWalk) {
        std::string line = action;
        if (action.rfind("shot ", 0) == 0) {
            shots.push_back(action.substr(5));
            line = "screenshot " + shot(shots.back());
        }
        script += std::to_string(frame) + " " + line + "\n";
    }
    const std::string tracePath = dir.Path() + "/events.txt";
    // The hall takes the walk's presses once the login's and the hall's requests are answered.
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), kFrames, tracePath,
                                     dir.Write("script.txt", e2e::WithHolds(script, holds)))), {"HALVORN_AUTO_RUN=0", "TZ=UTC"},
        holds);
    peer.Stop();
    if (run.status != 0) {
        ADD_FAILURE() << run.err;
        return;
    }
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    EXPECT_EQ(CountBetween(trace, "10/40", "MainUpgrade", kArrowFrame, kArrowFrame + 60), 1u) << run.err;
    EXPECT_EQ(CountBetween(trace, "10/40", "PointMallUI", kArrowFrame, kArrowFrame + 60), 0u) << run.err;
    EXPECT_EQ(CountBetween(trace, "10/40", "PointMallUI", kShopFrame, kFrames), 1u) << run.err;
    for (const std::string& name : shots) {
        EXPECT_TRUE(e2e::ReadPng(shot(name)).ok) << name;
    }
}

TEST(ShopCollectionLooksE2ETest, TheEnglishPagesAndTheRunnersArrowOpensTheLevelUpDialog) {
    Walk("0");
}

TEST(ShopCollectionLooksE2ETest, TheChinesePagesAndTheRunnersArrowOpensTheLevelUpDialog) {
    Walk("1");
}

} // namespace

} // namespace ShopCollectionLooksE2ETestCases
