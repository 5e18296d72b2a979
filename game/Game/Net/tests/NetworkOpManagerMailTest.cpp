/*
 * Drives the mail and notice operations of NetworkOpManager against a scripted game server peer
 * and checks both ends: the bytes of each request, and the events and stored data that follow a
 * reply. Small builders assemble replies as hex strings, the MailOps fixture feeds them to the
 * peer, and the tests then read the profile's mail data, LBSNoteMananger or NoticeModel. Simple
 * operations go through tables of cases run by Exchange and ExchangeFailing, while paged fetches
 * are stepped by holding replies back and answering by hand. The two singletons are shared by the
 * code under test and the assertions, so they must exist before the session starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HostPaths.h"
#include "LBSNoteMananger.h"
#include "MailData.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "TestSupport.h"

namespace NetworkOpManagerMailTestCases {

namespace {

using netoptest::Str;
using netoptest::U32;
using netoptest::U64;

using HalvornGame::LBSNoteItem;
using HalvornGame::LBSNoteMananger;
using HalvornGame::MailData;
using HalvornGame::MailHeaderInfo;
using HalvornGame::MessageMailInfo;
using HalvornGame::NoticeModel;
using HalvornGame::SystemBonusMailInfo;
using HalvornGame::SystemNoticeMailInfo;
using testpeers::GameServerPeerCodec;

// The builders work on hex text, two digits to a byte, so a string of 48 digits counts as 24
// bytes.
uint32_t ByteCount(const std::string& hex) {
    return static_cast<uint32_t>(hex.size() / 2);
}

// Mail bodies: the union's selector, then its member.
std::string AccessoryBody(const std::vector<std::vector<uint32_t>>& elems) {
    // Selector 0, then the element count, then the elements with no length of their own. Callers
    // must give an element exactly the values the reader expects, which is five in the readable
    // case below.
    std::string out = U32(0) + U32(static_cast<uint32_t>(elems.size()));
    for (const std::vector<uint32_t>& elem : elems) {
        for (uint32_t value : elem) {
            out += U32(value);
        }
    }
    return out;
}
std::string MessageBody(uint32_t value, const std::string& nick, const std::string& text,
                        const std::string& url) {
    // The 0 after the selector is a fixed field ahead of the sender's value. The same layout
    // serves in both directions: as the body expected in a sent message and as the body of a
    // fetched mail.
    return U32(1) + U32(0) + U32(value) + Str(nick) + Str(text) + Str(url);
}
std::string SysNtfBody(uint32_t value, const std::string& text1, const std::string& text2) {
    return U32(3) + U32(value) + Str(text1) + Str(text2);
}
// A user-data blob: the cut version, then the body.
std::string Blob(const std::string& body, uint32_t cut = 1) {
    return U32(cut) + body;
}

// One CSMailListInfo entry; userData holds the blob, its count its byte length.
std::string Entry(uint64_t id, uint32_t type, uint32_t status, const std::string& blob,
                  uint32_t time = 1000) {
    // The 7 and 8 come back as value1 and value2 of the header. The byte count is taken from the
    // blob as passed, so a shortened blob still gives a well-formed entry and only the body inside
    // it is damaged.
    return U64(id) + Str("sender" + std::to_string(id)) + U32(type) + U32(7) + U32(status) + U32(time) +
           U32(8) + Str("Name" + std::to_string(id)) + U32(ByteCount(blob)) + blob;
}
// A CSMailGetListRes page.
std::string Page(uint32_t total, const std::vector<std::string>& entries, int32_t result = 0) {
    // The total is independent of the entries given, which lets a test promise more mails than the
    // page brings. A negative result travels as its two's complement bits.
    std::string out =
        U32(static_cast<uint32_t>(result)) + U32(total) + U32(0) + U32(static_cast<uint32_t>(entries.size()));
    for (const std::string& entry : entries) {
        out += entry;
    }
    return out;
}
// Plain ticket mails numbered from first.
std::vector<std::string> TicketEntries(uint64_t first, size_t count) {
    std::vector<std::string> entries;
    for (size_t i = 0; i < count; ++i) {
        // Even positions get status 0, which counts as unread, so a page of 10 has 5 unread mails
        // and a page of 5 has 3. The blob is empty because type 2 is listed without a body.
        entries.push_back(Entry(first + i, 2, i % 2 == 0 ? 0 : 1, ""));
    }
    return entries;
}

// One Notice record.
std::string Notice(uint32_t type, uint64_t id, uint32_t priority, const std::string& title) {
    // In order after the id: value1 11, time, value3 33, passes 2, pause 5 and the priority, then
    // title, display kind 1, content and extra text. The texts derive from the title, so an
    // assertion can tell which record was kept.
    return U32(type) + U64(id) + U32(11) + U64(1700000000) + U64(33) + U32(2) + U32(5) + U32(priority) +
           Str(title) + U32(1) + Str("content " + title) + Str("http://n/" + title);
}

// Fixture that gives each test a temporary home directory and fresh singletons around the network
// session. Its helpers either script the peer's replies or put mails straight into the profile.
class MailOps : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        // The home is redirected before the singletons are created because a new LBSNoteMananger
        // loads saved notes as it is constructed. In the other order it could pick up notes from
        // outside the temporary directory.
        host::SetHomeOverride(mHome.Path());
        NoticeModel::Create();
        LBSNoteMananger::Create();
        NetOpSession::SetUp();
    }
    void TearDown() override {
        // The session goes first, while the singletons its replies write to still exist. The home
        // override is lifted last, once nothing that saves files is left.
        NetOpSession::TearDown();
        LBSNoteMananger::DestroyInstance();
        NoticeModel::DestroyInstance();
        host::SetHomeOverride("");
    }

    static MailData& Mails() { return Profile().GetMailData(); }
    // Answers the newest request of cmd, which the peer left unanswered.
    void Answer(uint32_t cmd, uint32_t replyCmd, const std::string& hex) {
        // The reply carries the sequence of the latest request frame, which ties it to that
        // request. A failed assertion here returns only from this helper, so the calling test runs
        // on.
        const std::vector<testpeers::GameServerPeerFrame> frames = FramesOf(cmd);
        ASSERT_FALSE(frames.empty());
        peer.Push(replyCmd, GameServerPeerCodec::FromHex(hex), frames.back().head.sequence);
    }
    // Fetches one type's mails from one page and waits for the outcome.
    void FetchPage(uint32_t type, const std::string& page) {
        // Events of an earlier fetch are dropped first; otherwise an old 234 would end the wait
        // before the new page had been handled.
        Heards().clear();
        peer.SetReply(204, 205, GameServerPeerCodec::FromHex(page));
        Manager().UpdateAllMailInfo(type);
        ASSERT_TRUE(RunUntil([] { return HeardEvent(234); }));
    }
    std::vector<uint64_t> ListedIds(uint32_t type) const {
        std::vector<uint64_t> ids;
        for (const auto& header : Mails().GetMails(type)) {
            ids.push_back(header->mailId);
        }
        return ids;
    }
    // A mail put into the mail data as a finished fetch would.
    static void Hold(uint32_t type, uint64_t id, uint32_t status) {
        // The header is moved into the mail data, which then owns it. The type's count and unread
        // are raised by hand, with status 0 as unread. The overall totals stay as they were, so a
        // test that checks them has to call SetTotals.
        auto header = std::make_unique<MailHeaderInfo>();
        header->mailId = id;
        header->mailType = type;
        header->status = status;
        Mails().AddMail(std::move(header));
        ++Mails().GetCountInfo(type).count;
        Mails().GetCountInfo(type).unread += status == 0 ? 1 : 0;
    }

    testsupport::TempDir mHome;
};

TEST_F(MailOps, EveryOperationAsTheServerSeesIt) {
    const std::string message = MessageBody(42, "Nick", "hello", "http://p/1");
    // The length before the blob covers the 4 bytes of the cut version as well as the message
    // body, hence 4 plus the body's byte count.
    const std::string sendBody = Str("friend01") + U32(4) + U32(0) + U32(0) + Str("") + Str("") +
                                 U32(4 + ByteCount(message)) + U32(1) + message;
    const std::string longNick(200, 'n');
    const std::string longText(300, 't');
    // The sent texts are shortened to fit their fields: the nickname from 200 to 127 characters,
    // the message from 300 to 255, and the receiver below from 90 to 63. The blob length must be
    // that of the shortened body.
    const std::string cutMessage = MessageBody(1, std::string(127, 'n'), std::string(255, 't'), "u");
    const std::string cutSendBody = Str(std::string(63, 'r')) + U32(4) + U32(0) + U32(0) + Str("") + Str("") +
                                    U32(4 + ByteCount(cutMessage)) + U32(1) + cutMessage;
    // This follows the result code, so accepted and refused cases can share it and differ only in
    // the leading number.
    const std::string sendReply = U64(500) + Str("friend01") + U64(3);
    // After the two ids comes a count of 1 and one element of five values: 1, 3001, 2, 0 and 0.
    // The text closes the reply.
    const std::string bonusReply =
        U64(9) + U64(0) + U32(1) + U32(1) + U32(3001) + U32(2) + U32(0) + U32(0) + Str("You got 2 magnets");

    // Each row gives the call, the request command and body, the reply command and body, then the
    // event, result and message expected. Event 0 marks operations that announce nothing, such as
    // marking a mail read, even when the server refuses. A refused operation that does announce
    // itself passes on the server's code, negative ones included, with the text "server error!".
    // The notice id 0x1122334455 needs more than 32 bits, so it would come out wrong if it were
    // narrowed.
    const std::vector<netoptest::OpCase> cases = {
        {"mail page", [] { Manager().RequestMailList(0, 10, 2); }, 204, U32(0) + U32(10) + U32(2), 205,
         Page(0, {}), 234, 0, ""},
        {"mail page refused", [] { Manager().RequestMailList(20, 10, 1); }, 204, U32(20) + U32(10) + U32(1),
         205, Page(0, {}, 5), 234, 5, "server error!"},
        {"mail count", [] { Manager().RequestMailCount(); }, 210, U32(0), 211,
         U32(0) + U32(3) + U32(1) + U32(1) + U32(2) + U32(3) + U32(1), 278, 0, ""},
        {"mail count refused", [] { Manager().RequestMailCount(); }, 210, U32(0), 211,
         U32(static_cast<uint32_t>(-3)) + U32(0) + U32(0) + U32(0), 278, -3, "server error!"},
        {"message mail", [] { Manager().SendMessageMail("friend01", "Nick", "http://p/1", 42, "hello"); },
         200, sendBody, 201, U32(0) + sendReply, 257, 0, ""},
        {"message mail with texts cut to their fields",
         [&] { Manager().SendMessageMail(std::string(90, 'r'), longNick, "u", 1, longText); }, 200,
         cutSendBody, 201, U32(0) + sendReply, 257, 0, ""},
        {"message mail refused",
         [] { Manager().SendMessageMail("friend01", "Nick", "http://p/1", 42, "hello"); }, 200, sendBody, 201,
         U32(6) + sendReply, 257, 6, "server error!"},
        {"mail read", [] { Manager().SetMailReaded(77); }, 208, U64(77) + U32(1), 209, U32(0), 0, 0, ""},
        {"mail read refused", [] { Manager().SetMailReaded(77); }, 208, U64(77) + U32(1), 209, U32(4), 0, 0,
         ""},
        {"delete",
         [] {
             Manager().DeleteMails({5, 6});
         },
         202, U32(2) + U64(5) + U64(6), 203, Str("") + U32(2) + U64(5) + U32(0) + U64(6) + U32(0), 235, 0,
         ""},
        {"delete where every mail failed",
         [] {
             // Both ids come back with a non-zero result, 3 and 4, and the event reports the 3 of
             // the first. When at least one mail is deleted, as in the later test with results 0
             // and 9, the event reports 0.
             Manager().DeleteMails({5, 6});
         },
         202, U32(2) + U64(5) + U64(6), 203, Str("") + U32(2) + U64(5) + U32(3) + U64(6) + U32(4), 235, 3,
         "server error!"},
        {"system bonus", [] { Manager().ReceiveSystemBonus(9); }, 212, U64(9) + U32(1), 213,
         U32(0) + bonusReply, 242, 0, ""},
        {"system bonus refused", [] { Manager().ReceiveSystemBonus(9); }, 212, U64(9) + U32(1), 213,
         U32(static_cast<uint32_t>(-9)) + bonusReply, 242, -9, "server error!"},
        {"notices", [] { Manager().RequestNotice(0); }, 601, U32(0) + U32(0), 602, U32(0), 271, 0, ""},
        {"all notices", [] { Manager().RequestAllNotice(); }, 601, U32(1) + U32(1), 602, U32(0), 272, 0, ""},
        {"notice shown", [] { Manager().SetNoticeDisplayed(0x1122334455ull, 1); }, 603,
         U32(1) + U32(1) + U64(0x1122334455ull), 604, U32(0), 0, 0, ""},
    };
    for (const netoptest::OpCase& c : cases) {
        Exchange(c);
    }

    // The same operations when the exchange itself fails. The rows name only the request and the
    // event that must still arrive, so a waiting screen is not left hanging; 0 again means that
    // none is expected.
    const std::vector<netoptest::FailCase> failing = {
        {"mail page", [] { Manager().RequestMailList(0, 10, 2); }, 204, 234},
        {"mail count", [] { Manager().RequestMailCount(); }, 210, 278},
        {"message mail", [] { Manager().SendMessageMail("friend01", "Nick", "u", 1, "m"); }, 200, 257},
        {"mail read", [] { Manager().SetMailReaded(77); }, 208, 0},
        {"delete", [] { Manager().DeleteMails({5}); }, 202, 235},
        {"system bonus", [] { Manager().ReceiveSystemBonus(9); }, 212, 242},
        // The hall's notices fail quietly.
        {"notices", [] { Manager().RequestNotice(1); }, 601, 0},
        {"all notices", [] { Manager().RequestAllNotice(); }, 601, 272},
        {"notice shown", [] { Manager().SetNoticeDisplayed(1, 0); }, 603, 0},
    };
    for (const netoptest::FailCase& f : failing) {
        ExchangeFailing(f.name, f.call, f.cmd, f.eventId);
    }
    // Neither a refusal nor a failure may leave a request registered as pending.
    EXPECT_EQ(Manager().GetRequestCount(), 0u);
}

TEST_F(MailOps, TwentyFiveMailsComeInThreePages) {
    // With no automatic reply the test decides when each page arrives, so it can look at the state
    // between pages.
    peer.SetNoReply(204);
    Manager().UpdateAllMailInfo(2);
    const uint32_t starts[] = {0, 10, 20};
    const size_t sizes[] = {10, 10, 5};
    for (size_t page = 0; page < 3; ++page) {
        ASSERT_TRUE(RunUntil([&] { return CountOf(204) == page + 1; })) << "page " << page;
        // The start index moves on by the page size of 10 while the type stays the same, and the
        // last page is asked for in full though only 5 mails remain.
        EXPECT_EQ(LastBodyHex(204), U32(starts[page]) + U32(10) + U32(2));
        // The event must wait for the last page: after 10 or 20 of the 25 mails, listeners would
        // see an incomplete list.
        EXPECT_FALSE(HeardEvent(234));
        Answer(204, 205, Page(25, TicketEntries(100 + starts[page], sizes[page])));
    }
    ASSERT_TRUE(RunUntil([] { return HeardEvent(234); }));
    EXPECT_EQ(CountOf(204), 3u);
    EXPECT_EQ(Heards().back().result, 0);
    const std::vector<uint64_t> ids = ListedIds(2);
    // The ids run from 100 to 124 without a gap, so pages are appended in order and do not replace
    // one another.
    ASSERT_EQ(ids.size(), 25u);
    EXPECT_EQ(ids.front(), 100u);
    EXPECT_EQ(ids.back(), 124u);
    EXPECT_EQ(Mails().GetCountInfo(2).count, 25u);
    EXPECT_EQ(Mails().GetCountInfo(2).unread, 13u); // every page starts with an unread mail
    EXPECT_FALSE(Manager().IsFetchingMails(2));
}

TEST_F(MailOps, AnEmptyPageEndsTheFetchThoughTheTotalIsLarger) {
    Hold(2, 1, 0); // the last fetch's mail goes with the new list
    peer.SetNoReply(204);
    Manager().UpdateAllMailInfo(2);
    ASSERT_TRUE(RunUntil([this] { return CountOf(204) == 1; }));
    // Ten of 40 promised mails have arrived, so a second page is requested. The empty page that
    // answers it ends the fetch; going by the total alone would keep asking for mails that never
    // come.
    Answer(204, 205, Page(40, TicketEntries(10, 10)));
    ASSERT_TRUE(RunUntil([this] { return CountOf(204) == 2; }));
    Answer(204, 205, Page(40, {}));
    ASSERT_TRUE(RunUntil([] { return HeardEvent(234); }));
    // A few more frames give a third request the chance to show itself before the count is
    // checked.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(CountOf(204), 2u);
    EXPECT_EQ(ListedIds(2).size(), 10u);
    EXPECT_EQ(ListedIds(2).front(), 10u);
    // The count is 10 and not 11: the mail held beforehand leaves the counters as well as the
    // list.
    EXPECT_EQ(Mails().GetCountInfo(2).count, 10u);
}

TEST_F(MailOps, AFetchUnderWaySendsNoSecondRequest) {
    peer.SetNoReply(204);
    Manager().UpdateAllMailInfo(2);
    Manager().UpdateAllMailInfo(2);
    Manager().UpdateAllMailInfo(1); // another type fetches on its own
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // Three calls give two requests, one for type 2 and one for type 1, because the repeated call
    // for type 2 joins the fetch already running.
    EXPECT_EQ(CountOf(204), 2u);
    EXPECT_TRUE(Manager().IsFetchingMails(2));
    // A failure ends the fetch, so the next call asks again.
    Advance(kPastTimeoutMs);
    Frame();
    EXPECT_FALSE(Manager().IsFetchingMails(2));
    Manager().UpdateAllMailInfo(2);
    EXPECT_TRUE(RunUntil([this] { return CountOf(204) == 3; }));
}

TEST_F(MailOps, MoreThanAHundredIdsToDeleteSendNothing) {
    // The limit is 100 ids to a request, and a longer list is refused as a whole instead of being
    // split or shortened.
    ExpectNothingSent([] { Manager().DeleteMails(std::vector<uint64_t>(101, 5)); });
    EXPECT_EQ(Manager().GetRequestCount(), 0u);
    peer.SetReply(202, 203, GameServerPeerCodec::FromHex(Str("") + U32(0)));
    Manager().DeleteMails(std::vector<uint64_t>(100, 5));
    ASSERT_TRUE(RunUntil([this] { return CountOf(202) == 1; }));
    // A 4-byte count and 100 ids of 8 bytes make 804 bytes, or 1608 hex digits. The full length
    // also shows that equal ids are sent as given, without being merged.
    EXPECT_EQ(LastBodyHex(202).size(), 2u * (4 + 100 * 8));
}

TEST_F(MailOps, ADeleteRemovesTheMailsTheServerDeleted) {
    Hold(2, 5, 0);
    Hold(2, 6, 0);
    Hold(1, 7, 1);
    // The totals match the three held mails, two of them unread, so the decrements below start
    // from consistent numbers.
    Mails().SetTotals(3, 2);
    // The server deletes mail 5 and fails on mail 6 with 9. Mail 5 was unread, so type 2 goes from
    // 2 mails and 2 unread to 1 and 1, and the totals from 3 and 2 to 2 and 1.
    Exchange({"one of two deleted",
              [] {
                  Manager().DeleteMails({5, 6});
              },
              202, U32(2) + U64(5) + U64(6), 203, Str("") + U32(2) + U64(5) + U32(0) + U64(6) + U32(9), 235,
              0, ""});
    EXPECT_EQ(ListedIds(2), std::vector<uint64_t>({6}));
    EXPECT_EQ(Mails().GetCountInfo(2).count, 1u);
    EXPECT_EQ(Mails().GetCountInfo(2).unread, 1u);
    EXPECT_EQ(Mails().GetTotalCount(), 2u);
    EXPECT_EQ(Mails().GetTotalUnread(), 1u);
    // Event 261 goes with mails being removed from the list, in addition to the 235 that ends the
    // operation.
    EXPECT_TRUE(HeardEvent(261));
}

// Which mails of a page make a header: a body is read only within the bytes its entry holds, with
// the cut the blob announces, and only as the kind the mail's type needs.
TEST_F(MailOps, ABodyMailIsListedOnlyWithAReadableBody) {
    const std::string bonus = AccessoryBody({{1, 2, 3001, 5, 6}});
    const std::string message = MessageBody(42, "Nick", "hi there", "http://p/1");
    const std::string notice = SysNtfBody(8, "first", "second");
    struct Case {
        const char* name;
        uint32_t type;
        std::string blob;
        bool listed;
    };
    // Types 1, 4 and 5 need a body of their own kind, so a message selector in a type 1 mail drops
    // the mail even though the body is readable. Type 2 needs none and is listed whatever its blob
    // holds. The shortened bonus keeps 4 bytes of cut, 8 of selector and count, and 12 of the
    // element's 20. The shortened message loses 10 hex digits, the last 5 bytes, which belong to
    // its closing string.
    const std::vector<Case> cases = {
        {"bonus with one element", 1, Blob(bonus), true},
        {"bonus written with an older cut", 1, Blob(bonus, 0), true},
        {"bonus without an element", 1, Blob(AccessoryBody({})), false},
        {"no user data", 1, "", false},
        {"four bytes: the cut alone", 1, U32(1), false},
        {"body cut inside its element", 1, Blob(bonus).substr(0, 2 * (4 + 8 + 12)), false},
        {"a message where an attachment belongs", 1, Blob(message), false},
        {"message", 4, Blob(message), true},
        {"message cut inside its text", 4, Blob(message).substr(0, Blob(message).size() - 10), false},
        {"notice mail", 5, Blob(notice), true},
        {"notice mail without its second text", 5, Blob(U32(3) + U32(8) + Str("first")), false},
        {"plain mail with an unreadable blob", 2, U32(1) + "FF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FetchPage(c.type, Page(1, {Entry(40, c.type, 0, c.blob)}));
        // Dropping a mail is not a failed fetch: the result stays 0, and the dropped mail is left
        // out of the type's count too.
        EXPECT_EQ(Heards().back().result, 0);
        EXPECT_EQ(ListedIds(c.type).size(), c.listed ? 1u : 0u);
        EXPECT_EQ(Mails().GetCountInfo(c.type).count, c.listed ? 1u : 0u);
    }

    FetchPage(1, Page(1, {Entry(41, 1, 1, Blob(bonus))}));
    // The cast relies on type 1 mails being stored as SystemBonusMailInfo. The reference points
    // into the mail data, so it has to be read before type 1 is fetched again, which replaces the
    // list.
    const auto& bonusHeader = static_cast<const SystemBonusMailInfo&>(*Mails().GetMails(1).at(0));
    EXPECT_EQ(bonusHeader.senderOpenId, "sender41");
    EXPECT_EQ(bonusHeader.senderName, "Name41");
    EXPECT_EQ(bonusHeader.value1, 7u);
    EXPECT_EQ(bonusHeader.value2, 8u);
    EXPECT_EQ(bonusHeader.status, 1u);
    // Of the element's values 1, 2, 3001, 5 and 6, the first becomes the reward kind, the third
    // the item id and the fourth the amount.
    EXPECT_EQ(bonusHeader.rewardKind, 1u);
    EXPECT_EQ(bonusHeader.itemId, 3001u);
    EXPECT_EQ(bonusHeader.amount, 5u);
    EXPECT_EQ(Mails().GetCountInfo(1).unread, 0u);

    FetchPage(5, Page(1, {Entry(42, 5, 0, Blob(notice))}));
    const auto& noticeHeader = static_cast<const SystemNoticeMailInfo&>(*Mails().GetMails(5).at(0));
    EXPECT_EQ(noticeHeader.value, 8u);
    EXPECT_EQ(noticeHeader.text1, "first");
    EXPECT_EQ(noticeHeader.text2, "second");
}

TEST_F(MailOps, MessageMailsAreKeptAsNotes) {
    // A note with the id of the second mail exists before the fetch, to show that an arriving mail
    // does not overwrite a note already held.
    LBSNoteItem known;
    known.id = 51;
    known.text = "kept as it was";
    LBSNoteMananger::self->AddNoteRecord(known);
    FetchPage(4, Page(2, {Entry(50, 4, 0, Blob(MessageBody(42, "Nick", "hi there", "http://p/1")), 1234),
                          Entry(51, 4, 1, Blob(MessageBody(1, "Other", "again", "")))}));
    ASSERT_EQ(ListedIds(4), std::vector<uint64_t>({50, 51}));
    const auto& header = static_cast<const MessageMailInfo&>(*Mails().GetMails(4).at(0));
    EXPECT_EQ(header.senderValue, 42u);
    EXPECT_EQ(header.senderNickName, "Nick");
    EXPECT_EQ(header.message, "hi there");
    EXPECT_EQ(header.senderHeadUrl, "http://p/1");

    const std::vector<LBSNoteItem>& notes = LBSNoteMananger::self->GetNotes();
    // Two notes, not three: mail 51 matches the existing note by id, and only mail 50 is added,
    // behind it.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].id, 50u);
    EXPECT_EQ(notes[1].sender, "sender50");
    // The mail entry has no receiver field, so this value is filled in on the client's side.
    EXPECT_EQ(notes[1].receiver, "tester");
    EXPECT_EQ(notes[1].time, 1234u);
    EXPECT_EQ(notes[1].text, "hi there");
    EXPECT_EQ(notes[0].text, "kept as it was");

    // They were saved: the file reads back the same notes.
    LBSNoteMananger reread;
    ASSERT_EQ(reread.GetNotes().size(), 2u);
    EXPECT_EQ(reread.GetNotes()[1].sender, "sender50");
    EXPECT_EQ(reread.GetNotes()[1].text, "hi there");
}

TEST_F(MailOps, ASystemBonusTakenAlreadyRemovesTheMailAndReportsTwo) {
    struct Case {
        const char* name;
        int32_t result;
        bool removed;
        const char* message;
    };
    // Result 2 says the bonus was taken before, so the mail has no further use and goes, yet the
    // caller still gets the error. With -9 the mail stays and the bonus can be asked for again.
    const std::vector<Case> cases = {
        {"taken", 0, true, ""},
        {"taken already", 2, true, "server error!"},
        {"stock full", -9, false, "server error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mail 9 survives a refused case, so the list is emptied before the mail is put back; two
        // copies would spoil the check for an empty list.
        Mails().ClearMails(1);
        Hold(1, 9, 0);
        std::string text;
        // The event's data is read while the event is delivered, and only for 242. The lambda
        // refers to the local text, so the inspector is reset before the loop body ends and the
        // string goes away.
        Inspector() = [&text](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
            if (event.mId == 242 && payload.data != nullptr) {
                text = *static_cast<const std::string*>(payload.data);
            }
        };
        Exchange({c.name, [] { Manager().ReceiveSystemBonus(9); }, 212, U64(9) + U32(1), 213,
                  U32(static_cast<uint32_t>(c.result)) + U64(9) + U64(0) + U32(0) + Str("You got it"), 242,
                  c.result, c.message});
        Inspector() = nullptr;
        EXPECT_EQ(ListedIds(1).empty(), c.removed);
        // The last case expects no 261 although the two before it raised one, so this check counts
        // on Exchange starting with a clean record of events.
        EXPECT_EQ(HeardEvent(261), c.removed);
        // The reply carries the same text in each case, but it is handed on only when the result
        // is 0.
        EXPECT_EQ(text, c.result == 0 ? "You got it" : "");
    }
}

TEST_F(MailOps, RepliesFillTheCountersAndTheNotices) {
    // Type 3 is missing from the reply below, which shows that the counters are replaced as a
    // whole and not merged.
    Hold(3, 1, 0);
    // After the result come the totals 12 and 4, then the number of types, then type, count and
    // unread for each: 1, 9, 3 and 2, 3, 1.
    Exchange({"counts", [] { Manager().RequestMailCount(); }, 210, U32(0), 211,
              U32(0) + U32(12) + U32(4) + U32(2) + U32(1) + U32(9) + U32(3) + U32(2) + U32(3) + U32(1), 278,
              0, ""});
    EXPECT_EQ(Mails().GetTotalCount(), 12u);
    EXPECT_EQ(Mails().GetTotalUnread(), 4u);
    EXPECT_EQ(Mails().GetCounts().size(), 2u); // the held type's counters went
    EXPECT_EQ(Mails().GetCountInfo(1).count, 9u);
    EXPECT_EQ(Mails().GetCountInfo(2).unread, 1u);

    int32_t type = -1;
    // Event 271 carries the type of the last notice in the reply, here 2, although type 1 was
    // requested.
    Inspector() = [&type](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        if (event.mId == 271 && payload.data != nullptr) {
            type = *static_cast<const int32_t*>(payload.data);
        }
    };
    // Id 11 appears twice. The first record, titled "b" with priority 5, stays, and the later one
    // with priority 9 is ignored, so five login records leave four notices.
    const std::string notices = Notice(1, 10, 1, "a") + Notice(1, 11, 5, "b") + Notice(1, 12, 3, "c") +
                                Notice(1, 13, 5, "d") + Notice(1, 11, 9, "same id") +
                                Notice(2, 14, 9, "other");
    Exchange({"login notices", [] { Manager().RequestNotice(1); }, 601, U32(1) + U32(0), 602,
              U32(6) + notices, 271, 0, ""});
    Inspector() = nullptr;
    EXPECT_EQ(type, 2);
    const std::vector<HalvornGame::NoticeData> login = NoticeModel::self->GetLoginNotices();
    // Sorted by the type of the last notice: a type no list has leaves the login list unsorted.
    ASSERT_EQ(login.size(), 4u);
    // Sorting puts higher priorities first and cuts the list to three. Priorities 1, 5, 3 and 5 of
    // ids 10 to 13 become 11, 13, 12: the tie at 5 keeps the order of arrival, and id 10 drops
    // out.
    NoticeModel::self->SortNotices(1);
    const std::vector<HalvornGame::NoticeData>& sorted = NoticeModel::self->GetLoginNotices();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].id, 11u);
    EXPECT_EQ(sorted[1].id, 13u);
    EXPECT_EQ(sorted[2].id, 12u);
    EXPECT_EQ(sorted[0].value1, 11);
    EXPECT_EQ(sorted[0].time, 1700000000u);
    EXPECT_EQ(sorted[0].value3, 33u);
    EXPECT_EQ(sorted[0].passes, 2);
    EXPECT_EQ(sorted[0].pause, 5);
    EXPECT_EQ(sorted[0].displayKind, 1);
    EXPECT_EQ(sorted[0].title, "b");
    EXPECT_EQ(sorted[0].content, "content b");
    EXPECT_EQ(sorted[0].extraText, "http://n/b");

    // These notices are all of type 0, so the list is sorted as the reply is handled: the three
    // highest priorities stay, led by id 23, and id 20 is dropped.
    Exchange({"marquee", [] { Manager().RequestNotice(0); }, 601, U32(0) + U32(0), 602,
              U32(4) + Notice(0, 20, 1, "m1") + Notice(0, 21, 2, "m2") + Notice(0, 22, 3, "m3") +
                  Notice(0, 23, 4, "m4"),
              271, 0, ""});
    ASSERT_EQ(NoticeModel::self->GetMaqueeNotices().size(), 3u);
    EXPECT_EQ(NoticeModel::self->GetMaqueeNotices()[0].id, 23u);

    NoticeModel::self->AddMailNotice({});
    Exchange({"all notices", [] { Manager().RequestAllNotice(); }, 601, U32(1) + U32(1), 602,
              U32(2) + Notice(2, 30, 0, "x") + Notice(2, 30, 0, "y"), 272, 0, ""});
    // Both records have id 30 and both are kept: the mail notices do not filter repeated ids as
    // the login list does.
    ASSERT_EQ(NoticeModel::self->GetMailNoticeVec().size(), 2u);
    EXPECT_EQ(NoticeModel::self->GetMailNoticeVec()[1].title, "y");
    // A reset empties the login notices but leaves the mail notices in place.
    NoticeModel::self->ResetNotices();
    EXPECT_TRUE(NoticeModel::self->GetLoginNotices().empty());
    EXPECT_EQ(NoticeModel::self->GetMailNoticeVec().size(), 2u);
}

TEST_F(MailOps, ATypeFailingEndsItsFetchWithItsType) {
    uint32_t type = 0;
    // The type starts at 0, so finding 5 afterwards proves that the failure event carried it.
    // Without it a listener could not tell which of several running fetches had ended.
    Inspector() = [&type](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        if (event.mId == 234 && payload.data != nullptr) {
            type = *static_cast<const uint32_t*>(payload.data);
        }
    };
    // The page is refused with result 7, which must reach the event unchanged and clear the
    // fetching mark, or later calls for type 5 would send nothing.
    FetchPage(5, Page(0, {}, 7));
    EXPECT_EQ(Heards().back().result, 7);
    EXPECT_EQ(type, 5u);
    EXPECT_FALSE(Manager().IsFetchingMails(5));
    Inspector() = nullptr;
}

} // namespace

} // namespace NetworkOpManagerMailTestCases
