// The peer's friend challenge answers against bodies written out by hand from the record layouts:
// big-endian numbers, texts as a u32 byte count (text and NUL) followed by the bytes.

#include "GameServerPeerChallenges.h"
#include "GameServerPeerCodec.h"
#include "PeerAsk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameServerPeerChallengesTestCases {

namespace {

using testpeers::AskPart;
using testpeers::Bytes;
using testpeers::GameServerPeerChallenges;
using testpeers::GameServerPeerCodec;
using testpeers::PeerAnswered;

// "friend03" as a text field: 9 bytes with the NUL.
const std::string kFriendText = "00000009"
                                "667269656E643033"
                                "00";


TEST(GameServerPeerChallengesTest, NothingIsAnsweredUntilEnabled) {
    GameServerPeerChallenges peer;
    EXPECT_FALSE(AskPart(peer, 574, kFriendText).answered);
    EXPECT_FALSE(peer.SetResult(566, 0)) << "not a challenge request of this part";
    EXPECT_FALSE(AskPart(peer, 574, kFriendText).answered);
}

TEST(GameServerPeerChallengesTest, EachRequestIsAnsweredWithItsScriptedResult) {
    GameServerPeerChallenges peer;
    peer.Enable();
    const struct {
        uint32_t cmd;
        int32_t result; // scripted before the request; 0 leaves the default
        std::string request;
        uint32_t replyCmd;
        std::string reply;
    } cases[] = {
        // Friend and value; result and the new challenge id (501, then 502).
        {572, 0, kFriendText + "00000001", 573,
         "00000000"
         "000001F5"},
        {572, 0, kFriendText + "00000000", 573,
         "00000000"
         "000001F6"},
        // A refused start carries no id.
        {572, -1006, kFriendText + "00000000", 573,
         "FFFFFC12"
         "00000000"},
        // The challenge key; result and a value.
        {562, -1002, kFriendText, 563,
         "FFFFFC16"
         "00000000"},
        // Value, friend, text "hi"; result, a 64-bit value and the friend.
        {576, 0,
         "00000000" + kFriendText +
             "00000003"
             "686900",
         577,
         "00000000"
         "0000000000000000" +
             kFriendText},
        // The key; result and the key.
        {574, 7, kFriendText, 575, "00000007" + kFriendText},
        // The switch: one mark {1, 0}.
        {130, 3,
         "00000001"
         "00000001"
         "00000000",
         131, "00000003"},
    };
    for (const auto& c : cases) {
        if (c.result != 0) {
            ASSERT_TRUE(peer.SetResult(c.cmd, c.result));
        }
        const PeerAnswered a = AskPart(peer, c.cmd, c.request);
        EXPECT_TRUE(a.answered) << c.cmd;
        EXPECT_EQ(a.replyCmd, c.replyCmd) << c.cmd;
        EXPECT_EQ(a.hex, c.reply) << c.cmd;
    }
}

// Only a granted claim settles a result: its key is handed on once, a refused claim's never.
TEST(GameServerPeerChallengesTest, GrantedRewardClaimsHandOnTheirKeysOnce) {
    GameServerPeerChallenges peer;
    peer.Enable();
    ASSERT_TRUE(AskPart(peer, 574, kFriendText).answered);
    EXPECT_EQ(peer.TakeRewarded(), std::vector<std::string>{"friend03"});
    EXPECT_TRUE(peer.TakeRewarded().empty());
    ASSERT_TRUE(peer.SetResult(574, -3));
    ASSERT_TRUE(AskPart(peer, 574, kFriendText).answered);
    EXPECT_TRUE(peer.TakeRewarded().empty()) << "refused";
}

TEST(GameServerPeerChallengesTest, BadBodiesAndUnscriptedSwitchesAreLeftToOthers) {
    GameServerPeerChallenges peer;
    peer.Enable();
    const struct {
        uint32_t cmd;
        std::string request;
    } cases[] = {
        {572, kFriendText},                        // the value is missing
        {574, kFriendText + "00"},                 // a byte too many
        {562, "00000041" + std::string(130, '6')}, // 65 bytes: above the field's 64
        {574, "00000003"
              "61626300"},                            // "abc" without its NUL inside the count
        {576, "00000000" + kFriendText + "00000000"}, // an empty text has no NUL either
        {130, "00000001"
              "00000001"
              "00000000"}, // the switch unscripted: the account's
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AskPart(peer, c.cmd, c.request).answered) << c.cmd << " " << c.request;
    }
}

} // namespace

} // namespace GameServerPeerChallengesTestCases
