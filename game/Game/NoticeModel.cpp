/*
 * Files the server's notices into a login list and a marquee list. Sorting also cuts the list, so
 * it belongs after a whole reply has been added; the front entry is then the next to show and the
 * one the removal calls take.
 */
#include "NoticeModel.h"

#include <algorithm>

namespace HalvornGame {

namespace {

// The hall shows at most this many notices of a kind per reply.
constexpr size_t kShownNotices = 3;

// The first copy of an id wins, even when a later one carries other content.
void AddUnique(std::vector<NoticeData>& list, const NoticeData& notice) {
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&notice](const NoticeData& held) { return held.id == notice.id; });
    if (!known) {
        list.push_back(notice);
    }
}

} // namespace

void NoticeModel::AddNotice(const NoticeData& notice) {
    if (notice.type == NOTICE_TYPE_MAQUEE) {
        AddMaqueeNotice(notice);
    } else if (notice.type == NOTICE_TYPE_LOGIN) {
        AddLoginNotice(notice);
    }
}

void NoticeModel::AddLoginNotice(const NoticeData& notice) {
    AddUnique(mLogin, notice);
}

void NoticeModel::AddMaqueeNotice(const NoticeData& notice) {
    AddUnique(mMaquee, notice);
}

void NoticeModel::SortNotices(int32_t type) {
    if (type == NOTICE_TYPE_LOGIN) {
        SortNoticeVec(mLogin);
    } else if (type == NOTICE_TYPE_MAQUEE) {
        SortNoticeVec(mMaquee);
    }
}

void NoticeModel::SortNoticeVec(std::vector<NoticeData>& notices) {
    // The sort is stable, so equal priorities keep their arrival order: 1, 5, 5, 2 becomes 5, 5, 2
    // and the 1 is cut.
    std::stable_sort(notices.begin(), notices.end(),
                     [](const NoticeData& a, const NoticeData& b) { return a.priority > b.priority; });
    if (notices.size() > kShownNotices) {
        notices.resize(kShownNotices);
    }
}

void NoticeModel::ResetNotices() {
    mLogin.clear();
    mMaquee.clear();
}

} // namespace HalvornGame
