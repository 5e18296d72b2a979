#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "MailHeaderInfo.h"

namespace HalvornGame {

// The mails of one type the server counted: all of them and the unread ones.
struct MailTypeCountInfo {
    uint32_t count = 0;
    uint32_t unread = 0;
};

// The player's mail as the server last listed it, by mail type. The headers belong to it.
class MailData {
public:
    using MailList = std::vector<std::unique_ptr<MailHeaderInfo>>;

    // The two totals of the last count reply, lowered by deletions.
    uint32_t GetTotalCount() const { return mTotalCount; }
    uint32_t GetTotalUnread() const { return mTotalUnread; }
    void SetTotals(uint32_t count, uint32_t unread) {
        mTotalCount = count;
        mTotalUnread = unread;
    }

    std::map<uint32_t, MailTypeCountInfo>& GetCounts() { return mCounts; }
    // The counters of a type (made zero when the type had none).
    MailTypeCountInfo& GetCountInfo(uint32_t type) { return mCounts[type]; }

    // The headers of a type in the order they arrived; empty for a type never listed.
    const MailList& GetMails(uint32_t type) const;
    // Every type's headers, by type.
    const std::map<uint32_t, MailList>& GetAllMails() const { return mMails; }
    // Appends the header to the list of its own type.
    void AddMail(std::unique_ptr<MailHeaderInfo> header);
    // Frees the headers of a type; its counters are the caller's.
    void ClearMails(uint32_t type);
    // Frees the headers of every type.
    void ClearAllMails();
    // Removes the first header with that id from each type's list, lowering the counters, and posts
    // event 10/261 with the removed mail's type for each.
    void DeleteEmail(uint64_t mailId);
    // Marks the header of that type and id read, lowering the unread counters; nothing when it is
    // unknown or read already.
    void SetMailReaded(uint32_t type, uint64_t mailId);
    // When a type's list (key 5: the notice list) was last fetched, in seconds of the C clock.
    void SetLastUpdateTime(uint32_t type, uint32_t time) { mLastUpdateTimes[type] = time; }
    // 0 for a type never fetched.
    uint32_t GetLastUpdateTime(uint32_t type) const;
    const std::map<uint32_t, uint32_t>& GetLastUpdateTimes() const { return mLastUpdateTimes; }
    // Forgets every header and counter (logout); the fetch times stay.
    void Reset();

private:
    uint32_t mTotalCount = 0;
    uint32_t mTotalUnread = 0;
    std::map<uint32_t, MailTypeCountInfo> mCounts;
    std::map<uint32_t, MailList> mMails;
    // Cleared on reset; nothing else reads it.
    uint32_t mReserved = 0;
    std::map<uint32_t, uint32_t> mLastUpdateTimes;
};

} // namespace HalvornGame
