// The peer's configuration answers against bodies written out by hand from the record layouts:
// each kind's demo page, the fields each head version carries, paging by start and page size, the
// unchanged answer and the faults.

#include "GameServerPeerConfig.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GameServerPeerConfigTestCases {

namespace {

using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerConfig;
using testpeers::GameServerPeerShop;
using testpeers::PeerConfigFault;
using testpeers::PeerLevelEffect;

// Bodies in the tables are written with blanks between fields, so they go through this function
// and back through Hex before a comparison. That brings expected and received bytes to one
// spelling, and a failure prints both as hex.
Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

// n u32 zeros.
std::string Z(int n) {
    std::string out;
    // Each number ends with a blank, so a result can be joined to the next hex field without
    // further care. Z(0) gives an empty text.
    for (int i = 0; i < n; ++i) {
        out += "00000000 ";
    }
    return out;
}

// A configuration request: kind, start, page size, then the md5 text.
Bytes Request(uint32_t kind, uint32_t start, uint32_t pageSize, const std::string& md5Hex = "00000001 00") {
    Bytes out;
    // Three big-endian numbers make a head of 12 bytes. Request(1, 20, 20) gives 00000001 00000014
    // 00000014 and then the default md5, 17 bytes in all.
    for (uint32_t value : {kind, start, pageSize}) {
        GameServerPeerCodec::PutU32(out, value);
    }
    // The md5 is taken as raw hex and not as a plain string, so a test can send a wrong count, a
    // missing NUL or bytes past the end. The default is the empty text: a count of 1 and its NUL.
    const Bytes md5 = H(md5Hex);
    out.insert(out.end(), md5.begin(), md5.end());
    return out;
}

// Starts out as "not answered" with command 0 and an empty body, so a refused request leaves plain
// values here unless Answer writes to them.
struct Answered {
    bool answered = false;
    uint32_t replyCmd = 0;
    Bytes body;
};

// Fixes the command at 126, the configuration request; the test of refused requests calls Answer
// itself because it also needs another command. The version decides which fields the records
// carry, so expected bytes hold for one version only.
Answered Ask(const GameServerPeerConfig& config, const Bytes& request,
             uint16_t version = GameServerPeerCodec::kVersion) {
    Answered a;
    a.answered = config.Answer(126, request, version, a.replyCmd, a.body);
    return a;
}

// Returned by value, so a test that sets faults changes its own configuration and leaves the other
// tests' pages as they are.
GameServerPeerConfig Demo() {
    GameServerPeerConfig config;
    config.UseDemoConfig();
    return config;
}

// The demo md5 of a cached kind as a text on the wire: 33 bytes, "a5" fifteen times, the kind in
// two digits, NUL.
std::string Md5(const char* kindDigits) {
    // kindDigits is already hex of the two characters: "3038" stands for "08". Fifteen times "a5"
    // is 30 characters, the digits make 32 and the NUL 33, which is the count 0x21 in front.
    std::string out = "00000021 ";
    for (int i = 0; i < 15; ++i) {
        out += "6135";
    }
    return out + kindDigits + "00";
}

// A count of 2, then for each entry two numbers and a text. The text's count 0x13 is 19 bytes with
// the NUL, and the next number follows straight after it, with no padding.
const std::string kUrls = "00000002"
                          "00000001 00000001 00000013 687474703A2F2F3132372E302E302E312F6100"
                          "00000002 00000000 00000013 687474703A2F2F3132372E302E302E312F6200";
// The demo global configuration up to value11, then the fields of versions 11, 12, 13, 15, 16.
const std::string kCommonTo10 =
    "00000003 00000005 0000000A 00000004 63666700 00000007 00000008 57656C636F6D6500"
    "00000001 00000002 00000003 00000004 00000005 00000006 00020001";
// The pieces are kept apart by version so that a body for an older head is a plain sum of the
// leading ones: version 12 is kCommonTo10 + kCommon11 + kCommon12. Nothing in the body marks where
// a version's fields begin, so the order of joining is the order on the wire.
const std::string kCommon11 = "0000000C 0000000D 0000000E";
const std::string kCommon12 = kUrls + "00000001 00000002 00000001 0000000A 00000002 00000014";
// There is no piece for version 14: a body at 14 ends with this one, as the version test below
// expects.
const std::string kCommon13 =
    "00000002 00000003 00000001 00000001 00000001 00000001 00000001 000003E8 00000006 00000014";
const std::string kCommon15 = "00000064 0000000A 00000014 0000001E 00000028";
const std::string kCommon16 = "0000000F 00000011 00000002 00000001 00000001 0000001E";

// A reply opens with a status, a last-page flag and the kind. Kinds with records go on with a
// count and the records, while kind 0 carries its single record without a count. The md5 text
// closes the body: the stored one for kinds 1, 2, 3, 4, 8 and 9, an empty one for the others.
TEST(GameServerPeerConfigTest, DemoPagesMatchTheirHandWrittenBytes) {
    const GameServerPeerConfig config = Demo();
    // The pets' fields after value9 at version 16; values3 to 5 are 0.5, 0.25 and 1.0, value10 2.0.
    // The display name's hex is its count, then its bytes.
    const auto pet = [](const char* id, const char* nameHex, const char* type, const std::string& textHex) {
        // The name's count is fixed at 4, so nameHex has to be exactly three bytes; the NUL is
        // added here. textHex brings its own count, 0x0B for ten characters and the NUL, and lacks
        // just the NUL.
        return std::string(id) + "00000004 " + nameHex + "00" + type + "00000001 3F000000 3E800000 3F800000" +
               Z(2) + "00000003" + Z(1) + "40000000" + Z(3) + Z(1) + textHex + "00" + "00000001 00" + Z(2) +
               "00000001 00" + Z(2) + "00000001 00" + Z(12) + "00000001 00" + Z(12) + Z(4) + "00000001 00" +
               Z(12) + "00000001 00" + Z(12) + Z(6) + "00000001 00" + Z(1);
    };
    // The label is printed with a failed check, since the loop would otherwise not tell which kind
    // was wrong. Page sizes differ by kind but are large enough for the whole demo page, so the
    // last-page flag is 1 in each row.
    const struct {
        const char* what;
        Bytes request;
        std::string reply;
    } cases[] = {
        {"0: the global configuration, whatever the page size", Request(0, 0, 20),
         "00000000 00000001 00000000" + kCommonTo10 + kCommon11 + kCommon12 + kCommon13 + kCommon15 +
             kCommon16 + "00000001 00"},
        {"1: three shop items", Request(1, 0, 20),
         "00000000 00000001 00000001 00000003"
         "00000BB9 0000000F 53686F705F4E616D655F3330303100 0000000F 53686F705F446573635F3330303100 00000064 "
         "00000000 00000000 "
         "00000001"
         "00000BBA 0000000F 53686F705F4E616D655F3330303200 0000000F 53686F705F446573635F3330303200 0000006E "
         "00000001 00000000 "
         "00000002"
         "00000BBB 0000000F 53686F705F4E616D655F3330303300 0000000F 53686F705F446573635F3330303300 00000078 "
         "00000000 00000000 "
         "00000003" +
             Md5("3031")},
        // A level record: the level, magnet, ladder, third, invincible and fly times, score and coin
        // additions and the eighth value as f32 patterns (5.0 is 40A00000, 0.01 is 3C23D70A), then
        // the carried level, then its text.
        {"2: five role levels", Request(2, 0, 80),
         "00000000 00000001 00000002 00000005"
         "00000001 40A00000 40A00000 00000000 40A00000 3F800000 00000000 00000000 00000000 00000001 "
         "00000008 4C6576656C203100 "
         "00000002 40A66666 40A66666 3C23D70A 40A66666 3F866666 3C23D70A 3C23D70A 00000000 00000002 "
         "00000008 4C6576656C203200 "
         "00000003 40ACCCCD 40ACCCCD 3CA3D70A 40ACCCCD 3F8CCCCD 3CA3D70A 3CA3D70A 00000000 00000003 "
         "00000008 4C6576656C203300 "
         "00000004 40B33333 40B33333 3CF5C28F 40B33333 3F933333 3CF5C28F 3CF5C28F 00000000 00000004 "
         "00000008 4C6576656C203400 "
         "00000005 40B9999A 40B9999A 3D23D70A 40B9999A 3F99999A 3D23D70A 3D23D70A 00000000 00000005 "
         "00000008 4C6576656C203500 " +
             Md5("3032")},
        {"3: pets of types 1 and 2", Request(3, 0, 20),
         "00000000 00000001 00000003 00000002" +
             pet("00000001", "507570", "00000001", "0000000B 5065745F4E616D655F31") +
             pet("00000002", "4B6974", "00000002", "0000000B 5065745F4E616D655F32") + Md5("3033")},
        // The mount's additions: 0.2, 0.1, 0.01, 0.2, 0.3, 0.01, 0.01 and 0 times the level.
        {"4: two mount levels", Request(4, 0, 80),
         "00000000 00000001 00000004 00000002"
         "00000001 3E4CCCCD 3DCCCCCD 3C23D70A 3E4CCCCD 3E99999A 3C23D70A 3C23D70A 00000000 00000001 "
         "00000008 4C6576656C203100 "
         "00000002 3ECCCCCD 3E4CCCCD 3CA3D70A 3ECCCCCD 3F19999A 3CA3D70A 3CA3D70A 00000000 00000002 "
         "00000008 4C6576656C203200 " +
             Md5("3034")},
        {"5: two days of login rewards", Request(5, 0, 20),
         "00000000 00000001 00000005 00000002"
         "00000001 00000001 00000000 0000000A 5765656B5F4461793100 00000064" +
             Z(11) + "00000001 00" + Z(12) + "00000008 312C302C31303000" +
             "00000002 00000001 00000000 0000000A 5765656B5F4461793200 000000C8" + Z(11) + "00000001 00" +
             Z(12) + "00000010 332C333030313B333030322C313B3200" + "00000001 00"},
        {"6: role information pairs", Request(6, 0, 20),
         "00000000 00000001 00000006 00000003 00000001 00000001 00000002 00000001 00000003 00000000 00000001 "
         "00"},
        {"7: mount information pairs", Request(7, 0, 20),
         "00000000 00000001 00000007 00000002 00000001 00000001 00000002 00000000 00000001 00"},
        {"8: role parameters", Request(8, 0, 256),
         "00000000 00000001 00000008 00000003"
         "00000000 00000001 00000001 00000064 000000C8"
         "00000000 00000001 00000002 0000006E 000000DC"
         "00000000 00000002 00000001 00000078 000000F0" +
             Md5("3038")},
        {"9: mount parameters", Request(9, 0, 256),
         "00000000 00000001 00000009 00000001 00000000 00000001 00000001 00000032 0000003C" + Md5("3039")},
        {"10: world-match times", Request(10, 0, 64),
         "00000000 00000001 0000000A 00000002"
         "00000026 00000001 000001F4 0000026C 000002C6"
         "00000027 00000001 00000190 00000212 000001E0 00000001 00"},
        {"11: world-match rewards", Request(11, 0, 16),
         "00000000 00000001 0000000B 00000002"
         "00000001 00000000 00000001 00000064 0000000A 00000005 00000003 00000001 00000000 00000000 00000000"
         "00000002 00000001 00000002 00000014 00000005 00000002 00000001 00000002 00000000 00000000 00000000"
         "00000001 00"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(config, c.request);
        // An unanswered request has no body worth comparing, so the test stops here. The two
        // checks after it go on to the next row when they fail, and one run can show several wrong
        // kinds.
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, 127u) << c.what;
        EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply))) << c.what;
    }
}

