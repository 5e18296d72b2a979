// The peer's answers to finished friend challenge runs against bodies written out by hand from the
// record layouts: big-endian numbers, texts as a u32 byte count (text and NUL) followed by the bytes.

#include "GameServerPeerMatch.h"
#include "GameServerPeerCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace GameServerPeerMatchTestCases {

namespace {

using testpeers::AskVersionedPart;
using testpeers::GameServerPeerMatch;
using testpeers::PeerAnswered;

PeerAnswered Ask(GameServerPeerMatch& peer, uint32_t cmd, const std::string& requestHex,
                 uint16_t version = 16) {
    return AskVersionedPart(peer, cmd, requestHex, version);
}

// "friend03" as a text field: 9 bytes with the NUL.
const std::string kFriendText = "00000009"
                                "667269656E643033"
                                "00";
// "recv01", a received challenge's key: 7 bytes with the NUL.
const std::string kKeyText = "00000007"
                             "72656376303100";
const std::string kEmptyText = "00000001"
                               "00";
const std::string kZeroRun = "00000000000000000000000000000000"; // four u32 zeros
const std::string kReward = "00000001"
                            "000000C8"
                            "0000001E"
                            "00000000"; // 1, 200, 30, 0

TEST(GameServerPeerMatchTest, FinishedRunsAreAnsweredWithTheChallengeRecord) {
    const struct {
        const char* what;
        uint32_t cmd;
        int32_t result; // scripted before the request; 0 leaves the default
        uint16_t version;
        std::string request;
        uint32_t replyCmd;
        std::string reply;
    } cases[] = {
        {"the challenger's run: the new open challenge keyed by its id, naming the friend", 570, 0, 16,
         kFriendText + "000001F5"  // challenge 501
                       "00000001"  // mode 1
                       "00000000", // the third value
         571,
         "00000000" // result
         "00000004"
         "35303100" + // key "501"
             kFriendText +
             "00000000000001F5" // id
             "00000001"         // the mode
             "00000000"         // the next value
             "00000000" +       // state 0: open
             kEmptyText +       // no text yet
             "0000000000000000"
             "00000000" +
             kZeroRun + kZeroRun + kReward},
        {"the answer: the finished challenge with its result text", 560, 0, 16,
         kKeyText + "00000015"  // challenge 21
                    "00000000", // the second value
         561,
         "00000000" + kKeyText + kEmptyText + // no friend named
             "0000000000000015"
             "00000000"
             "00000000"
             "00000002" // state 2: finished
             "00000009"
             "57656C6C2072756E00" // "Well run"
             "0000000000000000"
             "00000000" +
             kZeroRun + kZeroRun + kReward},
        {"a reader before version 15 gets no reward values", 560, 0, 14,
         kKeyText + "00000015"
                    "00000000",
         561,
         "00000000" + kKeyText + kEmptyText +
             "0000000000000015"
             "00000000"
             "00000000"
             "00000002"
             "00000009"
             "57656C6C2072756E00"
             "0000000000000000"
             "00000000" +
             kZeroRun + kZeroRun},
        {"a refused run carries an empty record", 570, -1, 16,
         kFriendText + "000001F5"
                       "00000000"
                       "00000000",
         571,
         "FFFFFFFF" + kEmptyText + kEmptyText +
             "0000000000000000"
             "00000000"
             "00000000"
             "00000000" +
             kEmptyText +
             "0000000000000000"
             "00000000" +
             kZeroRun + kZeroRun + kZeroRun},
    };
    for (const auto& c : cases) {
        GameServerPeerMatch peer;
        peer.Enable();
        if (c.result != 0) {
            ASSERT_TRUE(peer.SetResult(c.cmd, c.result));
        }
        const PeerAnswered a = Ask(peer, c.cmd, c.request, c.version);
        EXPECT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, c.replyCmd) << c.what;
        EXPECT_EQ(a.hex, c.reply) << c.what;
        EXPECT_EQ(peer.Finished(), c.result == 0 ? 1u : 0u) << c.what;
    }
}

TEST(GameServerPeerMatchTest, OnlyWholeRequestsOfItsOwnAreAnswered) {
    GameServerPeerMatch peer;
    EXPECT_FALSE(Ask(peer, 560,
                     kKeyText + "00000015"
                                "00000000")
                     .answered)
        << "not enabled";
    EXPECT_FALSE(peer.SetResult(572, 0)) << "a start is another part's";
    ASSERT_TRUE(peer.SetResult(560, 0)) << "a scripted result enables the answers";
    const struct {
        uint32_t cmd;
        std::string request;
    } cases[] = {
        {570, kFriendText + "000001F5"
                            "00000001"}, // the third value is missing
        {560, kKeyText + "00000015"
                         "00000000"
                         "00000000"}, // a value too many
        {560, "00000041" + std::string(130, '6') +
                  "00000015"
                  "00000000"}, // a 65-byte key
        {570, "00000003"
              "61626300"
              "000001F5"
              "00000000"
              "00000000"},               // "abc" without its NUL
        {572, kFriendText + "00000000"}, // not a finished run
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Ask(peer, c.cmd, c.request).answered) << c.cmd << " " << c.request;
    }
    EXPECT_EQ(peer.Finished(), 0u);
}

} // namespace

} // namespace GameServerPeerMatchTestCases
