#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "ParticleCase.h"
#include "TracedService.h"
#include "Vec2D.h"

class NPParticleSFX;

namespace HalvornGame {

// The effects a pool can be made of.
enum ParticalEffectType : int32_t {
    PARTICLE_EFFECT_LIGHTSHINE = 0,
    PARTICLE_EFFECT_COUNT = 1,
};

// Where pooled effects play: with the world visuals or over the GUI.
enum ParticalApplyLayer : int32_t {
    PARTICLE_LAYER_SCENE = 0,
    PARTICLE_LAYER_DISPLAY = 1,
    PARTICLE_LAYER_COUNT = 2,
};

// Pools of ready particle effects per type and layer, so an effect starts at a point without
// loading anything; also keeps the effects of the 2D preload list alive until shutdown.
class ParticleManager : public Zudad::Singleton<ParticleManager>, private TracedService {
public:
    static constexpr const char* PARTICLE_IN2D_FILENAME = "Config/2DActorParticle.xml";
    static constexpr const char* LIGHTSHINE_FILENAME = "Particle/lightshine_b.particle";

    using Pool = std::list<ParticleCase>;

    ParticleManager();
    ~ParticleManager() override;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Loads the effect templates.
    void Init();
    // Loads every particle file named by the preload list; false when the list cannot be read.
    bool Init2DUseList();

    // Makes sure the layer holds a pool of at least `count` cases of the type and prefetches its
    // first instance. False (and a log line) for an unknown type or layer or a missing template.
    bool TryReadyCase(int32_t type, int32_t count, int32_t layer);
    // The first free case of the pool, a new case when all are busy; null without a pool.
    ParticleCase* ReqUnactiveCase(int32_t type, int32_t layer);
    // Starts an effect of the type at the position; null (nothing started) without a pool.
    ParticleCase* CreateParticleCase(int32_t type, const Zudad::Vec2D<float>& pos, int32_t layer);

    void Update(int32_t layer, float dt);
    void Render(int32_t layer);
    // Stops every effect still playing on the layer at once.
    void FinishLayerParticle(int32_t layer);
    // Deletes the layer's pools and forgets its active effects.
    void ClearLayerParticle(int32_t layer);
    void Finalize();

    // The pool of a type on a layer, null when there is none.
    const Pool* GetPool(int32_t type, int32_t layer) const;
    const std::vector<ParticleCase*>& GetActiveCases(int32_t layer) const;
    const std::vector<std::unique_ptr<NPParticleSFX>>& GetPreloaded() const { return mPreloaded; }

private:
    struct Layer {
        std::vector<ParticleCase*> active; // cases now playing, in start order; owned by the pools
        std::map<int32_t, Pool> pools;
    };

    static bool IsLayer(int32_t layer) { return layer >= 0 && layer < PARTICLE_LAYER_COUNT; }
    static bool IsType(int32_t type) { return type >= 0 && type < PARTICLE_EFFECT_COUNT; }
    // The layer's pool of the type, null when there is none or the arguments are out of range.
    Pool* FindPool(int32_t type, int32_t layer);
    // Appends a fresh instance of the type's template to the pool; false without a template.
    bool AppendCase(int32_t type, Pool& pool);

    std::unique_ptr<NPParticleSFX> mTemplates[PARTICLE_EFFECT_COUNT];
    Layer mLayers[PARTICLE_LAYER_COUNT];
    std::vector<std::unique_ptr<NPParticleSFX>> mPreloaded;
};

} // namespace HalvornGame
