/*
 * Keeps the runner's body and two extra rectangles unscaled, and applies the entity's scale each
 * time one is read. Because GetBodyCollision is overridden, the base's GetPhyCollision works with
 * the scaled body as well. ReqSlideBody saves the rectangles and lowers their tops, and
 * ResetNormalBody puts the saved ones back; a factor of 1 marks the normal state in both.
 */
#include "PlayerPhyComp.h"

#include <algorithm>

#include "Entity.h"
#include "PlayerVisualComp.h"
#include "TransformComponent.h"

namespace HalvornGame {

const Zudad::RTTI PlayerPhyComp::TYPE("PlayerPhyComp", &PhysicsComponent::TYPE);

const Zudad::RTTI* PlayerPhyComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PlayerPhyComp::Clone() const {
    return new PlayerPhyComp();
}

void PlayerPhyComp::OnUpdate(float dt) {
    PhysicsComponent::OnUpdate(dt);
}

int PlayerPhyComp::GetPhyID() {
    return 1;
}

Zudad::Vec2D<float> PlayerPhyComp::GetRectScale() {
    auto* transform =
        mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform) : nullptr;
    if (transform == nullptr) {
        return {1.0f, 1.0f};
    }
    const Zudad::Vec2D<float> scale = transform->GetLocalTransform().scale;
    // The x scale alone decides whether scaling applies; both axes are then taken from the
    // transform.
    return scale.x != 1.0f ? scale : Zudad::Vec2D<float>{1.0f, 1.0f};
}

Zudad::ORect<float> PlayerPhyComp::ScaledRect(const Zudad::ORect<float>& r) {
    const Zudad::Vec2D<float> s = GetRectScale();
    return {r.left * s.x, r.top * s.y, r.right * s.x, r.bottom * s.y};
}

Zudad::ORect<float> PlayerPhyComp::GetBodyCollision() {
    return ScaledRect(mBody);
}

void PlayerPhyComp::InitExtraBodyCollision(int index, const Zudad::ORect<float>& rect) {
    if (index < 0 || index >= kExtraCount) {
        return;
    }
    mExtraRects[index] = rect;
}

Zudad::ORect<float> PlayerPhyComp::GetExtraBodyCollision(int index) {
    if (index < 0 || index >= kExtraCount) {
        return {};
    }
    return ScaledRect(mExtraRects[index]);
}

Zudad::ORect<float> PlayerPhyComp::GetExtraPhyCollision(int index, bool swept) {
    // An index out of range gives a zero rectangle here, so the unswept result is the single point
    // at the entity's position.
    const Zudad::ORect<float> r = GetExtraBodyCollision(index);
    const Zudad::Vec2D<float> p = GetPosition();
    const Zudad::ORect<float> now{p.x + r.left, p.y + r.top, p.x + r.right, p.y + r.bottom};
    if (!swept) {
        return now;
    }
    const Zudad::Vec2D<float> last = GetLastPosition();
    return {std::min(now.left, last.x + r.left), std::min(now.top, last.y + r.top),
            std::max(now.right, last.x + r.right), std::max(now.bottom, last.y + r.bottom)};
}

void PlayerPhyComp::ReqSlideBody() {
    // A second request during a slide changes nothing. Without this test the lowered body would be
    // saved as the normal one and lowered again. The exact comparison works because the factor is
    // only ever assigned 1 or the slide constant.
    if (mBodyFactor == 1.0f) {
        mNormalBody = mBody;
        mBodyFactor = kSlideBodyFactor;
        // Only the top moves: a body with top -100 and bottom 0 gets top 0 - 0.35 * 100 = -35.
        mBody.top = mBody.bottom - kSlideBodyFactor * (mBody.bottom - mBody.top);
        // Sent after mBody has changed, because the call carries no rectangle and the visual has
        // to read the new state itself.
        NotifyBodyChanged();
    }
    if (mExtraFactor == 1.0f) {
        mExtraFactor = kSlideExtraFactor;
        for (int i = 0; i < kExtraCount; ++i) {
            mNormalExtraRects[i] = mExtraRects[i];
            // An extra from -100 to 0 gets top -50. The untouched rectangle was saved on the line
            // before, and that order matters for the reset.
            mExtraRects[i].top = mExtraRects[i].bottom - kSlideExtraFactor * (mExtraRects[i].bottom - mExtraRects[i].top);
        }
    }
}

void PlayerPhyComp::ResetNormalBody() {
    // Without a slide in progress the saved rectangles may not have been filled yet, so they are
    // copied back only when the factor shows that a slide took place.
    if (mBodyFactor != 1.0f) {
        mBody = mNormalBody;
        mBodyFactor = 1.0f;
        NotifyBodyChanged();
    }
    if (mExtraFactor != 1.0f) {
        for (int i = 0; i < kExtraCount; ++i) {
            mExtraRects[i] = mNormalExtraRects[i];
        }
        mExtraFactor = 1.0f;
    }
}

void PlayerPhyComp::NotifyBodyChanged() {
    auto* visual =
        mEntity != nullptr ? Zudad::Component::Cast<PlayerVisualComp>(mEntity->GetComponent(kFamilyNuboVisual)) : nullptr;
    if (visual != nullptr) {
        visual->OnBodyCollisionChanged();
    }
}

} // namespace HalvornGame
