/*
 * Adds a glow actor to the runner's look and keeps it at the height that fits the current action.
 * InitVisualRes creates the glow after the base has set up its own actors, PlayActionAnim moves it
 * when an action is taken up, and OnEvent starts and stops it. Until InitVisualRes has run, mHoly
 * is null and the glow code does nothing.
 */
#include "TrainerVisualComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "TrainerAIComp.h"

namespace HalvornGame {

namespace {

constexpr const char* kHolyName = "holy";

// Without a game configuration the scale is 1.
float TrainerGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

} // namespace

const Zudad::RTTI TrainerVisualComp::TYPE("TrainerVisualComp", &PlayerVisualComp::TYPE);

TrainerVisualComp::TrainerVisualComp() = default;

TrainerVisualComp::~TrainerVisualComp() = default;

const Zudad::RTTI* TrainerVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TrainerVisualComp::Clone() const {
    return new TrainerVisualComp();
}

void TrainerVisualComp::InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                                      unsigned short mountLevel) {
    PlayerVisualComp::InitVisualRes(role, mount, roleLevel, mountLevel);
    mHoly = CreateChildActor(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, GameStrDef::RES_EFFECT_ACTOR_FILESTR,
                             kHolyName);
    PlaceHoly(mCurrentAction);
}

void TrainerVisualComp::PlaceHoly(PlayAction action) {
    if (mHoly == nullptr) {
        return;
    }
    // The offset is negative because up is towards smaller y. At a global scale of 2 the glow sits
    // 2 half role heights up, or 1 while sliding.
    const float height =
        action == PLAY_ACTION_SKATEBOARDRUN ? 0.5f * RunConst::HALF_ROLE_HEIGHT : RunConst::HALF_ROLE_HEIGHT;
    mHoly->SetLocalTrans(NPVector3(0.0f, -height * TrainerGlobalScale(), 0.0f));
}

bool TrainerVisualComp::PlayActionAnim(PlayAction action, bool loop, bool forced) {
    // When the base turns the action down, the glow stays where the action still playing needs it.
    if (!PlayerVisualComp::PlayActionAnim(action, loop, forced)) {
        return false;
    }
    PlaceHoly(action);
    return true;
}

void TrainerVisualComp::OnEvent(Zudad::Event* event) {
    PlayerVisualComp::OnEvent(event);
    if (event == nullptr || mHoly == nullptr) {
        return;
    }
    if (event->mId == TrainerAIComp::kEventStarArrived) {
        // Stopped before it is played, so a second arrival starts the glow over.
        StopAnim(mHoly, false);
        PlayAnim(mHoly, false);
    } else if (event->mId == EVENT_ANIMATION_PLAYED_OUT && event->mData == mHoly) {
        StopAnim(mHoly, false);
    }
}

} // namespace HalvornGame