// Fields newer than the head version are left out of a record, not sent as zeros. Where the whole
// member is newer, its count goes too and the md5 follows the kind directly: login rewards at 9
// are 00000000 00000001 00000005 00000001 00. The md5 does not depend on the version, so role
// parameters at 12 still end with their stored one.
TEST(GameServerPeerConfigTest, RecordsCarryTheFieldsOfTheHeadVersion) {
    const GameServerPeerConfig config = Demo();
    // Several rows ask for a page of one record to keep the expected bytes short. More records
    // follow in the demo set, so their last-page flag is 0, unlike the rows that take in the whole
    // set.
    const struct {
        const char* what;
        uint16_t version;
        Bytes request;
        std::string reply;
    } cases[] = {
        {"global configuration at 10: up to value11", 10, Request(0, 0, 20),
         "00000000 00000001 00000000" + kCommonTo10 + "00000001 00"},
        {"global configuration at 12: the URLs and revives, not yet pvex", 12, Request(0, 0, 20),
         "00000000 00000001 00000000" + kCommonTo10 + kCommon11 + kCommon12 + "00000001 00"},
        {"global configuration at 14: fps control, not yet value15", 14, Request(0, 0, 20),
         "00000000 00000001 00000000" + kCommonTo10 + kCommon11 + kCommon12 + kCommon13 + "00000001 00"},
        {"one shop item at 11: without value3 and value4", 11, Request(1, 0, 1),
         "00000000 00000000 00000001 00000001"
         "00000BB9 0000000F 53686F705F4E616D655F3330303100 0000000F 53686F705F446573635F3330303100 00000064 "
         "00000000" +
             Md5("3031")},
        {"one role level at 9: without its text", 9, Request(2, 0, 1),
         "00000000 00000000 00000002 00000001 "
         "00000001 40A00000 40A00000 00000000 40A00000 3F800000 00000000 00000000 00000000 00000001" +
             Md5("3032")},
        {"one login reward at 13: value1 and value2", 13, Request(5, 0, 1),
         "00000000 00000000 00000005 00000001 00000001 00000001 00000001 00"},
        {"one pet at 13: none of the version 14 fields", 13, Request(3, 0, 1),
         "00000000 00000000 00000003 00000001"
         "00000001 00000004 50757000 00000001 00000001 3F000000 3E800000 3F800000" +
             Z(2) + "00000003" + Z(1) + Z(1) + "0000000B 5065745F4E616D655F3100 00000001 00" + Z(2) +
             "00000001 00" + Md5("3033")},
        {"login rewards at 9: the member is newer, nothing of it", 9, Request(5, 0, 20),
         "00000000 00000001 00000005 00000001 00"},
        {"world-match times at 13: the member is newer", 13, Request(10, 0, 64),
         "00000000 00000001 0000000A 00000001 00"},
        {"role parameters at 12: the member is newer", 12, Request(8, 0, 256),
         "00000000 00000001 00000008" + Md5("3038")},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(config, c.request, c.version);
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply))) << c.what;
    }
}

