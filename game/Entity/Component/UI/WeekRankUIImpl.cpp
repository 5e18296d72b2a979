#include "WeekRankUIImpl.h"

#include "EntityEvent.h"
#include "RunEventPost.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(WeekRankUIImpl, ParticleGUIInterface)

NPGUIWindow* WeekRankUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new WeekRankUIImpl()); });
}

WeekRankUIImpl::~WeekRankUIImpl() {
    ClearOwner();
}

void WeekRankUIImpl::OnRewardBoxHide() {
    if (mRewardBoxHidden || !mPendingReward.has_value()) {
        return;
    }
    mRewardBoxHidden = true;
    Reward reward = *mPendingReward;
    mPendingReward.reset();
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_WEEK_RANK_REWARD, &reward);
}

} // namespace HalvornGame
