// The account data requests and the choices taken into runs, as the game server sees them: each
// request's bytes, the event its answer (or its silence) leads to, and what the answer writes into
// the profile. Request and reply bytes are written out from the record layouts.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GameServerPeerCodec.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RankData.h"

namespace NetworkOpManagerProfileTestCases {

namespace {

using HalvornGame::NetEventData;
using HalvornGame::PlayerData;
using HalvornGame::RankData;
using netoptest::OpCase;
using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::PeerPile;

// Hex as the peer logs it, from hex digits grouped by field.
// A role the player owns for good at level.
HalvornGame::RoleData OwnedRole(int32_t type, uint32_t level) {
    // Fields not set here keep RoleData's defaults, so a test that depends on another field has to
    // set it itself.
    HalvornGame::RoleData role;
    role.type = type;
    role.state = 1;
    role.level = level;
    return role;
}

// Decoding and encoding again drops the spaces between the fields and gives the peer's own digit
// format, so a grouped literal can be compared as text with a logged body. The same form is used
// for the reply bytes handed to Exchange.
std::string H(const std::string& spaced) {
    return GameServerPeerCodec::Hex(GameServerPeerCodec::FromHex(spaced));
}

// The pet list reply: result, the last-page flag, then the pets, one pile of type 21 each with the
// pet id as attribute 0.
Bytes PetPage(uint32_t firstId, uint32_t count, uint32_t lastPage) {
    // Ids run upward from firstId, so PetPage(1020, 20, 0) holds pets 1020 to 1039. A count of 0
    // leaves the pile list empty, which is how the test builds a page without pets.
    std::vector<PeerPile> piles;
    for (uint32_t i = 0; i < count; ++i) {
        piles.push_back({21, {{0, firstId + i}}});
    }
    // The leading 0 is the result, so this helper can only build accepted pages. With one pet of
    // id 77 and the flag set, the layout matches the UpdatePetList row of the operations table: 0,
    // 1, one pile, type 0x15, one attribute, id 0, value 0x4D.
    return GameServerPeerCodec::SettlementReplyBody(0, lastPage, piles);
}

// The pet list request: the start, then the page size 20.
std::string PetRequest(uint32_t start) {
    // Two words of eight digits and the terminating NUL take 17 bytes. A start of 20 gives
    // 0000001400000014, without spaces because it is compared directly with LastBodyHex.
    char hex[32];
    std::snprintf(hex, sizeof(hex), "%08X00000014", start);
    return hex;
}

// One operation of the table with its answers: accepted (result 0) and refused (refusal).
struct ProfileOp {
    const char* name;
    std::function<void()> call;
    uint32_t cmd;
    // The request body and both replies are kept as grouped hex and must go through H before they
    // are compared or sent.
    std::string body;
    uint32_t replyCmd;
    std::string accepted;
    std::string refused;
    // Equals the first word of the refused reply, since the event is expected to carry the
    // server's own result code.
    int32_t refusal;
    int32_t eventId;
};

// Fixture for the profile tests. It adds access to the live profile and a way to hold a request
// open, so that a test can push its replies by hand.
class ProfileRequests : public netoptest::NetOpSession {
protected:
    // Returns a reference to the session's own data, so a test can seed state before a reply and
    // see afterwards what the reply wrote.
    static PlayerData& Player() { return Profile().GetPlayerData(); }
    // Only the open id is filled in. The attributes stay at their defaults, which the selection
    // test relies on when it expects 0 in entries that must not change.
    static RankData Entry(const std::string& openId) {
        RankData entry;
        entry.openId = openId;
        return entry;
    }
    // Runs the call with the peer silent on cmd; returns the newest request's sequence.
    uint32_t SendUnanswered(uint32_t cmd, const std::function<void()>& call) {
        // The peer has to be silenced before the call, otherwise it could answer the request
        // itself and the sequence returned here would no longer belong to an open request.
        peer.SetNoReply(cmd);
        // Counting from the current total lets one test call this several times for the same
        // command.
        const size_t before = CountOf(cmd);
        call();
        // EXPECT is used because a function that returns a value cannot contain a gtest ASSERT.
        // Execution therefore continues after a failure, and the next line has to cope with an
        // empty list.
        EXPECT_TRUE(RunUntil([&] { return CountOf(cmd) == before + 1; })) << "no request " << cmd;
        return FramesOf(cmd).empty() ? 0 : FramesOf(cmd).back().head.sequence;
    }
    // Answers the request of that sequence and runs until its event came.
    void Answer(uint32_t replyCmd, const Bytes& body, uint32_t sequence, int32_t eventId) {
        peer.Push(replyCmd, body, sequence);
        EXPECT_TRUE(RunUntil([&] { return HeardEvent(eventId); })) << "no event " << eventId;
    }
};

TEST_F(ProfileRequests, EveryOperationSendsItsRecordAndReportsEachOutcome) {
    const std::string u64Zero = "00000000 00000000";
    // Some replies consist of the result word alone. These two serve the rows whose answer has
    // nothing after it, with 3 as the refusal code.
    const std::string bareOk = "00000000";
    const std::string bareRefused = "00000003";
    const std::vector<ProfileOp> ops = {
        {"UpdateProfile", [] { Manager().UpdateProfile(); }, 110,
         // 24 attribute ids: 31 32 33 36 3 2 0 7 27 26 4 6 20 16 17 39 37 44 45 46 47 54 56 65
         "00000018 0000001F 00000020 00000021 00000024 00000003 00000002 00000000 00000007 0000001B 0000001A"
         " 00000004 00000006 00000014 00000010 00000011 00000027 00000025 0000002C 0000002D 0000002E"
         " 0000002F 00000036 00000038 00000041",
         111, "00000000 00000014 00000001 00000000 000001F4", "00000005 00000000 00000000", 5, 218},
        {"UpdateProps", [] { Manager().UpdateProps(); }, 116, u64Zero, 117,
         "00000000 00000001 00000016 00000001 00000BB9 00000004", "00000002 00000000", 2, 231},
        {"UpdateCharacterList", [] { Manager().UpdateCharacterList(); }, 120, u64Zero, 121,
         "00000000 00000001 00000017 00000002 00000001 00000002 00000002 00000003"
         " 0000000A 00000096 000000C8 00000046 00000064",
         "00000007 00000000 0000000C 00000064 00000064 00000045 00000064", 7, 216},
        {"RequestMountsList", [] { Manager().RequestMountsList(); }, 138, u64Zero, 139,
         "00000000 00000001 00000018 00000002 00000000 00000003 00000001 00000002", "00000002 00000000", 2,
         267},
        {"UpdatePetList", [] { Manager().UpdatePetList(); }, 124, "00000000 00000014", 125,
         "00000000 00000001 00000001 00000015 00000001 00000000 0000004D", "00000004 00000000 00000000", 4,
         243},
        {"UpdateBGPList", [] { Manager().UpdateBGPList(); }, 147, u64Zero, 148,
         "00000000 00000001 000000DC 00000002 00000000 00000002 00000001 00000001", "00000002 00000000", 2,
         217},
        // The pet id goes out as attribute 26, whose 32 bits it fills.
        {"SelectPlayPet", [] { Manager().SelectPlayPet(0xFFFFFFF7ull); }, 112,
         "00000000 00000001 0000001A FFFFFFF7", 113, bareOk, bareRefused, 3, 252},
        {"SelectRoleType", [] { Manager().SelectRoleType(3); }, 112, "00000000 00000001 00000007 00000003",
         113, bareOk, bareRefused, 3, 237},
        {"SelectMountType", [] { Manager().SelectMountType(2); }, 112, "00000000 00000001 0000001B 00000002",
         113, bareOk, bareRefused, 3, 238},
        {"SelectBGPType", [] { Manager().SelectBGPType(4); }, 112, "00000000 00000001 00000041 00000004", 113,
         bareOk, bareRefused, 3, 239},
        // Item 3005, count -2 as its u32, value 3, the caller's 64-bit value.
        {"PurchaseProps", [] { Manager().PurchaseProps(3005, -2, 3, 0x0102030405060708ull); }, 118,
         "00000000 00000BBD FFFFFFFE 00000003 01020304 05060708", 119, "00000000 00000000",
         "00000009 00000000", 9, 221},
        {"RequestActiveReward", [] { Manager().RequestActiveReward(); }, 140, "00000000 00000000 00000000",
         141, "00000000 00030005", "00000001 00000000", 1, 259},
        {"RequestPVPDraw", [] { Manager().RequestPVPDraw(); }, 140, "00000003 00000000 00000000", 141,
         "00000000 00000000", "00000001 00000000", 1, 293},
        {"RequestPetReward", [] { Manager().RequestPetReward(0x1122334455667788ull); }, 140,
         "00000004 11223344 55667788", 141, "00000000 0000000A", "00000001 00000000", 1, 253},
        {"RequestTaskReward", [] { Manager().RequestTaskReward(7); }, 142, "00000007", 143, bareOk,
         bareRefused, 3, 311},
        // The open id travels as a counted text with its NUL.
        {"GetPlayerPetsInfo", [] { Manager().GetPlayerPetsInfo("friend01"); }, 145,
         "00000001 00000009 667269656E643031 00", 146, "00000000 00000000 00000002 00000005 00000009",
         "00000006 00000000 00000000", 6, 307},
        // A switch turned on clears its mark: accept-challenges (kind 1) goes out with value 0.
        {"SwitchChallengeStatus", [] { Manager().SwitchChallengeStatus(true); }, 130,
         "00000001 00000001 00000000", 131, bareOk, bareRefused, 3, 262},
        {"SwitchRecvSwingStatus", [] { Manager().SwitchRecvSwingStatus(false); }, 130,
         "00000001 00000000 00000001", 131, bareOk, bareRefused, 3, 263},
        {"OptionSwitchRecvSwingStatus", [] { Manager().OptionSwitchRecvSwingStatus(true); }, 130,
         "00000001 00000000 00000000", 131, bareOk, bareRefused, 3, 264},
    };
    // Each operation goes through its three outcomes in turn: accepted, refused and unanswered.
    // All of them must end in the same event id, so a page waiting for that event is released
    // whatever the server does.
    for (const ProfileOp& op : ops) {
        SCOPED_TRACE(op.name);
        const std::string body = H(op.body);
        // The accepted case expects result 0 and an empty message. The refused case below sends
        // the same request bytes and expects the refusal code with a fixed text.
        Exchange({"accepted", op.call, op.cmd, body, op.replyCmd, H(op.accepted), op.eventId, 0, ""});
        Exchange({"refused", op.call, op.cmd, body, op.replyCmd, H(op.refused), op.eventId, op.refusal,
                  "server error!"});
        // Several rows share a command (112, 130 and 140), so the silence used here must not carry
        // over into the next row's exchanges.
        ExchangeFailing("no answer", op.call, op.cmd, op.eventId);
        // Checked after the unanswered case, where no reply arrives to close the request. A
        // request still counted here would have outlived its own failure event.
        EXPECT_EQ(Manager().GetRequestCount(), 0u);
    }
}

TEST_F(ProfileRequests, RepliesWriteTheProfile) {
    // Neither role 9 nor mount 5 appears in the replies below. If a reply were merged into the
    // held data instead of replacing it, they would survive and the size checks would find two
    // entries.
    Player().SetRoleData(OwnedRole(9, 1));
    Player().GetMounts()[5] = HalvornGame::MountsData(5, 1, 1);
    // The role pile (type 23) pairs attribute 1 with 2 and attribute 2 with 3, giving role 2 at
    // level 3. The bag reply lists item 3001 twice: 99 in a pile of type 20 and 4 in one of type
    // 22, so a count of 99 or 103 would show that the wrong pile was read.
    const OpCase cases[] = {
        {"roles and score settings", [] { Manager().UpdateCharacterList(); }, 120, H("00000000 00000000"),
         121,
         H("00000000 00000001 00000017 00000002 00000001 00000002 00000002 00000003"
           " 0000000A 00000096 000000C8 FFFFFFFF 00000064"),
         216, 0, ""},
        {"mounts", [] { Manager().RequestMountsList(); }, 138, H("00000000 00000000"), 139,
         H("00000000 00000001 00000018 00000002 00000000 00000003 00000001 00000002"), 267, 0, ""},
        {"bag", [] { Manager().UpdateProps(); }, 116, H("00000000 00000000"), 117,
         H("00000000 00000002 00000014 00000001 00000BB9 00000063 00000016 00000001 00000BB9 00000004"), 231,
         0, ""},
        {"a friend's pets", [] { Manager().GetPlayerPetsInfo("friend01"); }, 145,
         H("00000001 00000009 667269656E643031 00"), 146, H("00000000 00000000 00000002 00000005 00000009"),
         307, 0, ""},
    };
    // Seeded with more ids than the reply brings, so a leftover third element would show that the
    // old list was overwritten in place or appended to.
    Profile().GetAchievementModel().GetPlayerPetVec("friend01") = {1, 2, 3};
    for (const OpCase& c : cases) {
        Exchange(c);
    }

    // The role list replaces the roles held; its settings are signed.
    ASSERT_EQ(Player().GetRoles().size(), 1u);
    EXPECT_EQ(Player().GetRoleLevel(2), 3u);
    const HalvornGame::GameData& run = Profile().GetGameData();
    // The setting words are hundredths here: 0x96 is 150 and becomes 1.5, and 0xC8 is 200 and
    // becomes 2.0.
    EXPECT_FLOAT_EQ(run.scoreBonusCoef, 1.5f);
    EXPECT_FLOAT_EQ(run.finalScoreCoef, 2.0f);
    EXPECT_FLOAT_EQ(run.coinBonusCoef, 0.02f);
    // The word FFFFFFFF has to be read as a signed number. Read as unsigned it would be
    // 4294967295.
    EXPECT_EQ(Player().GetVitalValue(), -1);
    // So does the mount list.
    ASSERT_EQ(Player().GetMounts().size(), 1u);
    // The pile pairs attribute 0 with 3 and attribute 1 with 2, so mount 3 is held at level 2. The
    // map is keyed by mount type, and at() throws if that key is missing.
    EXPECT_EQ(Player().GetMounts().at(3).level, 2u);
    // The bag takes the props pile only, not the first pile.
    EXPECT_EQ(Player().GetItemCount(3001), 4u);
    EXPECT_EQ(Profile().GetAchievementModel().GetPlayerPetVec("friend01"), (std::vector<uint32_t>{5, 9}));
}

TEST_F(ProfileRequests, PetsArriveInPagesOfTwenty) {
    // The pets built by PetPage carry only attribute 0, so the catalogue is set up with 0. It is a
    // named local so that it lasts for the whole test.
    const netoptest::PetCatalogue catalogue({0});
    // start is the offset the client must ask for, while pets and lastPage shape the reply that is
    // pushed for it.
    struct Page {
        uint32_t start;
        uint32_t pets;
        uint32_t lastPage;
    };
    struct Fetch {
        const char* name;
        std::vector<Page> pages;
        size_t pets;
    };
    const Fetch fetches[] = {
        {"45 pets", {{0, 20, 0}, {20, 20, 0}, {40, 5, 1}}, 45},
        // A server that sends an empty page without the flag would be asked for it for ever.
        {"an empty page without the flag", {{0, 20, 0}, {20, 0, 0}}, 20},
    };
    for (const Fetch& fetch : fetches) {
        SCOPED_TRACE(fetch.name);
        // A stale pet is planted so that the check after the request can show that the list is
        // emptied when the fetch starts, before a page has arrived. Without that, a second fetch
        // would append to the first one's pets.
        Player().GetPets().push_back({});
        // The first fetch leaves its own 243 in the list, and the wait for 243 further down would
        // be satisfied by it at once.
        Heards().clear();
        const size_t before = CountOf(124);
        uint32_t sequence = SendUnanswered(124, [] { Manager().UpdatePetList(); });
        EXPECT_TRUE(Player().GetPets().empty());
        // Each turn checks the request for page i, answers it, and waits for the next request
        // unless this was the last page. For 45 pets the starts are 0, 20 and 40, and the third
        // page ends the fetch.
        for (size_t i = 0; i < fetch.pages.size(); ++i) {
            const Page& page = fetch.pages[i];
            ASSERT_EQ(CountOf(124), before + i + 1);
            EXPECT_EQ(LastBodyHex(124), PetRequest(page.start));
            // Ids are offset by the page's start, so no two pages share one: 1000 to 1019, 1020 to
            // 1039, then 1040 to 1044.
            peer.Push(125, PetPage(1000 + page.start, page.pets, page.lastPage), sequence);
            if (i + 1 < fetch.pages.size()) {
                ASSERT_TRUE(RunUntil([&] { return CountOf(124) == before + i + 2; }));
                // A follow-up page is a new request with its own sequence, so the next reply has
                // to carry that one and not the first request's.
                sequence = FramesOf(124).back().head.sequence;
            }
        }
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(243); }));
        // A surplus page request would only appear in a later frame, so a few more frames run
        // before the count is checked.
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        EXPECT_EQ(CountOf(124), before + fetch.pages.size());
        EXPECT_EQ(Player().GetPets().size(), fetch.pets);
        size_t pageEvents = 0;
        for (const netoptest::Heard& heard : Heards()) {
            // Event 317 is expected once per page, including the empty one, while 243 closes the
            // whole fetch.
            pageEvents += heard.id == 317 ? 1 : 0;
            if (heard.id == 243) {
                EXPECT_EQ(heard.result, 0);
            }
        }
        EXPECT_EQ(pageEvents, fetch.pages.size());
        // The closing event must come after the last page's event, so a listener that reacts to
        // 243 finds the list complete.
        EXPECT_EQ(HeardIds().back(), 243);
    }
}

