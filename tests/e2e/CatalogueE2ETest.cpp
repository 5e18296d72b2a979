// Whole-program test of the demo catalogue through the configuration cache: a first start against
// the game-server peer's demo catalogue keeps the mount levels, pets, shop items and mount
// parameters in the caches folder, holding the peer's own values, and takes the shop activities the
// peer follows the login with; a second start with the same home names the stored digests, is
// answered *unchanged* for every cached set, and reads the sets back from the files it kept.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"
#include "GameServerPeerShop.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace CatalogueE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerConfig;
using testpeers::GameServerPeerFrame;

const char* const kCatalogueFolder = "home/Library/Caches/NetConfig/";
// The last frame the runs hold at until the peer has caught up: the chain has ended by then.
constexpr int kCatalogueLastHold = 60;

// The wire kinds the configuration cache keeps, and the cache kind each is kept as.
const std::map<uint32_t, int> kCatalogueCachedKinds = {{2, 0}, {4, 1}, {3, 2}, {1, 3}, {8, 4}, {9, 5}};

struct CatalogueStart {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    std::map<uint32_t, std::string> md5ByKind; // the md5 each kind's first page carried
};

// name tells the start's hold files from another start's in the same dir.
CatalogueStart StartOnCatalogue(const testsupport::TempDir& dir, const std::string& name) {
    CatalogueStart start;
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the peer did not start";
        return start;
    }
    const std::string trace = dir.Path() + "/events.txt";
    // The login, the configuration's pages and the activities after them are a chain of answers that
    // come in real time: the run holds every other frame until the peer has answered all it was
    // sent, so that the chain ends within the run's frames however slow the peer's thread.
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = e2e::CaughtUpHolds(
        dir, name, started, peer.Port(), [&peer] { peer.Commands(); }, 2, kCatalogueLastHold, 2);
    started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()),
                        "--server-login", "tester", "--frames", "160", "--fixed-step", "16", "--trace-events",
                        trace, "--script", dir.Write("holds.txt", e2e::WithHolds("", holds))}));
    start.run = e2e::WaitHalvornReleasing(started, holds);
    start.trace = e2e::ParseTrace(dir.Read("events.txt"));
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
        testpeers::PeerConfigRequest request;
        if (frame.head.cmdId == GameServerPeerConfig::kRequestCmd &&
            GameServerPeerCodec::ReadConfigRequest(frame.body, request) && request.start == 0) {
            start.md5ByKind[request.kind] = request.md5;
        }
    }
    return start;
}

std::string CatalogueBytes(const std::string& hex) {
    const testpeers::Bytes bytes = GameServerPeerCodec::FromHex(hex);
    return std::string(bytes.begin(), bytes.end());
}

