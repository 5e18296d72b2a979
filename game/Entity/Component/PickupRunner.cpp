/*
 * Answers what pick-ups ask about the runner and does the small geometry of pulling them in.
 * Questions go through one replaceable source pointer, which starts at a source reading the live
 * PlayerManager and the current character's physics component. That source looks both up again on
 * each call, so a change of character or run takes effect at once. The step and reach helpers hold
 * no state and work only on the values passed in.
 */
#include "PickupRunner.h"

#include <cmath>

#include "Entity.h"
#include "GameConfig.h"
#include "NPRender.h"
#include "PhysicsComponent.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "ProfileManager.h"

namespace HalvornGame {

namespace {

// The current character and the PlayerManager's values; those of a fresh manager outside a run.
class CurrentRunnerSource : public PickupRunnerSource {
public:
    Zudad::Entity* GetRunnerEntity() const override {
        return PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
    }
    // Without a manager the magnet is off, whereas the radius, speed and score factor below still
    // answer with a fresh manager's values.
    bool IsMagnet() const override { return PlayerManager::self != nullptr && PlayerManager::self->IsCurMagnet(); }
    float GetMagnetRadius() const override { return Manager().GetMagnetRadius(); }
    float GetMagnetPullSpeed() const override { return Manager().GetMagnetPullSpeed(); }
    float GetBonusScoreFactor() const override { return Manager().GetBonusScoreFactor(); }

    // On false, out is left untouched, so callers must test the result before using it.
    bool GetItemRect(bool swept, Zudad::ORect<float>& out) const override {
        PlayerPhyComp* physics = RunnerPhysics();
        if (physics == nullptr) {
            return false;
        }
        out = physics->GetExtraPhyCollision(PlayerPhyComp::kExtraGetItem, swept);
        return true;
    }

    bool GetBodyCentre(Zudad::Vec2D<float>& out) const override {
        PlayerPhyComp* physics = RunnerPhysics();
        if (physics == nullptr) {
            return false;
        }
        const Zudad::ORect<float> body = physics->GetPhyCollision(false);
        // The midpoint of opposite edges: a body from x 90 to 130 has its centre at 110.
        out = Zudad::Vec2D<float>((body.left + body.right) * 0.5f, (body.top + body.bottom) * 0.5f);
        return true;
    }

private:
    static const PlayerManager& Manager() {
        // Built once, on the first call, even if a live manager exists by then.
        static const PlayerManager kStock;
        return PlayerManager::self != nullptr ? *PlayerManager::self : kStock;
    }
    PlayerPhyComp* RunnerPhysics() const {
        const Zudad::Entity* runner = GetRunnerEntity();
        return runner != nullptr ? runner->GetComponent<PlayerPhyComp>(kFamilyPhysicsRect) : nullptr;
    }
};

const CurrentRunnerSource kCurrentRunner;
// SetSource replaces null with the default, so Get can dereference this without a check.
const PickupRunnerSource* gSource = &kCurrentRunner;

} // namespace

const PickupRunnerSource& PickupRunner::Get() {
    return *gSource;
}

void PickupRunner::SetSource(const PickupRunnerSource* source) {
    gSource = source != nullptr ? source : &kCurrentRunner;
}

GameData* PickupRunner::RunData() {
    // Points into the profile's own data, not at a copy, so writes through it change the run.
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

float PickupRunner::ScreenHeight() {
    // A height of 0 counts as having no renderer; the configuration comes next, and 640 is the
    // last resort.
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionH() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionH());
    }
    return GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetBaseHeight()) : 640.0f;
}

void PickupRunner::StepToward(Zudad::Vec2D<float>& offset, const Zudad::Vec2D<float>& target, float speed,
                              float dt) {
    const float dx = target.x - offset.x;
    const float dy = target.y - offset.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) {
        return; // no direction to go: dividing would make the position NaN
    }
    // Dividing by the length makes the move speed * dt long: from (0, 0) toward (30, 40) at speed
    // 100 and dt 0.1, the step is 10 / 50 = 0.2 and the move (6, 8), which is 10 long.
    const float step = dt * speed / length;
    offset.x += step * dx;
    offset.y += step * dy;
}

bool PickupRunner::IsInMagnetReach(const Zudad::Vec2D<float>& q, const Zudad::Vec2D<float>& p, float radius) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    // A negative dx means the pick-up lies to the right of the runner. Squares are compared to
    // avoid a root: with q (100, 0), p (130, 40) and radius 60, 2500 < 3600 is in reach. A pick-up
    // exactly at the radius is not.
    return dx < 0.0f && dx * dx + dy * dy < radius * radius;
}

} // namespace HalvornGame
