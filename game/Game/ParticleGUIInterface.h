#pragma once

#include <string>

#include "AnchoredParticle.h"
#include "GameGUIWinInterface.h"

class NPGUIControl;
class NPParticleSFX;

namespace HalvornGame {

// A page that plays one particle effect behind an anchor control; the effect is drawn from the
// anchor's background pass, so it sits in the page's own draw order.
class ParticleGUIInterface : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    ParticleGUIInterface();
    ~ParticleGUIInterface() override;

    // Replaces the current effect with one loaded from the file, placed on the anchor and
    // started; with no anchor bound the effect runs but is never drawn.
    void SpawnParticle(const std::string& file) { mParticle.Spawn(file); }
    // Loads the effect that a later spawn of the same file then takes as it is, so that the frame
    // the effect starts on neither reads the file nor decodes its texture. Hiding drops it.
    void PrepareParticle(const std::string& file) { mParticle.Prepare(file); }
    bool HasPreparedParticle(const std::string& file) const { return mParticle.HasPrepared(file); }

    void Update(float seconds) override;
    // A hidden page keeps no effect; showing it again draws nothing until the next spawn.
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventRenderBack(NPGUIEventArgs& args) override;

    NPParticleSFX* GetEffect() const { return mParticle.GetEffect(); }
    bool IsEffectRunning() const { return mParticle.IsRunning(); }
    NPGUIControl* GetAnchor() const { return mParticle.GetAnchor(); }
    // Bound by the page's design class while loading; not owned.
    void SetAnchor(NPGUIControl* anchor) { mParticle.SetAnchor(anchor); }

protected:
    AnchoredParticle mParticle;
};

} // namespace HalvornGame
