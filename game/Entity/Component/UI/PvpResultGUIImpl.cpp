#include "PvpResultGUIImpl.h"

#include "ChanllengeData.h"
#include "EntityEvent.h"
#include "PvpResultGUIComp.h"
#include "RunEventPost.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PvpResultGUIImpl, ParticleGUIInterface)

NPGUIWindow* PvpResultGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PvpResultGUIImpl()); });
}

PvpResultGUIImpl::~PvpResultGUIImpl() {
    ClearOwner();
}

void PvpResultGUIImpl::ShowPvpResult(ChanllengeData* data, bool inRun) {
    mMatchKind = data != nullptr ? data->matchKind : 0;
    mInRun = inRun;
}

void PvpResultGUIImpl::ReqClose() {
    constexpr uint32_t kFriendChallenge = 1;
    int32_t closed = mMatchKind == kFriendChallenge ? kClosedFriendResult : kClosedOtherResult;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_MATCH_RESULT_QUIT, &closed);
}

void PvpResultGUIImpl::ReqChallengeAgain() {
    if (auto* owner = dynamic_cast<PvpResultGUIComp*>(mOwner)) {
        owner->Challenge();
    }
}

} // namespace HalvornGame
