// The peer's social answers against bodies written out by hand from the record layouts: the
// nearby ranking request {0, gender}, the position removal (one byte) and the achievement flags
// (an i32 count of at most 13, then id and flag pairs), big-endian.

#include "GameServerPeerSocial.h"
#include "GameServerPeerCodec.h"
#include "PeerAsk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameServerPeerSocialTestCases {

namespace {

using testpeers::AskPart;
using testpeers::GameServerPeerSocial;
using testpeers::PeerAnswered;

// Fourteen id and flag pairs: one more than a request holds.
std::string SocialFlagPairs(int n) {
    // Each pair is id 7 with flag 1, eight bytes or sixteen digits. The count in front is left to
    // the caller, who must write the one that fits n, as in 0000000D before thirteen pairs.
    std::string hex;
    for (int i = 0; i < n; ++i) {
        hex += "0000000700000001";
    }
    return hex;
}

// A note to "near01" (mail type 4, no sender name or text at the top) whose 35-byte blob is cut 1,
// body type 1, param 0, value 2, name "Me", message "Hi" and no picture; mailType and the blob's
// cut can be changed.
std::string SocialNoteRequest(const char* mailType = "00000004", const char* cut = "00000001") {
    // The text lengths count the closing zero, so "near01" is written with 7. The blob length 0x23
    // is 35: four words (16 bytes), then 7 for "Me", 7 for "Hi" and 5 for the empty picture.
    // Replacements for mailType and cut must keep eight digits, or the later fields shift.
    return std::string("00000007" "6E656172303100") + mailType +
           "00000000" "00000000" "0000000100" "0000000100"
           "00000023" + cut + "00000001" "00000000" "00000002" "000000034D6500" "00000003486900" "0000000100";
}

// The refusals differ from the grant in more than the result: the mail id and the note count are
// both zero, while the receiver is still named. A refused note must not turn up in SentNotes
// either.
TEST(GameServerPeerSocialTest, NotesAreTakenOrRefusedAsScripted) {
    const struct {
        int32_t result;
        std::string reply;
        size_t taken;
    } cases[] = {
        {0, "00000000" "0000000000002329" "000000076E656172303100" "0000000000000001", 1},
        {5, "00000005" "0000000000000000" "000000076E656172303100" "0000000000000000", 0},
        {8, "00000008" "0000000000000000" "000000076E656172303100" "0000000000000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        GameServerPeerSocial peer;
        peer.Enable();
        // Result 0 is left unscripted, which shows that an enabled peer grants a note by itself.
        // SetResult reports whether it takes the command, so a refusal there stops the test.
        if (c.result != 0) {
            ASSERT_TRUE(peer.SetResult(200, c.result));
        }
        const PeerAnswered a = AskPart(peer, 200, SocialNoteRequest());
        ASSERT_TRUE(a.answered);
        EXPECT_EQ(a.replyCmd, 201u);
        EXPECT_EQ(a.hex, c.reply);
        // The size is asserted before element 0 is read below.
        ASSERT_EQ(peer.SentNotes().size(), c.taken);
        if (c.taken != 0) {
            // The request's own sender name and text are empty, so the name, message and value
            // compared here can have come only from the note's blob.
            EXPECT_EQ(peer.SentNotes()[0].receiver, "near01");
            EXPECT_EQ(peer.SentNotes()[0].senderName, "Me");
            EXPECT_EQ(peer.SentNotes()[0].message, "Hi");
            EXPECT_EQ(peer.SentNotes()[0].senderValue, 2u);
        }
    }
    // A second note to the same player counts two.
    GameServerPeerSocial peer;
    // A fresh peer starts its mail ids and note counts again, hence the first note's id is 0x2329
    // as above. The second gets 0x232A, and its last field rises to 2.
    peer.Enable();
    AskPart(peer, 200, SocialNoteRequest());
    EXPECT_EQ(AskPart(peer, 200, SocialNoteRequest()).hex,
              "00000000" "000000000000232A" "000000076E656172303100" "0000000000000002");
}

TEST(GameServerPeerSocialTest, NearbyPushBodies) {
    using testpeers::GameServerPeerCodec;
    // Each id is written with its length including the closing zero: "aa" becomes 3 and then 61 61
    // 00.
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerSocial::NearbyGoneBody({"aa", "b"})),
              "00000002" "00000003616100" "000000026200");
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerSocial::NearbyGoneBody({})), "00000000");
    const std::vector<std::string> many(31, "x");
    // Thirty-one ids go in and the count reads 0x1E, which is 30. The first eight digits are the
    // four count bytes.
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerSocial::NearbyGoneBody(many)).substr(0, 8), "0000001E")
        << "at most 30 ids";
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerSocial::NearbyReloadBody(7)), "00000007");
}

TEST(GameServerPeerSocialTest, NothingIsAnsweredUntilEnabled) {
    GameServerPeerSocial peer;
    // The same body is answered in the "every gender" case below, so the missing Enable is what
    // keeps the peer silent here.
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
    // Every case gets its own peer, so a result scripted for one request can't reach the next case
    // of the same command. The result's place depends on the reply: -3 is the last word of a 305,
    // while 5 is the whole of a 309.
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
    // The oversized lists are built whole: 0x65 is 101, followed by 101 ids of eight bytes, and
    // 0x0E is followed by fourteen pairs. Count and body agree there, so these cases test the
    // count itself. Other cases declare two entries and bring one.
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
        {"note: not a note mail", 200, SocialNoteRequest("00000001")},
        {"note: blob of another cut", 200, SocialNoteRequest("00000004", "00000000")},
        {"note: trailing byte", 200, SocialNoteRequest() + "00"},
        {"note: cut short", 200, SocialNoteRequest().substr(0, 60)},
        {"another command", 310, "00"},
    };
    // One peer can serve all the cases because each is expected to go unanswered.
    GameServerPeerSocial peer;
    peer.Enable();
    for (const auto& c : cases) {
        EXPECT_FALSE(AskPart(peer, c.cmd, c.request).answered) << c.name;
    }
}

} // namespace

} // namespace GameServerPeerSocialTestCases
