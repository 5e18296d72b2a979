#pragma once

class NPCommonParticle;
class NPParticleCommonSRC;

/// Watches the particles of a source: asked once per live particle per frame. Sources never own
/// their observers.
class NPParticleEventObserver {
public:
    virtual ~NPParticleEventObserver() = default;
    virtual bool ShouldNotify(NPCommonParticle* particle, NPParticleCommonSRC* source) = 0;
    virtual void Notify(NPCommonParticle* particle, NPParticleCommonSRC* source) = 0;
};
