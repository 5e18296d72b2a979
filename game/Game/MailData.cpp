/*
 * Holds the mail headers in one list per mail type, beside total and per-type counts that are kept
 * separately. Adding or clearing mails leaves the counts alone; marking a mail read or deleting it
 * lowers them to match, and Reset zeroes them along with the lists. Deleting also sends an event
 * that carries the mail's type.
 */
#include "MailData.h"

#include <algorithm>
#include <utility>

#include "NetworkOpManager.h"

namespace HalvornGame {

namespace {

constexpr uint32_t kEventMailDeleted = 261;

// Stops at zero, since an unsigned 0 lowered once more would wrap to 4294967295.
void Lower(uint32_t& value) {
    if (value > 0) {
        --value;
    }
}

} // namespace

const MailData::MailList& MailData::GetMails(uint32_t type) const {
    // One shared empty list lets an unknown type return a reference without adding an entry to the
    // map.
    static const MailList kNone;
    const auto it = mMails.find(type);
    return it == mMails.end() ? kNone : it->second;
}

void MailData::AddMail(std::unique_ptr<MailHeaderInfo> header) {
    if (header != nullptr) {
        const uint32_t type = header->mailType;
        mMails[type].push_back(std::move(header));
    }
}

void MailData::ClearMails(uint32_t type) {
    const auto it = mMails.find(type);
    if (it != mMails.end()) {
        it->second.clear();
    }
}

void MailData::ClearAllMails() {
    mMails.clear();
}

void MailData::Reset() {
    mTotalCount = 0;
    mTotalUnread = 0;
    mCounts.clear();
    ClearAllMails();
    mReserved = 0;
}

uint32_t MailData::GetLastUpdateTime(uint32_t type) const {
    const auto it = mLastUpdateTimes.find(type);
    return it == mLastUpdateTimes.end() ? 0 : it->second;
}

void MailData::SetMailReaded(uint32_t type, uint64_t mailId) {
    const auto list = mMails.find(type);
    if (list == mMails.end()) {
        return;
    }
    for (const auto& header : list->second) {
        if (header->mailId != mailId) {
            continue;
        }
        // Status 0 is what counts as unread. Only the step from 0 to 1 lowers the counts, so
        // marking the same mail twice lowers them once.
        if (header->status == 0) {
            header->status = 1;
            Lower(mTotalUnread);
            Lower(mCounts[type].unread);
        }
        return;
    }
}

void MailData::DeleteEmail(uint64_t mailId) {
    for (auto& [type, list] : mMails) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [mailId](const auto& header) { return header->mailId == mailId; });
        if (it == list.end()) {
            continue;
        }
        MailTypeCountInfo& counts = mCounts[type];
        Lower(mTotalCount);
        Lower(counts.count);
        // The status has to be read before the header is moved out of the list below.
        if ((*it)->status == 0) {
            Lower(mTotalUnread);
            Lower(counts.unread);
        }
        // Out of the list before the event, so a receiver that reads or refreshes the lists sees
        // the mail gone; the type it is told stays alive until the event is delivered.
        std::unique_ptr<MailHeaderInfo> removed = std::move(*it);
        list.erase(it);
        uint32_t removedType = removed->mailType;
        NetworkOpManager::SendSuccessEvent(kEventMailDeleted, &removedType);
    }
}

} // namespace HalvornGame