TEST(GameServerPeerConfigTest, ShopIsPagedByStartAndPageSize) {
    GameServerPeerConfig config;
    testpeers::PeerConfigSet set = GameServerPeerConfig::DemoSet();
    // The demo set has three shop items, too few to page through. Forty-five make two full pages
    // of 20 and a rest of 5, and the item ids run from 3001 to 3045, so an id shows which index a
    // page began at.
    set.shopItems.clear();
    for (uint32_t i = 0; i < 45; ++i) {
        set.shopItems.push_back(GameServerPeerConfig::ShopItem(i));
    }
    config.SetConfig(set);
    // The count is the smallest of the page size, 20 and what is left after start; asking for 100
    // still gives 20. The last-page flag is set once start plus count reaches 45: 40 + 5 sets it,
    // 43 + 1 does not, and 44 + 1 does. A start past the end is no failure but an empty last page,
    // and page size 0 from 0 is an empty page with more to come.
    const struct {
        uint32_t start, pageSize;
        uint32_t count, lastPage;
    } cases[] = {
        {0, 20, 20, 0},  {20, 20, 20, 0}, {40, 20, 5, 1}, {45, 20, 0, 1}, {99, 20, 0, 1},
        {0, 100, 20, 0}, {44, 1, 1, 1},   {43, 1, 1, 0},  {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string what = "start " + std::to_string(c.start) + " size " + std::to_string(c.pageSize);
        const Answered a = Ask(config, Request(1, c.start, c.pageSize));
        ASSERT_TRUE(a.answered) << what;
        // Status, last-page flag, kind and count take 16 bytes. GetU32 gets a bare pointer and no
        // length, so the size has to be known before the offsets 0, 4 and 12 are read.
        ASSERT_GE(a.body.size(), 16u) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data()), 0u) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 4), c.lastPage) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 12), c.count) << what;
        // The first record begins at offset 16 with its item id, and an empty page has the md5
        // text there instead. Start 40 must show 3041.
        if (c.count > 0) {
            EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 16), 3001 + c.start) << what;
        }
    }
}

