// The peer's social answers against bodies written out by hand from the record layouts: the
// nearby ranking request {0, gender}, the position removal (one byte) and the achievement flags
// (an i32 count of at most 13, then id and flag pairs), big-endian.

#include "GameServerPeerSocial.h"
#include "GameServerPeerCodec.h"
#include "PeerAsk.h"

#include <gtest/gtest.h>

#include <string>

namespace GameServerPeerSocialTestCases {

namespace {

using testpeers::AskPart;
using testpeers::GameServerPeerSocial;
using testpeers::PeerAnswered;

// Fourteen id and flag pairs: one more than a request holds.
std::string SocialFlagPairs(int n) {
    std::string hex;
    for (int i = 0; i < n; ++i) {
        hex += "0000000700000001";
    }
    return hex;
}

TEST(GameServerPeerSocialTest, NothingIsAnsweredUntilEnabled) {
    GameServerPeerSocial peer;
    EXPECT_FALSE(AskPart(peer, 304, "0000000000000000").answered);
    EXPECT_FALSE(peer.SetResult(306, 0)) << "the position report is the account's";
}

TEST(GameServerPeerSocialTest, EachRequestIsAnsweredWithItsScriptedResult) {
    const struct {
        const char* name;
        uint32_t cmd;
        int32_t result; // scripted when not 0
        std::string request;
        uint32_t replyCmd;
        std::string reply;
    } cases[] = {
        {"every gender", 304, 0, "0000000000000000", 305, "000000000000000000000000"},
        {"girls, refused", 304, -3, "0000000000000002", 305, "0000000000000000FFFFFFFD"},
        {"position removed", 308, 0, "00", 309, "00000000"},
        {"position removal refused", 308, 5, "01", 309, "00000005"},
        {"one flag", 702, 0,
         "00000001"
         "0000000700000001",
         703, "00000000"},
        {"thirteen flags", 702, 0, "0000000D" + SocialFlagPairs(13), 703, "00000000"},
        {"no flag", 702, 0, "00000000", 703, "00000000"},
        {"two notes deleted", 202, 0,
         "00000002"
         "0000000400000001"
         "0000000400000003",
         203,
         "0000000100"
         "00000002"
         "0000000400000001"
         "00000000"
         "0000000400000003"
         "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeerSocial peer;
        peer.Enable();
        if (c.result != 0) {
            ASSERT_TRUE(peer.SetResult(c.cmd, c.result));
        }
        const PeerAnswered a = AskPart(peer, c.cmd, c.request);
        ASSERT_TRUE(a.answered);
        EXPECT_EQ(a.replyCmd, c.replyCmd);
        EXPECT_EQ(a.hex, c.reply);
    }
}

TEST(GameServerPeerSocialTest, BadBodiesAreNotAnswered) {
    const struct {
        const char* name;
        uint32_t cmd;
        std::string request;
    } cases[] = {
        {"nearby: short", 304, "00000000"},
        {"nearby: first field not 0", 304, "0000000100000000"},
        {"nearby: gender 3", 304, "0000000000000003"},
        {"nearby: trailing byte", 304, "000000000000000000"},
        {"removal: empty", 308, ""},
        {"removal: two bytes", 308, "0000"},
        {"flags: fourteen", 702, "0000000E" + SocialFlagPairs(14)},
        {"flags: negative count", 702, "FFFFFFFF"},
        {"flags: count larger than the body", 702,
         "00000002"
         "0000000700000001"},
        {"flags: no count", 702, "000000"},
        {"delete: 101 ids", 202, "00000065" + std::string(101 * 16, '0')},
        {"delete: count larger than the body", 202,
         "00000002"
         "0000000400000001"},
        {"another command", 310, "00"},
    };
    GameServerPeerSocial peer;
    peer.Enable();
    for (const auto& c : cases) {
        EXPECT_FALSE(AskPart(peer, c.cmd, c.request).answered) << c.name;
    }
}

} // namespace

} // namespace GameServerPeerSocialTestCases
