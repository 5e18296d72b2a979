// The profile's mail: deleting and reading a mail lower the counters of its type and the totals,
// never below 0, a deletion is announced once per removed mail (10/261), an unknown id changes
// nothing, and a reset keeps the times the lists were fetched.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../Net/tests/NetOpSession.h"
#include "MailData.h"

namespace MailDataTestCases {

namespace {

using HalvornGame::MailData;
using HalvornGame::MailHeaderInfo;

// The field order lets a case spell a mail as {2, 7, 0}: type 2, id 7, unread.
struct Held {
    uint32_t type;
    uint64_t id;
    uint32_t status; // 0 unread
};

// Holds both what a case starts from and what it expects. The totals span the mailbox; the last
// two fields belong to whichever type is given to Fill or Now, so two snapshots compare only when
// taken for one type.
struct Counters {
    uint32_t total;
    uint32_t unread;
    uint32_t typeCount;
    uint32_t typeUnread;
    bool operator==(const Counters& o) const {
        return total == o.total && unread == o.unread && typeCount == o.typeCount &&
               typeUnread == o.typeUnread;
    }
};

// gtest finds this by argument lookup and prints a failed comparison with it instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Counters& c) {
    return out << "{total " << c.total << ", unread " << c.unread << ", type " << c.typeCount << "/"
               << c.typeUnread << "}";
}

class MailDataTest : public netoptest::NetOpEvents {
protected:
    // The mailbox lives in the profile and is shared by the cases of a loop, which is why Fill
    // starts with a reset.
    static MailData& Mails() { return Profile().GetMailData(); }
    // The mails as a finished fetch holds them, with the counters a count reply set.
    static void Fill(const std::vector<Held>& mails, const Counters& before, uint32_t type) {
        Mails().Reset();
        for (const Held& held : mails) {
            auto header = std::make_unique<MailHeaderInfo>();
            header->mailType = held.type;
            header->mailId = held.id;
            header->status = held.status;
            Mails().AddMail(std::move(header));
        }
        // Set after the mails are added, so a case starts from exactly these counters even where
        // they disagree with the mails held: {5, 3, 2, 1} stands over two mails, {0, 0, 0, 0} over
        // one.
        Mails().SetTotals(before.total, before.unread);
        // Only this type gets counts; other types keep what the reset left unless the test sets
        // them itself.
        Mails().GetCountInfo(type) = {before.typeCount, before.typeUnread};
    }
    static Counters Now(uint32_t type) {
        return {Mails().GetTotalCount(), Mails().GetTotalUnread(), Mails().GetCountInfo(type).count,
                Mails().GetCountInfo(type).unread};
    }
    // Counts since the heard list was last cleared, so clear it after Fill and before the
    // deletion.
    static size_t Deletions() {
        size_t n = 0;
        for (const netoptest::Heard& heard : Heards()) {
            n += heard.id == 261 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MailDataTest, DeletingLowersTheCountersNeverBelowZero) {
    struct Case {
        const char* name;
        std::vector<Held> mails;
        Counters before;
        uint64_t id;
        Counters after;
        size_t events;
        size_t left; // mails of type 2 left
    };
    // From {5, 3, 2, 1}, deleting unread mail 7 takes one from all four counters, giving {4, 2, 1,
    // 0}; deleting read mail 8 takes one from the two counts only, giving {4, 3, 1, 1}. Each
    // counter stops at 0 by itself: {1, 0, 1, 0} still loses its counts while the unread ones
    // stay.
    const std::vector<Case> cases = {
        {"an unread heart", {{2, 7, 0}, {2, 8, 1}}, {5, 3, 2, 1}, 7, {4, 2, 1, 0}, 1, 1},
        {"a read heart keeps the unread counts", {{2, 7, 0}, {2, 8, 1}}, {5, 3, 2, 1}, 8, {4, 3, 1, 1}, 1, 1},
        {"counters the count reply already lowered", {{2, 7, 0}}, {0, 0, 0, 0}, 7, {0, 0, 0, 0}, 1, 0},
        {"an unread mail over a zero unread count", {{2, 7, 0}}, {1, 0, 1, 0}, 7, {0, 0, 0, 0}, 1, 0},
        {"an unknown id", {{2, 7, 0}}, {5, 3, 2, 1}, 99, {5, 3, 2, 1}, 0, 1},
        {"an empty mailbox", {}, {0, 0, 0, 0}, 7, {0, 0, 0, 0}, 0, 0},
        {"only the first of two equal ids", {{2, 7, 0}, {2, 7, 0}}, {2, 2, 2, 2}, 7, {1, 1, 1, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.mails, c.before, 2);
        // Drops the previous case's deletion, which would otherwise be counted again here.
        Heards().clear();
        Mails().DeleteEmail(c.id);
        EXPECT_EQ(Now(2), c.after);
        EXPECT_EQ(Deletions(), c.events);
        EXPECT_EQ(Mails().GetMails(2).size(), c.left);
    }
}

// DeleteEmail takes an id without a type, so id 7 held under types 1 and 2 goes from both.
TEST_F(MailDataTest, EveryTypeHoldingTheIdLosesItsMailAndTellsItsType) {
    Fill({{1, 7, 0}, {2, 7, 1}, {2, 9, 0}}, {3, 2, 2, 1}, 2);
    // Fill counted type 2 only; without this, type 1 would start at zero and its lowering would
    // not show.
    Mails().GetCountInfo(1) = {1, 1};
    std::vector<uint32_t> types;
    Inspector() = [&types](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        if (event.mId == 261 && payload.data != nullptr) {
            types.push_back(*static_cast<const uint32_t*>(payload.data));
        }
    };
    Mails().DeleteEmail(7);
    // In key order, each type's event naming that type; the mails are gone before it is heard.
    EXPECT_EQ(types, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(Mails().GetMails(1).empty());
    ASSERT_EQ(Mails().GetMails(2).size(), 1u);
    EXPECT_EQ(Mails().GetMails(2)[0]->mailId, 9u);
    // Totals go from 3/2 to 2/1 for type 1's unread mail, then to 1/1 for type 2's read one.
    EXPECT_EQ(Now(1), (Counters{1, 1, 0, 0}));
    EXPECT_EQ(Now(2), (Counters{1, 1, 1, 1}));
}

TEST_F(MailDataTest, ReadingLowersTheUnreadCountersOnce) {
    struct Case {
        const char* name;
        uint32_t type;
        uint64_t id;
        Counters after;
        uint32_t status; // of mail 7 afterwards
    };
    // All start from {4, 2, 3, 1}. Only the matching type and id with status 0 lowers anything,
    // and then just the two unread counters; a mail read stays in the box and in the counts.
    const std::vector<Case> cases = {
        {"an unread mail", 2, 7, {4, 1, 3, 0}, 1},
        {"a read mail", 2, 8, {4, 2, 3, 1}, 0},
        {"the id under another type", 1, 7, {4, 2, 3, 1}, 0},
        {"an unknown id", 2, 99, {4, 2, 3, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({{2, 7, 0}, {2, 8, 1}}, {4, 2, 3, 1}, 2);
        Heards().clear();
        Mails().SetMailReaded(c.type, c.id);
        EXPECT_EQ(Now(2), c.after);
        // Index 0 is mail 7 because Fill adds it first.
        EXPECT_EQ(Mails().GetMails(2)[0]->status, c.status);
        // Unlike a deletion, reading announces nothing.
        EXPECT_TRUE(Heards().empty());
    }
    // Counters at zero stay there; a second read of the same mail changes nothing.
    Fill({{2, 7, 0}}, {0, 0, 0, 0}, 2);
    // The counters are unsigned: lowering one from 0 without a check would wrap to 4294967295.
    Mails().SetMailReaded(2, 7);
    Mails().SetMailReaded(2, 7);
    EXPECT_EQ(Now(2), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(Mails().GetMails(2)[0]->status, 1u);
}

TEST_F(MailDataTest, AResetKeepsTheFetchTimes) {
    Fill({{1, 3, 0}, {2, 7, 0}}, {2, 2, 1, 1}, 2);
    Mails().SetLastUpdateTime(2, 1700000100);
    // Type 5 holds no mail, which shows that the time is kept by type and not with the mails.
    Mails().SetLastUpdateTime(5, 1700000200);
    Mails().Reset();
    EXPECT_EQ(Now(2), (Counters{0, 0, 0, 0}));
    EXPECT_TRUE(Mails().GetAllMails().empty());
    EXPECT_EQ(Mails().GetLastUpdateTime(2), 1700000100u);
    EXPECT_EQ(Mails().GetLastUpdateTime(5), 1700000200u);
    // Type 1 had a mail but no time set, so it reads 0.
    EXPECT_EQ(Mails().GetLastUpdateTime(1), 0u);

    Fill({{1, 3, 0}, {2, 7, 0}}, {2, 2, 1, 1}, 2);
    // Removes the mails alone, where Reset also zeroes the counters; a caller that wants both must
    // set the counters itself.
    Mails().ClearAllMails();
    EXPECT_TRUE(Mails().GetAllMails().empty());
    EXPECT_EQ(Mails().GetTotalCount(), 2u); // the counters are the caller's
}

} // namespace

} // namespace MailDataTestCases
