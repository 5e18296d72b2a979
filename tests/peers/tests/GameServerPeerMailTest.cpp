// The peer's mailbox against bodies written out by hand from the record layouts: heart requests
// (406) answered by 407 per mail, bonus requests (212) by 213 with the attachment and a text, the
// pages of 10 with the total, and the counts, all without the mails taken.

#include "GameServerPeerMail.h"
#include "GameServerPeerCodec.h"
#include "PeerAsk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameServerPeerMailTestCases {

namespace {

using testpeers::AskPart;
using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerMail;
using testpeers::PeerAnswered;


std::string Hex(const std::string& spaced) {
    return GameServerPeerCodec::Hex(GameServerPeerCodec::FromHex(spaced));
}

std::string U32Hex(uint32_t value) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, value);
    return GameServerPeerCodec::Hex(out);
}

TEST(GameServerPeerMailTest, AnEmptyMailboxAnswersNothingUntilFilled) {
    GameServerPeerMail mail;
    EXPECT_FALSE(AskPart(mail, 204, "00000000 0000000A 00000002").answered);
    EXPECT_FALSE(AskPart(mail, 406, "00000001 0000000200000001").answered);
    mail.Fill(0, 0);
    const PeerAnswered page = AskPart(mail, 204, "00000000 0000000A 00000002");
    ASSERT_TRUE(page.answered);
    EXPECT_EQ(page.replyCmd, 205u);
    // result 0, total 0, value 0, no entry.
    EXPECT_EQ(page.hex, Hex("00000000 00000000 00000000 00000000"));
    // Other commands are the account's.
    EXPECT_FALSE(AskPart(mail, 300, "").answered);
}

TEST(GameServerPeerMailTest, HeartsAreTakenOncePerMail) {
    GameServerPeerMail mail;
    mail.Fill(3, 0);
    // Two ids, one of them unknown: received 1, then {0, id} and {-1, id}.
    const PeerAnswered first = AskPart(mail, 406, "00000002 0000000200000002 0000000200000063");
    ASSERT_TRUE(first.answered);
    EXPECT_EQ(first.replyCmd, 407u);
    EXPECT_EQ(first.hex, Hex("00000001 00000002 00000000 0000000200000002 FFFFFFFF 0000000200000063"));
    // Taken already: nothing received.
    const PeerAnswered again = AskPart(mail, 406, "00000001 0000000200000002");
    EXPECT_EQ(again.hex, Hex("00000000 00000001 FFFFFFFF 0000000200000002"));
    EXPECT_EQ(mail.Mails(2).size(), 2u);
    EXPECT_EQ(mail.HeartRequests(), (std::vector<uint64_t>{0x200000002ULL, 0x200000063ULL, 0x200000002ULL}));
    // A count beyond the ids the body holds, or above 100, does not read.
    EXPECT_FALSE(AskPart(mail, 406, "00000002 0000000200000001").answered);
    EXPECT_FALSE(AskPart(mail, 406, "00000065").answered);
}

TEST(GameServerPeerMailTest, ABonusComesWithItsAttachmentAndText) {
    GameServerPeerMail mail;
    mail.Fill(0, 2);
    // The second bonus: wings (kind 1, item 10000, 3); the text is 36 (24) bytes with its NUL.
    const PeerAnswered wings = AskPart(mail, 212, "0000000100000002 00000001");
    ASSERT_TRUE(wings.answered);
    EXPECT_EQ(wings.replyCmd, 213u);
    const std::string text = "Received: Hearts to start your runs";
    std::string textHex;
    for (char c : text) {
        static const char digits[] = "0123456789ABCDEF";
        textHex += digits[static_cast<uint8_t>(c) >> 4];
        textHex += digits[static_cast<uint8_t>(c) & 15];
    }
    EXPECT_EQ(wings.hex, Hex("00000000 0000000100000002 0000000000000000"
                             "00000001 00000001 00000000 00002710 00000003 00000000"
                             "00000024 " +
                             textHex + " 00"));
    // Gone: a second request is refused with an empty attachment.
    EXPECT_EQ(AskPart(mail, 212, "0000000100000002 00000001").hex,
              Hex("FFFFFFFF 0000000100000002 0000000000000000 00000000 00000001 00"));
    EXPECT_EQ(mail.Mails(1).size(), 1u);
    EXPECT_EQ(mail.BonusRequests(), (std::vector<uint64_t>{0x100000002ULL, 0x100000002ULL}));
}

TEST(GameServerPeerMailTest, PagesOfTenAndCountsFollowWhatIsLeft) {
    GameServerPeerMail mail;
    mail.Fill(25, 2);
    struct Case {
        const char* request;
        uint32_t entries;
        const char* firstId;
    };
    for (const Case& c : std::vector<Case>{{"00000000 0000000A 00000002", 10, "0000000200000001"},
                                           {"00000014 0000000A 00000002", 5, "0000000200000015"},
                                           {"00000000 00000064 00000002", 10, "0000000200000001"},
                                           {"00000019 0000000A 00000002", 0, ""}}) {
        SCOPED_TRACE(c.request);
        const PeerAnswered page = AskPart(mail, 204, c.request);
        ASSERT_TRUE(page.answered);
        // result, total 25, value, the entries, then the first entry's id.
        const std::string head = Hex("00000000 00000019 00000000") + U32Hex(c.entries);
        EXPECT_EQ(page.hex.substr(0, head.size()), head);
        EXPECT_EQ(page.hex.substr(head.size(), 16), c.firstId);
    }
    AskPart(mail, 406, "00000001 0000000200000001");
    // result, total 26 of which 26 unread, two types: {1, 2, 2} and {2, 24, 24}.
    EXPECT_EQ(
        AskPart(mail, 210, "00000000").hex,
        Hex("00000000 0000001A 0000001A 00000002 00000001 00000002 00000002 00000002 00000018 00000018"));
    // A heart mail of the demo mailbox: from demo friend 1, unread, with the heart body.
    const testpeers::PeerMail heart = GameServerPeerMail::HeartMail(35);
    EXPECT_EQ(heart.senderOpenId, "friend01");
    EXPECT_EQ(heart.status, 0u);
    EXPECT_EQ(GameServerPeerCodec::Hex(heart.userData), Hex("00000001 00000002 00000006 486561727400"));
}

} // namespace

} // namespace GameServerPeerMailTestCases
