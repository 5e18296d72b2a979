#include "ParticleGUIInterface.h"

#include "GameConfig.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPParticleSFX.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(ParticleGUIInterface, GameGUIWinInterface)

ParticleGUIInterface::ParticleGUIInterface() = default;

ParticleGUIInterface::~ParticleGUIInterface() = default;

void ParticleGUIInterface::SpawnParticle(const std::string& file) {
    mEffect.reset();
    if (HasPreparedParticle(file)) {
        mEffect = std::move(mPrepared);
        mPreparedFile.clear();
    } else {
        mEffect = std::make_unique<NPParticleSFX>();
        mEffect->LoadFromXML(file);
    }
    if (mAnchor != nullptr) {
        mAnchor->Redraw();
        const NPVector2& at = mAnchor->GetRenderRealPTAbs();
        const float scale = 2.0f * (GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f);
        NPTransform& place = mEffect->GetWorldTransform();
        place.SetTranslation(NPVector3(at.x, at.y, 0.0f));
        place.SetScale(NPVector3(scale, scale, 0.0f));
        mEffect->Active();
    }
    mEffectRunning = true;
}

void ParticleGUIInterface::PrepareParticle(const std::string& file) {
    if (HasPreparedParticle(file)) {
        return;
    }
    mPrepared = std::make_unique<NPParticleSFX>();
    mPrepared->LoadFromXML(file);
    mPreparedFile = file;
}

void ParticleGUIInterface::Update(float seconds) {
    NPGUIControl::Update(seconds);
    if (mEffect != nullptr && mEffectRunning) {
        mEffect->Update(seconds);
    }
}

void ParticleGUIInterface::OnHide(NPGUIEventArgs& args) {
    NPGUIWindow::OnHide(args);
    mEffect.reset();
    mPrepared.reset();
    mPreparedFile.clear();
}

void ParticleGUIInterface::OnEventRenderBack(NPGUIEventArgs& args) {
    if (mAnchor == nullptr || args.sender != mAnchor || mEffect == nullptr || !mEffectRunning) {
        return;
    }
    mEffect->Render();
    mAnchor->Redraw();
}

} // namespace HalvornGame