TEST(GameServerPeerConfigTest, StoredMd5IsAnsweredUnchangedAndFaultsReplacePages) {
    GameServerPeerConfig config = Demo();
    // kAnyStart makes the fault hold for the whole kind: the shop request below starts at 20 and
    // still fails. The faults with a number hit a request with just that start, which is why role
    // levels from 0 are answered and those from 2 are not.
    config.SetFault(1, GameServerPeerConfig::kAnyStart, PeerConfigFault::Failed);
    config.SetFault(2, 2, PeerConfigFault::Unanswered);
    config.SetFault(4, 1, PeerConfigFault::EmptyPage);
    // The request for this kind sends the right md5, so the row shows that a fault is looked at
    // before the md5. The other order would give the unchanged answer, status 1.
    config.SetFault(9, 0, PeerConfigFault::Failed);
    config.SetFault(0, 0, PeerConfigFault::Failed);
    config.SetFault(3, GameServerPeerConfig::kAnyStart, PeerConfigFault::Failed);
    // Setting None for the same kind and start takes the earlier fault back. The pets row then
    // gets status 0 and the stored md5, where a failure would give FFFFFFFF and an empty one.
    config.SetFault(3, GameServerPeerConfig::kAnyStart, PeerConfigFault::None);
    // Status 0 brings data, 1 means unchanged and FFFFFFFF failed. Unchanged holds for the whole
    // kind, so it comes from start 1 as well, with the last-page flag set and no records. A kind
    // whose md5 is empty must still send data when the request's md5 is empty too, or a client
    // could not load it. An empty page keeps status 0 and flag 0, so it looks as if more pages
    // follow.
    const struct {
        const char* what;
        Bytes request;
        bool answered;
        std::string reply;
    } cases[] = {
        {"role parameters with the stored md5: unchanged, no records", Request(8, 0, 256, Md5("3038")), true,
         "00000001 00000001 00000008 00000000" + Md5("3038")},
        {"role parameters from 1 with the stored md5", Request(8, 1, 256, Md5("3038")), true,
         "00000001 00000001 00000008 00000000" + Md5("3038")},
        {"role parameters with another md5: the data", Request(8, 2, 256, Md5("3039")), true,
         "00000000 00000001 00000008 00000001 00000000 00000002 00000001 00000078 000000F0" + Md5("3038")},
        {"role information has no md5: never unchanged", Request(6, 2, 20), true,
         "00000000 00000001 00000006 00000001 00000003 00000000 00000001 00"},
        {"shop failing on every page", Request(1, 20, 20, Md5("3031")), true,
         "FFFFFFFF 00000001 00000001 00000000 00000001 00"},
        {"role levels: the page before the fault", Request(2, 0, 2), true,
         "00000000 00000000 00000002 00000002"
         "00000001 40A00000 40A00000 00000000 40A00000 3F800000 00000000 00000000 00000000 00000001 "
         "00000008 4C6576656C203100 "
         "00000002 40A66666 40A66666 3C23D70A 40A66666 3F866666 3C23D70A 3C23D70A 00000000 00000002 "
         "00000008 4C6576656C203200 " +
             Md5("3032")},
        {"role levels: the page from 2 left unanswered", Request(2, 2, 2), false, ""},
        {"mount levels from 1: no records, not the last page", Request(4, 1, 80), true,
         "00000000 00000000 00000004 00000000" + Md5("3034")},
        {"mount parameters failing before the unchanged answer", Request(9, 0, 256, Md5("3039")), true,
         "FFFFFFFF 00000001 00000009 00000000 00000001 00"},
        {"global configuration failing: its construct defaults", Request(0, 0, 20), true,
         "FFFFFFFF 00000001 00000000" + Z(3) + "00000001 00" + Z(1) + "00000001 00" + Z(7) + Z(3) + Z(1) +
             Z(2) + "00000000 00000000 00000001" + Z(3) + "00000001 000003E8 00000006 00000014 00000064" +
             Z(4) + Z(2) + Z(2) + "00000001 00"},
        {"pets: a fault set back to none", Request(3, 0, 0), true,
         "00000000 00000000 00000003 00000000" + Md5("3033")},
        {"a kind without member", Request(12, 0, 20), true, "FFFFFFFF 00000001 0000000C 00000001 00"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(config, c.request);
        ASSERT_EQ(a.answered, c.answered) << c.what;
        // A row that expects no answer has an empty reply text which stands for nothing, so the
        // body is compared for answered rows only.
        if (c.answered) {
            EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply))) << c.what;
        }
    }
}