TEST_F(ProfileRequests, APurchaseReportsItsItemAndTheNewPet) {
    // Matches the value 6 that the egg's reply gives as attribute 2 of the new pet.
    const netoptest::PetCatalogue catalogue({6});
    // Marks an event whose extra pointer was null. Zero cannot serve for that, because accepted
    // purchases without a new pet do report a pet id of 0.
    constexpr uint64_t kNoExtra = ~0ull;
    struct Purchase {
        const char* name;
        uint32_t itemId;
        std::string reply;
        int32_t result;
        uint64_t petId;
        size_t petsAdded;
    };
    // The pet is reported only when the item is 3005 and a second pile is present. In the first
    // row that pile is type 21 with attribute 0 equal to 0x58, so the pet id is 88. The next two
    // rows each break one condition: the same pile standing alone, and the same pile behind
    // another item. Both must report 0 and add no pet.
    const Purchase purchases[] = {
        // The pet egg's reply ends with the new pet's pile, after the account's.
        {"egg, two piles", 3005,
         "00000000 00000002 00000014 00000001 00000000 00000064 00000015 00000002 00000000 00000058"
         " 00000002 00000006",
         0, 88, 1},
        {"egg, one pile", 3005, "00000000 00000001 00000015 00000001 00000000 00000058", 0, 0, 0},
        {"another item, two piles", 3001,
         "00000000 00000002 00000014 00000001 00000000 00000064 00000015 00000001 00000000 00000058", 0, 0,
         0},
        {"refused", 3005, "00000009 00000000", 9, kNoExtra, 0},
    };
    uint32_t reportedItem = 0;
    uint64_t reportedPet = 0;
    // The payload points at a 32-bit item id and a 64-bit pet id. The widths in these casts have
    // to match what the manager stores there.
    Inspector() = [&](const Zudad::Event& event, const NetEventData& payload) {
        if (event.mId == 221) {
            reportedItem = payload.data != nullptr ? *static_cast<const uint32_t*>(payload.data) : 0;
            reportedPet = payload.extra != nullptr ? *static_cast<const uint64_t*>(payload.extra) : kNoExtra;
        }
    };
    for (const Purchase& p : purchases) {
        SCOPED_TRACE(p.name);
        Player().GetPets().clear();
        // Cleared for each purchase so that an event that never arrives cannot pass on the
        // previous row's item id.
        reportedItem = 0;
        reportedPet = 0;
        const uint32_t itemId = p.itemId;
        // The text needs 51 characters and the NUL, which fits in 64. Item 3005 is written as
        // 00000BBD after the zero word.
        char body[64];
        std::snprintf(body, sizeof(body), "00000000%08X 00000001 00000000 0000000000000000", itemId);
        Exchange({"purchase", [itemId] { Manager().PurchaseProps(itemId, 1, 0, 0); }, 118, H(body), 119,
                  H(p.reply), 221, p.result, p.result == 0 ? "" : "server error!"});
        // None of the replies contains the item id, so the manager has to keep it from the
        // request. The refused row expects it as well.
        EXPECT_EQ(reportedItem, p.itemId);
        EXPECT_EQ(reportedPet, p.petId);
        EXPECT_EQ(Player().GetPets().size(), p.petsAdded);
        // Both follow-up events are required after an accepted purchase, and a refused one must
        // not raise the pair. The refused row runs last, so events of the earlier rows must not
        // still be in the list.
        EXPECT_EQ(HeardEvent(313) && HeardEvent(314), p.result == 0);
    }
    reportedItem = 0;
    ExchangeFailing(
        "no answer", [] { Manager().PurchaseProps(3002, 1, 0, 0); }, 118, 221);
    // Item 3002 is used in no earlier row, so this value can only come from the unanswered request
    // itself.
    EXPECT_EQ(reportedItem, 3002u);
    EXPECT_EQ(Manager().GetRequestCount(), 0u);
}