TEST(CatalogueE2ETest, TheCatalogueIsKeptThenAnsweredUnchangedAndReadBack) {
    testsupport::TempDir dir;
    // What each cache file must hold of the peer's catalogue, by file.
    const struct {
        const char* file;
        const char* what;
        std::string bytes;
    } held[] = {
        // The peer names its pets and items by the client's text keys; the cache keeps the keys, so
        // that a later start in another language shows them in that language.
        {"PetInfo.bin", "the skill pets' names", "Pet_Name_24"},
        {"PetInfo.bin", "the skill pets' names", "Pet_Name_25"},
        {"PetInfo.bin", "a produce list", "3003"},
        {"ShopLocalInfo.bin", "a run prop's name", "Shop_Name_3007"},
        {"ShopLocalInfo.bin", "the last mount upgrade", "Shop_Name_425"},
        // Level 10 under its key: key, level, then the magnet addition 2.0 as a little-endian f32.
        {"MountsUpgradeInfo.bin", "level 10's record", CatalogueBytes("0A 0A 00000040")},
        // Mount 8 at level 10: the level, then u16 mount, u16 level, first value 3, second value 4.
        {"MountsUpgradeParams.bin", "mount 8's parameters at level 10",
         CatalogueBytes("0A000000 0800 0A00 03000000 04000000")},
        {"MDCodeList_6.list", "the pets' digest", GameServerPeerConfig::CatalogueMd5(3)},
        {"MDCodeList_6.list", "the shop's digest", GameServerPeerConfig::CatalogueMd5(1)},
    };

    const CatalogueStart first = StartOnCatalogue(dir, "first");
    ASSERT_EQ(first.run.status, 0) << first.run.err;
    for (const auto& [kind, cacheKind] : kCatalogueCachedKinds) {
        EXPECT_EQ(first.md5ByKind.count(kind), 1u) << "kind " << kind << " asked for\n" << first.run.err;
        EXPECT_EQ(first.md5ByKind.count(kind) ? first.md5ByKind.at(kind) : "?", "") << "kind " << kind;
    }
    std::map<std::string, std::string> kept;
    for (const auto& h : held) {
        if (kept.count(h.file) == 0) {
            kept[h.file] = dir.Read(std::string(kCatalogueFolder) + h.file);
        }
        EXPECT_NE(kept[h.file].find(h.bytes), std::string::npos) << h.file << ": " << h.what << "\n"
                                                                 << first.run.err;
    }
    EXPECT_NE(first.run.err.find(" shop items arrived"), std::string::npos) << first.run.err;
    // The shop activities that followed the login reached the menus.
    EXPECT_TRUE(std::any_of(first.trace.begin(), first.trace.end(), [](const e2e::TraceLine& line) {
        return line.event == "9/381";
    })) << first.run.err;

    const CatalogueStart second = StartOnCatalogue(dir, "second");
    ASSERT_EQ(second.run.status, 0) << second.run.err;
    for (const auto& [kind, cacheKind] : kCatalogueCachedKinds) {
        EXPECT_EQ(second.md5ByKind.count(kind) ? second.md5ByKind.at(kind) : "?",
                  GameServerPeerConfig::CatalogueMd5(kind))
            << "kind " << kind;
        EXPECT_NE(second.run.err.find("HandleNoNeedUpdateConfig  configType = " + std::to_string(cacheKind)),
                  std::string::npos)
            << "cache kind " << cacheKind << "\n"
            << second.run.err;
    }
    EXPECT_NE(second.run.err.find("Configuration: the shop items are unchanged"), std::string::npos) << second.run.err;
    EXPECT_EQ(second.run.err.find(" shop items arrived"), std::string::npos)
        << second.run.err;
    EXPECT_EQ(second.run.err.find("is missing or damaged"), std::string::npos) << second.run.err;
    // Read back, not rewritten: every file as the first start left it.
    for (const auto& [file, bytes] : kept) {
        EXPECT_EQ(dir.Read(std::string(kCatalogueFolder) + file) == bytes, true) << file;
    }
}

// The keys of the language table the build ships.
std::set<std::string> ShippedTextKeys() {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/GUI/Language.csv", std::ios::binary);
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        keys.insert(line.substr(0, line.find(',')));
    }
    return keys;
}

// Every text of the demo catalogue and the small demo set that a page shows (item names and
// descriptions, pet names and skill texts, the gift boxes, the passing one too) is a key of the shipped
// language table, so that the pages show it in the player's language; only a point pack's name is numbers.
TEST(CatalogueE2ETest, TheShownTextsAreKeysOfTheLanguageTable) {
    const std::set<std::string> keys = ShippedTextKeys();
    ASSERT_GT(keys.size(), 100u);
    std::vector<std::pair<std::string, std::string>> shown; // what, text
    for (const testpeers::PeerConfigSet& set :
         {GameServerPeerConfig::DemoCatalogue(), GameServerPeerConfig::DemoSet()}) {
        for (const testpeers::PeerShopItem& item : set.shopItems) {
            const std::string what = "item " + std::to_string(item.itemId);
            if (item.itemId < 5301 || item.itemId > 5302) {
                shown.emplace_back(what + " name", item.text1);
            }
            shown.emplace_back(what + " description", item.text2);
        }
        for (const testpeers::PeerPetConfig& pet : set.pets) {
            const std::string what = "pet " + std::to_string(pet.petId);
            shown.emplace_back(what + " name", pet.text2);
            if (!pet.text3.empty() || !pet.text4.empty()) {
                shown.emplace_back(what + " skill", pet.text3);
                shown.emplace_back(what + " skill hint", pet.text4);
            }
        }
    }
    for (const testpeers::PeerActivity& activity :
         testpeers::GameServerPeerShop::WithPassingGiftBox(100000, 10, 20)) {
        if (activity.type == 7) {
            shown.emplace_back("the gift box's name", activity.box.name);
            shown.emplace_back("the gift box's description", activity.box.description);
        }
    }
    ASSERT_GT(shown.size(), 150u);
    for (const auto& [what, text] : shown) {
        EXPECT_EQ(keys.count(text), 1u) << what << ": \"" << text << "\"";
    }
}

} // namespace

} // namespace CatalogueE2ETestCases