TEST(GameServerPeerConfigTest, UnsetConfigurationAndUnreadableRequestsAreLeftUnanswered) {
    // The rows below hold references to these two objects, so both have to be declared before the
    // table and outlive it.
    const GameServerPeerConfig none;
    const GameServerPeerConfig demo = Demo();
    // An empty md5 is still a count of 1 and a NUL, so a count of 0 is malformed. The longest md5
    // is 32 characters: 0x22 announces 33 and the NUL, one too many. In the row without a NUL the
    // single counted byte is 41, and the last row has one byte left over after a well-formed
    // request. A request is answered only if it is read exactly to its end.
    const struct {
        const char* what;
        const GameServerPeerConfig& config;
        uint32_t cmd;
        Bytes request;
    } cases[] = {
        {"no configuration", none, 126, Request(1, 0, 20)},
        {"another command", demo, 124, Request(1, 0, 20)},
        {"cut short", demo, 126, H("00000001 00000000 00000014")},
        {"md5 count 0", demo, 126, Request(1, 0, 20, "00000000")},
        {"md5 of 33 characters", demo, 126, Request(1, 0, 20, "00000022" + std::string(66, '6') + "00")},
        {"md5 without its NUL", demo, 126, Request(1, 0, 20, "00000001 41")},
        {"a byte after the md5", demo, 126, Request(1, 0, 20, "00000001 00 00")},
    };
    for (const auto& c : cases) {
        uint32_t replyCmd = 0;
        Bytes reply;
        // Answer is called directly because one row needs a command other than 126. The unset
        // configuration gets a well-formed request, so its refusal can come only from the missing
        // data.
        EXPECT_FALSE(c.config.Answer(c.cmd, c.request, GameServerPeerCodec::kVersion, replyCmd, reply))
            << c.what;
    }
}

// A friend challenge's reward as the client reads the configuration: the winner's coins are
// value15, the loser's coins, the winner's points and the loser's points the challenge rewards.
TEST(GameServerPeerConfigTest, TheChallengeRewardIsTheWinnersOrTheLosers) {
    EXPECT_EQ(GameServerPeerConfig().ChallengeReward(true), std::make_pair(0u, 0u)) << "no configuration";
    const GameServerPeerConfig demo = Demo();
    // The pair is coins, then points. The demo body lists the same figures as 100, 10, 20, 30,
    // grouped by coins and points and not by winner and loser, so the winner takes the first and
    // third and the loser the second and fourth.
    EXPECT_EQ(demo.ChallengeReward(true), std::make_pair(100u, 20u));
    EXPECT_EQ(demo.ChallengeReward(false), std::make_pair(10u, 30u));
}

// The shop activities written out from the notification's layout: count, then per activity the
// id, start and end (u64 each), the type (i32) and the member the type selects.
TEST(GameServerPeerConfigTest, ActivityNotificationMatchesItsHandWrittenBytes) {
    testpeers::PeerActivity oneValue;
    oneValue.activityId = 3;
    oneValue.startTime = 10;
    oneValue.endTime = 20;
    oneValue.type = 1;
    oneValue.value = 5;
    // Has a value of 5 although its type selects no member. The expected body stops after the
    // type, which shows that the value is not sent for a type the layout doesn't know.
    testpeers::PeerActivity unknown;
    unknown.activityId = 4;
    unknown.type = 9;
    unknown.value = 5;
    testpeers::PeerActivity longSale;
    longSale.activityId = 5;
    longSale.type = 4;
    // Id 5, no start or end, type 4 and a count of 0x0A. The count is that of the entries sent,
    // ten, and not of the eleven the activity holds; a count of 11 would make a reader take
    // following bytes for an entry.
    std::string longSaleHex = "0000000000000005 0000000000000000 0000000000000000 00000004 0000000A";
    for (uint32_t i = 0; i < 11; ++i) {
        longSale.discounts.push_back({3001 + i, 90});
        // The eleventh discount goes into the activity but not into the expected text. 0000005A is
        // the 90 of each entry, and a formatted entry is 18 characters and a NUL, well inside the
        // buffer.
        if (i < 10) {
            char entry[32];
            std::snprintf(entry, sizeof(entry), "%08X 0000005A ", 3001 + i);
            longSaleHex += entry;
        }
    }
    // The time is passed in, so the windows are fixed numbers: 1700000000 - 3600 is 6553E2F0 and
    // 1700000000 + 86400 is 65554280. With 100 the start would be -3500, which as an unsigned
    // 64-bit number would lie far in the future, so it is held at 0; the end is 86500, 000151E4.
    const struct {
        const char* what;
        std::vector<testpeers::PeerActivity> activities;
        std::string body;
    } cases[] = {
        {"the demo sale and gift box, an hour before to a day after 1700000000",
         GameServerPeerConfig::DemoActivities(1700000000),
         "00000002"
         // Sale 1: 3001 at 80 %, 3002 at 50 %.
         "0000000000000001 000000006553E2F0 0000000065554280 00000004"
         "00000002 00000BB9 00000050 00000BBA 00000032"
         // Activity 2: box 10001, icon 1, 600 coins, no crystals, name, description, 3001 x2, 9999 x1.
         "0000000000000002 000000006553E2F0 0000000065554280 00000007"
         "00002711 00000001 00000258 00000000"
         "00000010 53686F705F426F785F4E616D655F3100"
         "00000010 53686F705F426F785F446573635F3100"
         "00000002 00000BB9 00000002 0000270F 00000001"},
        {"a window that would start before 0 starts at 0", GameServerPeerConfig::DemoActivities(100),
         "00000002"
         "0000000000000001 0000000000000000 00000000000151E4 00000004"
         "00000002 00000BB9 00000050 00000BBA 00000032"
         "0000000000000002 0000000000000000 00000000000151E4 00000007"
         "00002711 00000001 00000258 00000000"
         "00000010 53686F705F426F785F4E616D655F3100"
         "00000010 53686F705F426F785F446573635F3100"
         "00000002 00000BB9 00000002 0000270F 00000001"},
        {"type 1 carries one value, type 9 nothing past itself",
         {oneValue, unknown},
         "00000002"
         "0000000000000003 000000000000000A 0000000000000014 00000001 00000005"
         "0000000000000004 0000000000000000 0000000000000000 00000009"},
        {"a sale of eleven entries goes out with its first ten", {longSale}, "00000001" + longSaleHex},
        {"no activities", {}, "00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerCodec::ActivityNotifyBody(c.activities)),
                  GameServerPeerCodec::Hex(H(c.body)))
            << c.what;
    }
}