TEST_F(ProfileRequests, TheActiveRewardSplitsItsValue) {
    std::vector<uint32_t> reward;
    Inspector() = [&](const Zudad::Event& event, const NetEventData& payload) {
        if (event.mId == 259 && payload.data != nullptr) {
            // The event's data is read as four consecutive 32-bit words, so the manager must
            // supply at least that many. They are copied into the vector because the comparison
            // happens after the exchange has returned.
            const auto* words = static_cast<const uint32_t*>(payload.data);
            reward.assign(words, words + 4);
        }
    };
    Exchange({"active reward", [] { Manager().RequestActiveReward(); }, 140, H("00000000 0000000000000000"),
              141, H("00000000 00030005"), 259, 0, ""});
    // The reply value 0x00030005 is split into halves: the upper 16 bits give 3 and the lower 16
    // bits give 5, in the second and third words.
    EXPECT_EQ(reward, (std::vector<uint32_t>{0, 3, 5, 0}));
}

TEST_F(ProfileRequests, SelectionsReachTheOwnEntriesThatExist) {
    // The selection replies hold only a result, so the levels expected later (role 4, mount 6) can
    // only come from these owned entries.
    Player().SetRoleData(OwnedRole(3, 4));
    Player().GetMounts()[2] = HalvornGame::MountsData(2, 1, 6);
    // Pages 0 and 2 contain the player's own entry, page 1 only a friend's, and the nearby list at
    // first only a stranger's. That covers lists in which there is no own entry to update.
    Profile().GetRankModel().GetPageRank(0).entries.push_back(Entry("tester"));
    Profile().GetRankModel().GetPageRank(2).entries.push_back(Entry("tester"));
    Profile().GetRankModel().GetPageRank(1).entries.push_back(Entry("friend01"));
    // Held by reference, so the entry added later goes into the model's own list.
    std::vector<RankData>& nearby = Profile().GetLBSModel().GetLBSRankInfo(false);
    nearby.push_back(Entry("stranger"));
    // Run twice with identical bytes, before and after the player appears in the nearby list, so
    // that the list's content is the only difference.
    const auto selectRole = [this] {
        Exchange({"role", [] { Manager().SelectRoleType(3); }, 112, H("00000000 00000001 00000007 00000003"),
                  113, H("00000000"), 237, 0, ""});
    };

    selectRole();
    EXPECT_EQ(Player().GetCurrentRoleData().type, 3);
    EXPECT_EQ(Player().GetCurrentRoleData().level, 4u);
    // With no own entry in the list, the stranger at the front must not be written to in its
    // place.
    EXPECT_EQ(nearby[0].attributes[RankData::kAttrRoleType], 0u);
    for (int32_t type : {0, 2}) {
        const RankData& own = Profile().GetRankModel().GetPageRank(type).entries[0];
        EXPECT_EQ(own.attributes[RankData::kAttrRoleType], 3u) << type;
        EXPECT_EQ(own.attributes[RankData::kAttrRoleLevel], 4u) << type;
    }
    EXPECT_EQ(Profile().GetRankModel().GetPageRank(1).entries[0].attributes[RankData::kAttrRoleType], 0u);

    // The own entry goes in second place, which shows that the update finds it by open id and not
    // by position.
    nearby.push_back(Entry("tester"));
    selectRole();
    EXPECT_EQ(nearby[0].attributes[RankData::kAttrRoleType], 0u);
    EXPECT_EQ(nearby[1].attributes[RankData::kAttrRoleType], 3u);
    EXPECT_EQ(nearby[1].attributes[RankData::kAttrRoleLevel], 4u);

    Exchange({"mount", [] { Manager().SelectMountType(2); }, 112, H("00000000 00000001 0000001B 00000002"),
              113, H("00000000"), 238, 0, ""});
    EXPECT_EQ(Player().GetCurrentMountsData().level, 6u);
    // A mount selection reaches fewer pages than a role selection: page 0 takes the new mount,
    // while the own entry on page 2 keeps 0.
    EXPECT_EQ(Profile().GetRankModel().GetPageRank(0).entries[0].mountType, 2);
    EXPECT_EQ(Profile().GetRankModel().GetPageRank(2).entries[0].mountType, 0);

    // A refused selection changes nothing.
    Exchange({"refused pet", [] { Manager().SelectPlayPet(0xFFFFFFF7ull); }, 112,
              H("00000000 00000001 0000001A FFFFFFF7"), 113, H("00000004"), 252, 4, "server error!"});
    EXPECT_EQ(Player().GetCurrentPetId(), 0u);
    Exchange({"pet", [] { Manager().SelectPlayPet(0xFFFFFFF7ull); }, 112,
              H("00000000 00000001 0000001A FFFFFFF7"), 113, H("00000000"), 252, 0, ""});
    // The id must come back without sign extension. Taken through a signed 32-bit value, FFFFFFF7
    // would turn into FFFFFFFFFFFFFFF7.
    EXPECT_EQ(Player().GetCurrentPetId(), 0xFFFFFFF7ull);
}

