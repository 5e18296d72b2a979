// The notice model: login and marquee notices filed by id, the three of highest priority kept.

#include "NoticeModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace NoticeModelTestCases {

namespace {

using HalvornGame::NoticeData;
using HalvornGame::NoticeModel;

// Fields that are not passed keep the defaults of NoticeData. The tests recognise a notice by its
// priority afterwards, so the priorities are chosen to tell which one was kept.
NoticeData Notice(uint64_t id, int32_t type, int32_t priority) {
    NoticeData notice;
    notice.id = id;
    notice.type = type;
    notice.priority = priority;
    return notice;
}

// Keeps the order of the list, so one comparison checks both which notices remain and how they are
// sorted.
std::vector<int32_t> Priorities(const std::vector<NoticeData>& notices) {
    std::vector<int32_t> priorities;
    for (const NoticeData& notice : notices) {
        priorities.push_back(notice.priority);
    }
    return priorities;
}

TEST(NoticeModel, SortingKeepsTheThreeOfHighestPriority) {
    NoticeModel model;
    uint64_t id = 1;
    // The id rises with each notice because a repeated id in the same list would be dropped.
    // Sorted from the top the priorities are 5, 5, 3, 2, 1, and the cut after three leaves 5, 5,
    // 3.
    for (int32_t priority : {1, 5, 3, 5, 2}) {
        model.AddNotice(Notice(id++, HalvornGame::NOTICE_TYPE_LOGIN, priority));
    }
    model.SortNotices(HalvornGame::NOTICE_TYPE_LOGIN);
    EXPECT_EQ(Priorities(model.GetLoginNotices()), (std::vector<int32_t>{5, 5, 3}));

    // Shown one after another, highest first.
    ASSERT_EQ(model.GetLoginNoticeCount(), 3u);
    // Despite the word "last" this is the front of the sorted list: 5 while the list is 5, 5, 3.
    // Removal takes from the same end, so two removals leave 3.
    EXPECT_EQ(model.GetLastLoginNotice().priority, 5);
    model.RemoveOverdueLoginNotice();
    model.RemoveOverdueLoginNotice();
    EXPECT_EQ(model.GetLastLoginNotice().priority, 3);
    model.RemoveOverdueLoginNotice();
    model.RemoveOverdueLoginNotice(); // empty: nothing
    model.SortNotices(HalvornGame::NOTICE_TYPE_LOGIN);
    EXPECT_EQ(model.GetLoginNoticeCount(), 0u);
}

// An id is unique within its list, not across lists: 7 is accepted once as a login notice and once
// as a marquee notice. The first notice filed wins, so priority 1 stays and the later 9 is lost.
TEST(NoticeModel, NoticesAreFiledByIdAndType) {
    NoticeModel model;
    model.AddNotice(Notice(7, HalvornGame::NOTICE_TYPE_LOGIN, 1));
    model.AddNotice(Notice(7, HalvornGame::NOTICE_TYPE_LOGIN, 9));  // the same id: dropped
    model.AddNotice(Notice(7, HalvornGame::NOTICE_TYPE_MAQUEE, 2)); // another list
    model.AddNotice(Notice(8, 2, 3));                               // no such type: dropped
    model.AddMailNotice(Notice(8, 2, 3));
    model.AddMailNotice(Notice(8, 2, 3)); // mail notices are not checked
    EXPECT_EQ(Priorities(model.GetLoginNotices()), (std::vector<int32_t>{1}));
    EXPECT_EQ(Priorities(model.GetMaqueeNotices()), (std::vector<int32_t>{2}));
    EXPECT_EQ(model.GetMailNoticeVec().size(), 2u);

    // The reset covers the login and marquee lists; the two mail notices stay.
    model.ResetNotices();
    EXPECT_EQ(model.GetLoginNoticeCount(), 0u);
    EXPECT_EQ(model.GetMaqueeNoticeCount(), 0u);
    EXPECT_EQ(model.GetMailNoticeVec().size(), 2u);
}

} // namespace

} // namespace NoticeModelTestCases