// A ';' list of decimal numbers as the catalogue's texts hold them.
std::vector<uint32_t> CatalogueSplitList(const std::string& text) {
    std::vector<uint32_t> values;
    size_t at = 0;
    while (at < text.size()) {
        // Without a further ';' find gives npos, which min brings down to the text's end. For
        // "3;4" the ends are 1 and 3, and then at is 4, past the size, and the loop stops. An
        // empty text gives no values and a closing ';' adds none, but an empty part between two
        // ';' makes stoul throw.
        const size_t end = std::min(text.find(';', at), text.size());
        values.push_back(static_cast<uint32_t>(std::stoul(text.substr(at, end - at))));
        at = end + 1;
    }
    return values;
}

// The list text names exactly the array's leading values; the rest of the array is 0.
void ExpectListMatches(const std::string& text, const std::array<uint32_t, 12>& values,
                       const std::string& what) {
    const std::vector<uint32_t> listed = CatalogueSplitList(text);
    // A fatal check leaves just this function, so the caller goes on with its other lists. Without
    // it, the values of a longer list past the twelfth would go unnoticed, because the loop runs
    // over the array.
    ASSERT_LE(listed.size(), values.size()) << what;
    for (size_t i = 0; i < values.size(); ++i) {
        // For the text "3;4" the array has to be 3, 4 and then ten zeros. An array value missing
        // from the text fails here just as a wrong one does.
        EXPECT_EQ(values[i], i < listed.size() ? listed[i] : 0u) << what << " [" << i << "]";
    }
}