// An id past 32 bits would select the pet its low bits name: it is never sent, the page hears a
// refusal at once, and the pet taken into runs stays.
TEST_F(ProfileRequests, APetIdPastThirtyTwoBitsIsRefusedUnsent) {
    // The low 32 bits of these ids are 0, 7 and FFFFFFFF, so cutting them down would name no pet,
    // an ordinary pet and the largest id.
    for (const uint64_t id : {0x100000000ull, 0x100000007ull, ~0ull}) {
        SCOPED_TRACE(id);
        Heards().clear();
        ExpectNothingSent([id] { Manager().SelectPlayPet(id); });
        // The event is already there without waiting for an answer, and exactly one is allowed.
        // The list is cleared for each id to keep that count exact.
        ASSERT_EQ(Heards().size(), 1u);
        EXPECT_EQ(Heards()[0].id, 252);
        // A refusal made on this side carries -1, which sets it apart from the positive codes the
        // server's refusals have in the other tests.
        EXPECT_EQ(Heards()[0].result, -1);
        EXPECT_EQ(Player().GetCurrentPetId(), 0u);
    }
}

TEST_F(ProfileRequests, TheBasicInfoAsksForBagPetsProfileAndShareStatusInOrder) {
    // Left unanswered so that no reply can set off further requests. A pet page without the
    // last-page flag, for example, would bring another 124 into the list.
    for (uint32_t cmd : {116u, 124u, 110u, 677u}) {
        peer.SetNoReply(cmd);
    }
    // Commands sent before this point are skipped by remembering how many there were.
    const size_t before = peer.Commands().size();
    Profile().UpdateBasicInfo();
    ASSERT_TRUE(RunUntil([&] { return peer.Commands().size() >= before + 4; }));
    // A single copy is taken so that begin and end belong to the same vector. Comparing the whole
    // tail also catches a fifth command, which the wait above would let through.
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::vector<uint32_t>(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()),
              (std::vector<uint32_t>{116, 124, 110, 677}));
}

} // namespace

} // namespace NetworkOpManagerProfileTestCases
