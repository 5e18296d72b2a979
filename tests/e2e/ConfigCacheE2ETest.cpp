// Whole-program test of the server configuration cache: a first start against the game-server
// peer fetches the six cached sets whole and keeps them, with the MD5 of each, in the caches
// folder; a second start with the same home names those MD5s in its requests, and the peer's
// *unchanged* answers leave the game with the sets read back from its files.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ConfigCacheE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerConfig;
using testpeers::GameServerPeerFrame;

// The configuration requests of one start: the md5 each kind carried on its first page.
std::map<uint32_t, std::string> RequestedMd5s(const GameServerPeer& peer, std::vector<uint32_t>& kinds) {
    std::map<uint32_t, std::string> md5ByKind;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
        if (frame.head.cmdId != GameServerPeerConfig::kRequestCmd) {
            continue;
        }
        // kind, start, page size (u32 each), then the md5: a u32 length counting its closing 0.
        const testpeers::Bytes& b = frame.body;
        if (b.size() < 17) {
            ADD_FAILURE() << "short configuration request";
            continue;
        }
        auto u32 = [&b](size_t at) {
            return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
                   static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]);
        };
        const uint32_t kind = u32(0);
        const uint32_t length = u32(12);
        EXPECT_EQ(b.size(), 16u + length);
        if (u32(4) == 0 && length >= 1 && b.size() == 16u + length) {
            kinds.push_back(kind);
            md5ByKind[kind] = std::string(b.begin() + 16, b.begin() + 16 + (length - 1));
        }
    }
    return md5ByKind;
}

// The last frame the runs hold at until the peer has caught up: the chain has ended by then.
constexpr int kConfigCacheLastHold = 40;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

TEST(ConfigCacheE2ETest, TheSecondStartNamesTheStoredSetsAndIsAnsweredUnchanged) {
    testsupport::TempDir dir;
    const std::vector<uint32_t> cached = {1, 2, 3, 4, 8, 9};
    const std::vector<uint32_t> loginOrder = {2, 6, 4, 7, 8, 9, 3, 0, 1, 5};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.UseDemoConfig();
        ASSERT_TRUE(peer.StartThread());
        // The login and the configuration's pages are a chain of answers that come in real time: the
        // run holds every other frame until the peer has answered all it was sent, so that the chain
        // ends within the run's frames however slow the peer's thread.
        e2e::Started started;
        const std::vector<e2e::HoldRelease> holds = e2e::CaughtUpHolds(
            dir, "start" + std::to_string(start), started, peer.Port(), [&peer] { peer.Commands(); }, 2,
            kConfigCacheLastHold, 2);
        started = e2e::StartHalvorn(
            dir, e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()),
                            "--server-login", "tester", "--frames", "120", "--fixed-step", "16", "--script",
                            dir.Write("holds.txt", e2e::WithHolds("", holds))}));
        const e2e::RunResult run = e2e::WaitHalvornReleasing(started, holds);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint32_t> kinds;
        const std::map<uint32_t, std::string> md5s = RequestedMd5s(peer, kinds);
        ASSERT_EQ(kinds, loginOrder) << run.err;
        for (uint32_t kind : cached) {
            EXPECT_EQ(md5s.at(kind), start == 0 ? "" : GameServerPeerConfig::DemoMd5(kind))
                << "kind " << kind;
        }
        for (uint32_t kind : {0u, 5u, 6u, 7u}) {
            EXPECT_EQ(md5s.at(kind), "") << "kind " << kind;
        }
        if (start == 0) {
            const std::string folder = dir.Path() + "/home/Library/Caches/NetConfig/";
            for (const char* name :
                 {"PlayerUpgradeInfo.bin", "MountsUpgradeInfo.bin", "PetInfo.bin", "ShopLocalInfo.bin",
                  "PlayerUpgradeParams.bin", "MountsUpgradeParams.bin", "MDCodeList_6.list"}) {
                EXPECT_TRUE(Exists(folder + name)) << name << "\n" << run.err;
            }
            EXPECT_NE(run.err.find(" shop items arrived"), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find("Configuration: the shop items are unchanged"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(" shop items arrived"), std::string::npos) << run.err;
        }
    }
}

} // namespace

} // namespace ConfigCacheE2ETestCases
