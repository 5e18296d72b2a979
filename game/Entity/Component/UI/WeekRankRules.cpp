/*
 * Turns the two weekly records into plain values that the page can draw, keeping no state between
 * calls. DueOf and ListOf reduce a WeekRankData to a WeekDue and a ListState, and the other
 * functions choose from those or from plain numbers. Picture and text indexes start at 0, and
 * kNone (-1) means there is nothing to set, so it must be tested before a cast to unsigned.
 */
#include "WeekRankRules.h"

#include "WeekRankData.h"

namespace HalvornGame {

namespace WeekRankRules {

namespace {

// The login platform whose share goes through the messaging app.
constexpr int32_t kMessagingAppPlatform = 2;
constexpr uint32_t kMedalBronze = 3;

bool HasMedal(const WeekDue& week) {
    return week.medalDue && week.medal != kMedalNone;
}

} // namespace

MedalPlan PlanMedals(const WeekDue& classic, const WeekDue& advance) {
    MedalPlan plan;
    const bool classicDue = HasMedal(classic);
    const bool advanceDue = HasMedal(advance);
    if (classicDue && advanceDue) {
        // The strict comparison leaves a tie with classic. Advance gold (1) against classic bronze
        // (3) announces advance and leaves classic as the second.
        const bool advanceFirst = advance.medal < classic.medal;
        plan.medal = advanceFirst ? advance.medal : classic.medal;
        plan.rankType = advanceFirst ? kAdvance : kClassic;
        plan.secondRankType = advanceFirst ? kClassic : kAdvance;
    } else if (classicDue) {
        plan.medal = classic.medal;
        plan.rankType = kClassic;
    } else if (advanceDue) {
        plan.medal = advance.medal;
        plan.rankType = kAdvance;
    }
    return plan;
}

MedalLook LookOfMedal(uint32_t medal, int32_t rankType, int32_t loginPlatform) {
    MedalLook look;
    if (medal == kMedalGold) {
        look.shareOffered = true;
        look.sharePicture = loginPlatform == kMessagingAppPlatform ? 1 : 0;
    }
    // The range check keeps the index inside kKeys; another value leaves the pictures at kNone and
    // the text key empty.
    if (medal >= kMedalGold && medal <= kMedalBronze) {
        static const char* const kKeys[] = {"TEXT_Get_Medal_Gold", "TEXT_Get_Medal_Siliver",
                                            "TEXT_Get_Medal_Bronze"};
        const int32_t index = static_cast<int32_t>(medal) - 1;
        look.medalPicture = index;
        // Classic artwork has the even indexes and advance the odd ones: an advance silver gives 1
        // + 2 * 1 = 3.
        look.championPicture = (rankType == kAdvance ? kAdvance : kClassic) + 2 * index;
        look.textKey = kKeys[index];
    }
    return look;
}

int32_t RewardOnClose(const WeekDue& classic, const WeekDue& advance) {
    if (classic.rewardDue) {
        return kClassic;
    }
    return advance.rewardDue ? kAdvance : kNone;
}

RewardStep RewardAfterBox(int32_t pending, const WeekDue& advance) {
    RewardStep step;
    if (pending == kClassic) {
        // Pending moves on even when no advance reward is due, so the next call falls through to
        // the default step and the chain ends.
        step.pending = kAdvance;
        step.show = advance.rewardDue ? kAdvance : kNone;
    }
    return step;
}

int32_t EmptyTextIndex(const ListState& list) {
    if (!list.loaded) {
        return 1;
    }
    return list.place < 0 ? 0 : kNone;
}

bool AdvanceTabFirst(const ListState& classic, const ListState& advance) {
    if (!advance.loaded || advance.place < 0) {
        return false;
    }
    return !classic.loaded || classic.place < 0 || (!advance.received && classic.received);
}

int32_t RankPictureIndex(int32_t place) {
    return place >= 0 && place <= 2 ? place : kNone;
}

int32_t CharacterPictureIndex(int32_t roleType) {
    constexpr int32_t kLastPortrait = 8;
    const int32_t index = roleType - 1;
    // Role type 0 gives -1 and becomes 0; role type 12 gives 11 and becomes 8.
    return index < 0 ? 0 : (index > kLastPortrait ? kLastPortrait : index);
}

WeekDue DueOf(const WeekRankData& week) {
    WeekDue due;
    const bool waiting = week.received && !week.flag;
    due.medal = week.state;
    due.medalDue = waiting && week.state != kMedalNone;
    due.rewardDue = waiting && week.count != 0;
    return due;
}

ListState ListOf(const WeekRankData& week, const std::string& accountId) {
    ListState list;
    list.loaded = week.received;
    list.received = week.flag;
    for (size_t row = 0; row < week.list.size(); ++row) {
        // An empty account matches no row, so the place stays -1 and the player counts as
        // unranked.
        if (!accountId.empty() && week.list[row].openId == accountId) {
            list.place = static_cast<int32_t>(row);
            break;
        }
    }
    return list;
}

} // namespace WeekRankRules

} // namespace HalvornGame
