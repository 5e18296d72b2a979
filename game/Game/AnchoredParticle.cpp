/*
 * Holds one playing effect and one loaded ahead of time; Spawn moves the second into the first
 * when the file names match, and loads from the file otherwise. Update advances the effect, and
 * RenderBack draws it in the anchor's background pass.
 */
#include "AnchoredParticle.h"

#include "GameConfig.h"
#include "NPGUIControl.h"
#include "NPParticleSFX.h"

namespace HalvornGame {

AnchoredParticle::AnchoredParticle() = default;

// Defined here, where NPParticleSFX is a complete type, as the unique_ptr members need for
// deletion.
AnchoredParticle::~AnchoredParticle() = default;

void AnchoredParticle::Spawn(const std::string& file) {
    mEffect.reset();
    if (HasPrepared(file)) {
        mEffect = std::move(mPrepared);
        mPreparedFile.clear();
    } else {
        mEffect = std::make_unique<NPParticleSFX>();
        mEffect->LoadFromXML(file);
    }
    // The anchor's position is read once, at the spawn; an anchor bound or moved later does not
    // place the running effect.
    if (mAnchor != nullptr) {
        mAnchor->Redraw();
        const NPVector2& at = mAnchor->GetRenderRealPTAbs();
        const float scale = 2.0f * (GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f);
        NPTransform& place = mEffect->GetWorldTransform();
        place.SetTranslation(NPVector3(at.x, at.y, 0.0f));
        place.SetScale(NPVector3(scale, scale, 0.0f));
        mEffect->Active();
    }
    mRunning = true;
}

void AnchoredParticle::Prepare(const std::string& file) {
    if (HasPrepared(file)) {
        return;
    }
    mPrepared = std::make_unique<NPParticleSFX>();
    mPrepared->LoadFromXML(file);
    mPreparedFile = file;
}

void AnchoredParticle::Update(float seconds) {
    if (mEffect != nullptr && mRunning) {
        mEffect->Update(seconds);
    }
}

// mRunning keeps its value; the null effect is what stops Update and RenderBack.
void AnchoredParticle::Clear() {
    mEffect.reset();
    mPrepared.reset();
    mPreparedFile.clear();
}

void AnchoredParticle::RenderBack(const NPGUIControl* sender) {
    if (mAnchor == nullptr || sender != mAnchor || mEffect == nullptr || !mRunning) {
        return;
    }
    mEffect->Render();
    mAnchor->Redraw();
}

} // namespace HalvornGame