TEST(GameServerPeerConfigTest, DemoCatalogueHoldsTheSharedIdsAndConsistentLists) {
    const testpeers::PeerConfigSet set = GameServerPeerConfig::DemoCatalogue();
    std::map<uint32_t, testpeers::PeerShopItem> items;
    for (const testpeers::PeerShopItem& item : set.shopItems) {
        // emplace keeps the first item and reports false for a repeated id, so a duplicate is
        // named here and not silently merged by the map.
        EXPECT_TRUE(items.emplace(item.itemId, item).second) << "item " << item.itemId << " twice";
        EXPECT_FALSE(item.text1.empty()) << item.itemId;
    }
    const struct {
        uint32_t first, last;
    } ranges[] = {{1, 25},      {401, 425},   {3001, 3007}, {4001, 4005},
                  {5001, 5005}, {5301, 5302}, {6001, 6009}, {7001, 7008}};
    size_t inRanges = 0;
    for (const auto& r : ranges) {
        for (uint32_t id = r.first; id <= r.last; ++id) {
            EXPECT_EQ(items.count(id), 1u) << "item " << id;
        }
        inRanges += r.last - r.first + 1;
    }
    // The ranges don't overlap and their ids were looked up one by one, so equal totals (86) leave
    // no room for an item outside them.
    EXPECT_EQ(items.size(), inRanges) << "no item outside the shared ranges";
    // These lookups use operator[], which adds a blank item for a missing id. They have to come
    // after the size check, or they could change the count it compares. Item 3001 has order 1 and
    // 3007 has order 7.
    for (uint32_t id = 3001; id <= 3007; ++id) {
        EXPECT_EQ(items[id].value3, id - 3000) << "display order of " << id;
    }
    // A point pack's name: kind, validity in seconds, points.
    EXPECT_EQ(CatalogueSplitList(items[5301].text1).size(), 3u);
    // rfind from position 0 can match only at the very start, so this asks for a prefix and not
    // for the text somewhere inside.
    EXPECT_EQ(items[5302].text2.rfind("TEXT_", 0), 0u);

    const struct {
        uint32_t type;
        uint32_t actionType;
        bool skill;
        int32_t produceKind;
        uint32_t produceItem;
        const char* resName;
    } pets[] = {{1, 1, false, 0, 0, "Pup"},
                {2, 2, false, 2, 0, "Kit"},
                {24, 1, true, 3, 3003, "Creature"},
                {25, 2, true, -1, 0, "Creature"}};
    // The rows are matched with the pets by index, so the order counts as well as the number. A
    // shorter list must stop the test before set.pets[i] is read.
    ASSERT_EQ(set.pets.size(), std::size(pets));
    for (size_t i = 0; i < std::size(pets); ++i) {
        const testpeers::PeerPetConfig& pet = set.pets[i];
        const std::string what = "pet " + std::to_string(pets[i].type);
        EXPECT_EQ(pet.petId, pets[i].type) << what;
        EXPECT_EQ(pet.text1, pets[i].resName) << what;
        EXPECT_EQ(pet.value1, pets[i].actionType) << what;
        // The field is unsigned but holds a signed number: a pet without a skill has a negative
        // one, which would read as a huge positive value without the cast. value22 is read the
        // same way, where pet 25 expects -1.
        EXPECT_EQ(static_cast<int32_t>(pet.value15) >= 0, pets[i].skill) << what;
        EXPECT_EQ(pet.value16 != 0, pets[i].skill) << what << ": the skill chance";
        EXPECT_EQ(static_cast<int32_t>(pet.value22), pets[i].produceKind) << what;
        EXPECT_EQ(pet.values3[0], pets[i].produceItem) << what;
        EXPECT_FALSE(pet.text2.empty()) << what;
        // A list is kept twice, as text and as array. The helper holds the two together, so a
        // change to one has to be made to the other.
        ExpectListMatches(pet.text5, pet.values1, what + " intimate roles");
        ExpectListMatches(pet.text6, pet.values2, what + " intimate mounts");
        ExpectListMatches(pet.text7, pet.values3, what + " produce items");
        ExpectListMatches(pet.text8, pet.values4, what + " produce amounts");
    }
    EXPECT_EQ(set.pets[2].value16, 0x3E4CCCCDu) << "0.2 as its f32 pattern";

    std::map<uint32_t, uint32_t> maxLevels;
    for (const auto& info : set.mountInfos) {
        maxLevels[info[0]] = info[1];
    }
    EXPECT_EQ(maxLevels, (std::map<uint32_t, uint32_t>{
                             {1, 12}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}}));
    // Every level a mount can reach has its record, mount 1's top level included.
    ASSERT_EQ(set.mountLevels.size(), 12u);
    for (uint32_t level = 1; level <= 12; ++level) {
        EXPECT_EQ(set.mountLevels[level - 1].values[0], level);
    }
    EXPECT_EQ(set.mountLevels[0].values[1], 0x3E4CCCCDu) << "the level-one magnet addition, 0.2";

    // The shipped role level table: level, magnet, ladder, third, invincible and fly times, score
    // and coin additions, eighth value (f32 patterns), then the level; top level 25 for roles 1-9.
    ASSERT_EQ(set.roleLevels.size(), 25u);
    for (uint32_t level = 1; level <= 25; ++level) {
        EXPECT_EQ(set.roleLevels[level - 1].values[0], level);
        // The level stands twice in a record, first and again behind the eight figures, and both
        // have to agree.
        EXPECT_EQ(set.roleLevels[level - 1].values[9], level);
    }
    const std::array<uint32_t, 10> first = {1,           0x40A00000u, 0x40A00000u, 0, 0x40A00000u,
                                            0x3F800000u, 0,           0,           0, 1};
    // Level 25 is 24 steps above level one: 5.0 + 24 x 0.2 is 9.8, 1.0 + 24 x 0.05 is 2.2 and 24 x
    // 0.01 is 0.24. The comparison is by bit pattern, so a figure rounded differently in its last
    // bit fails.
    const std::array<uint32_t, 10> top = {25,          0x411CCCCDu, 0x411CCCCDu, 0x3E75C28Fu, 0x411CCCCDu,
                                          0x400CCCCDu, 0x3E75C28Fu, 0x3E75C28Fu, 0,           25};
    EXPECT_EQ(set.roleLevels[0].values, first) << "5.0, 5.0, 0, 5.0, 1.0, 0, 0, 0";
    EXPECT_EQ(set.roleLevels[24].values, top) << "9.8, 9.8, 0.24, 9.8, 2.2, 0.24, 0.24, 0";
    std::map<uint32_t, uint32_t> roleTops;
    for (const auto& info : set.roleInfos) {
        roleTops[info[0]] = info[1];
    }
    EXPECT_EQ(roleTops, (std::map<uint32_t, uint32_t>{
                            {1, 25}, {2, 25}, {3, 25}, {4, 25}, {5, 25}, {6, 25}, {7, 25}, {8, 25}, {9, 25}}));
    // No pair comes twice, the first number is 4 to 8 and the second 1 to 10, and there are 50
    // pairs. Together these checks mean that each of the 5 x 10 combinations is there exactly
    // once.
    std::set<std::pair<uint32_t, uint32_t>> params;
    for (const auto& row : set.mountParams) {
        EXPECT_TRUE(params.insert({row[1], row[2]}).second) << row[1] << "/" << row[2];
        EXPECT_TRUE(row[1] >= 4 && row[1] <= 8 && row[2] >= 1 && row[2] <= 10) << row[1] << "/" << row[2];
    }
    EXPECT_EQ(params.size(), 50u);
    ASSERT_EQ(set.loginRewards.size(), 7u);
    for (uint32_t day = 1; day <= 7; ++day) {
        EXPECT_EQ(set.loginRewards[day - 1].value1, day);
        // Two commas part the text into its three pieces. Lists inside a piece use ':' in the demo
        // page, so they don't add to the count.
        EXPECT_GE(
            std::count(set.loginRewards[day - 1].text3.begin(), set.loginRewards[day - 1].text3.end(), ','),
            2)
            << "day " << day << ": kind, ids, counts";
    }
}

