/*
 * Reacts to three run events by giving the runner an endless invincibility and by tracking it in a
 * flag that IsInvincible reports. A rush start or a revival leads to BecomeInvincible, which sets
 * both; the end of the bonus level clears the flag and may end the visible effect. Without an
 * event or an owner nothing changes.
 */
#include "LeopardAIPart.h"

#include "GameComponentFamily.h"
#include "Entity.h"
#include "Event.h"
#include "GameData.h"
#include "PlayerAIComp.h"
#include "PlayerVisualComp.h"
#include "ProfileManager.h"

namespace HalvornGame {

namespace {

constexpr int32_t kLeopardEventRushBegins = 126;
constexpr int32_t kLeopardEventBonusEnds = 127;
constexpr int32_t kLeopardEventRevived = 130;

bool LeopardRushRunning() {
    return ProfileManager::self != nullptr && ProfileManager::self->GetGameData().feverOn;
}

} // namespace

void LeopardAIPart::BecomeInvincible() {
    if (PlayerAIComp* runner = GetOwner()) {
        // A negative time asks for invincibility without a limit.
        runner->ReqInvincible(-1.0f);
    }
    mInvincible = true;
}

void LeopardAIPart::OnEvent(Zudad::Event* event) {
    PlayerAIComp* runner = GetOwner();
    if (event == nullptr || runner == nullptr) {
        return;
    }
    switch (event->mId) {
        case kLeopardEventRushBegins:
            // The runner has already taken the rush's sprint; a runner lying hurt has not.
            if (runner->GetState() == PLAYER_STATE_SPRINT) {
                BecomeInvincible();
            }
            break;
        case kLeopardEventRevived: {
            // A runner revived in the middle of a rush was not sprinting when it began, so the
            // invincibility is granted here instead.
            if (runner->IsCurrentCharactor() && LeopardRushRunning()) {
                BecomeInvincible();
            }
            break;
        }
        case kLeopardEventBonusEnds:
            // An invincibility prop still running keeps its look; the flag falls in either case.
            if (!runner->IsPropsAffecting(PROPS_INVINCIBLE)) {
                if (runner->GetEntity() != nullptr) {
                    if (auto* look = runner->GetEntity()->GetComponent<PlayerVisualComp>(kFamilyNuboVisual)) {
                        look->EndInvincibleEffect();
                    }
                }
            }
            mInvincible = false;
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
