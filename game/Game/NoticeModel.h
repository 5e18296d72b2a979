#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NoticeData.h"
#include "Singleton.h"

namespace HalvornGame {

// The server's notices: the login notices and the marquee notices the hall shows, highest priority
// first, and the notices the mailbox lists.
class NoticeModel : public Zudad::Singleton<NoticeModel> {
public:
    // Files a notice by its type (marquee or login); other types are dropped, and so is a notice
    // whose id the list holds already.
    void AddNotice(const NoticeData& notice);
    void AddLoginNotice(const NoticeData& notice);
    void AddMaqueeNotice(const NoticeData& notice);
    // Orders the list of that type by priority, highest first, and keeps its first three.
    void SortNotices(int32_t type);

    const std::vector<NoticeData>& GetLoginNotices() const { return mLogin; }
    const std::vector<NoticeData>& GetMaqueeNotices() const { return mMaquee; }
    size_t GetLoginNoticeCount() const { return mLogin.size(); }
    size_t GetMaqueeNoticeCount() const { return mMaquee.size(); }
    // The notice to show next (the highest after sorting); check the count first.
    const NoticeData& GetLastLoginNotice() const { return mLogin.front(); }
    const NoticeData& GetLastMaqueeNotice() const { return mMaquee.front(); }
    // Drops the notice shown last, if any.
    void RemoveOverdueLoginNotice() { RemoveFirst(mLogin); }
    void RemoveOverdueMaqueeNotice() { RemoveFirst(mMaquee); }

    // The mailbox's notices: appended as they come, emptied before every full list.
    void AddMailNotice(const NoticeData& notice) { mMail.push_back(notice); }
    const std::vector<NoticeData>& GetMailNoticeVec() const { return mMail; }
    void ClearMailNotices() { mMail.clear(); }

    // Empties the login and marquee notices; the mail notices stay.
    void ResetNotices();
    // Clears the marquee notices.
    void ResetMaqueeNotice() { mMaquee.clear(); }

private:
    static void SortNoticeVec(std::vector<NoticeData>& notices);
    static void RemoveFirst(std::vector<NoticeData>& notices) {
        if (!notices.empty()) {
            notices.erase(notices.begin());
        }
    }

    std::vector<NoticeData> mLogin;
    std::vector<NoticeData> mMaquee;
    std::vector<NoticeData> mMail;
};

} // namespace HalvornGame