// The client keeps a level record as the level's byte and then eight f32 values (the durations
// and additions the upgrade pages print): a whole number sent there reads as a denormal such as
// 1.4013e-45. Every set's level records carry a level and f32 patterns of plain figures.
TEST(GameServerPeerConfigTest, EveryLevelRecordCarriesFloatFigures) {
    const struct {
        const char* set;
        std::vector<PeerLevelEffect> levels;
    } sets[] = {
        {"demo role levels", GameServerPeerConfig::DemoSet().roleLevels},
        {"demo mount levels", GameServerPeerConfig::DemoSet().mountLevels},
        {"catalogue role levels", GameServerPeerConfig::DemoCatalogue().roleLevels},
        {"catalogue mount levels", GameServerPeerConfig::DemoCatalogue().mountLevels},
        {"shop role levels", GameServerPeerShop::RoleLevels()},
    };
    for (const auto& s : sets) {
        // An empty table would pass the loop below without a single check.
        ASSERT_FALSE(s.levels.empty()) << s.set;
        for (const PeerLevelEffect& level : s.levels) {
            // The client keeps the level in one byte, so 256 would arrive as 0.
            EXPECT_GE(level.values[0], 1u) << s.set;
            EXPECT_LE(level.values[0], 255u) << s.set;
            // Indexes 1 to 8 are the f32 figures; 0 and 9 hold the level as a whole number and
            // would fail this check. The message counts from one, so index 1 is printed as value
            // 2.
            for (size_t i = 1; i <= 8; ++i) {
                float figure = 0.0f;
                // Copying the bytes reads the pattern as a float without converting the number,
                // and without the undefined behaviour of a pointer cast.
                std::memcpy(&figure, &level.values[i], sizeof(figure));
                // A whole 5 sent as a pattern reads as about 7e-45, a denormal, which isnormal
                // refuses along with infinities and NaN. Zero isn't normal either but is a valid
                // addition, so it is let through on its own. The limit of 1000 catches patterns
                // that are normal floats but no sensible figure.
                EXPECT_TRUE(figure == 0.0f || (std::isnormal(figure) && std::fabs(figure) < 1000.0f))
                    << s.set << ", level " << level.values[0] << ", value " << i + 1 << ": " << figure;
            }
        }
    }
}

TEST(GameServerPeerConfigTest, DemoCatalogueAnswersEveryCachedKindUnchangedForItsMd5) {
    GameServerPeerConfig config;
    config.UseDemoCatalogue();
    // The kinds that have a stored md5. The others answer with an empty one and so have no
    // unchanged answer to test.
    const struct {
        uint32_t kind;
        uint32_t pageSize;
    } kinds[] = {{1, 20}, {2, 80}, {3, 20}, {4, 80}, {8, 256}, {9, 256}};
    for (const auto& k : kinds) {
        const std::string what = "kind " + std::to_string(k.kind);
        const std::string md5 = GameServerPeerConfig::CatalogueMd5(k.kind);
        ASSERT_EQ(md5.size(), 32u);
        // With the same digest in both sets, a client that had cached the demo set would be told
        // "unchanged" and would keep the wrong records.
        EXPECT_NE(md5, GameServerPeerConfig::DemoMd5(k.kind)) << "another set, another digest";
        Bytes md5Text;
        // Request takes hex, so the digest is first put into its wire form, count and NUL
        // included. The same bytes close the expected reply.
        GameServerPeerCodec::PutText(md5Text, md5);
        const Answered unchanged =
            Ask(config, Request(k.kind, 0, k.pageSize, GameServerPeerCodec::Hex(md5Text)));
        Bytes expected;
        // Status 1, last page 1, the kind and a record count of 0.
        for (uint32_t value : {1u, 1u, k.kind, 0u}) {
            GameServerPeerCodec::PutU32(expected, value);
        }
        expected.insert(expected.end(), md5Text.begin(), md5Text.end());
        EXPECT_EQ(GameServerPeerCodec::Hex(unchanged.body), GameServerPeerCodec::Hex(expected)) << what;
        // The same page without a digest has to bring status 0 and at least one record. This rules
        // out that the answer before it came without records because the kind had none.
        const Answered fresh = Ask(config, Request(k.kind, 0, k.pageSize));
        ASSERT_GE(fresh.body.size(), 16u) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(fresh.body.data()), 0u) << what;
        EXPECT_GT(GameServerPeerCodec::GetU32(fresh.body.data() + 12), 0u) << what << ": records";
    }
}

// A match's points as the result page shows them: raised by the pet's match-point bonus of the
// catalogue's pet table (pet 24: 0.05, pet 25: 0.1, pets 1 and 2 none), truncated.
TEST(GameServerPeerConfigTest, MatchPointsCarryThePetsBonusAsTheResultPageShowsThem) {
    GameServerPeerConfig bare;
    GameServerPeerConfig catalogue;
    catalogue.UseDemoCatalogue();
    // 10 points with pet 25 are 10 x 1.1 = 11. With pet 24, 10 x 1.05 = 10.5 is cut to 10, while
    // 20 x 1.05 reaches 21. Type 0 and the unknown type 99 get no bonus, and 0 points stay 0
    // whatever the bonus.
    const struct {
        uint32_t points, petType, paid;
    } cases[] = {
        {10, 25, 11}, {10, 24, 10}, {20, 24, 21}, {10, 1, 10}, {10, 0, 10}, {10, 99, 10}, {0, 25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points with pet " + std::to_string(c.petType));
        EXPECT_EQ(bare.MatchPoints(c.points, c.petType), c.points) << "no configuration, no bonus";
        EXPECT_EQ(catalogue.MatchPoints(c.points, c.petType), c.paid);
    }
    // A bonus that would carry the points past 32 bits holds them at the largest; a negative one
    // below zero at 0.
    EXPECT_EQ(GameServerPeerConfig::BonusPoints(UINT32_MAX, 1.0f), UINT32_MAX);
    // 10 x (1 - 2) is -10, which must end as 0 and not wrap to a huge number. Converting a
    // floating value outside the range of the target type is undefined in C++, so the limits have
    // to be applied before the conversion.
    EXPECT_EQ(GameServerPeerConfig::BonusPoints(10, -2.0f), 0u);
}

} // namespace

} // namespace GameServerPeerConfigTestCases
