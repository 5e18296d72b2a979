/*
 * Keeps finished particle effects for reuse, so that starting one costs a list search instead of a
 * file load. The constructor loads one template per effect type, TryReadyCase clones it into a
 * pool on a layer, and CreateParticleCase takes a free case from that pool and starts it. Started
 * cases are also listed in the layer's active vector, which Update and Render walk. That vector
 * holds plain pointers into the pools, so pools are lists, whose elements stay put as they grow,
 * and the vector is emptied before its pools are.
 */
#include "ParticleManager.h"

#include <algorithm>
#include <string>

#include "NPParticleSFX.h"
#include "NPVector3.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Indexed by effect type, so the order must follow the enum. A list left shorter than the count
// still compiles and fills the rest with null.
const char* const kTemplateFiles[PARTICLE_EFFECT_COUNT] = {
    ParticleManager::LIGHTSHINE_FILENAME,
};

void Hide(ParticleCase& item) {
    item.mInstance->SetVisible(false);
}

} // namespace

ParticleManager::ParticleManager() : TracedService("ParticleManager") {
    Init();
    Init2DUseList();
}

ParticleManager::~ParticleManager() {
    Finalize();
}

void ParticleManager::Init() {
    for (int32_t type = 0; type < PARTICLE_EFFECT_COUNT; ++type) {
        auto effect = std::make_unique<NPParticleSFX>();
        // A failed load leaves the slot null, which TryReadyCase and AppendCase test before using
        // it.
        if (effect->LoadFromXML(kTemplateFiles[type])) {
            mTemplates[type] = std::move(effect);
        } else {
            r3aLog("ParticleManager: effect %d (%s) could not be loaded; it cannot be pooled", type,
                   kTemplateFiles[type]);
        }
    }
}

// Appends to the effects already held, so a second call loads the list's files again. A document
// without a Particles element still counts as read.
bool ParticleManager::Init2DUseList() {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(PARTICLE_IN2D_FILENAME, R3A_UPDATE_FOLDER);
    if (doc == nullptr) {
        r3aLog("ParticleManager: %s could not be read; nothing preloaded", PARTICLE_IN2D_FILENAME);
        return false;
    }
    TiXmlElement* list = doc->FirstChildElement("Particles");
    if (list == nullptr) {
        r3aLog("ParticleManager: %s has no Particles element; nothing preloaded", PARTICLE_IN2D_FILENAME);
        return true;
    }
    for (TiXmlElement* item = list->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        const char* file = item->Attribute("FileStr");
        if (file == nullptr || file[0] == '\0') {
            r3aLog("ParticleManager: %s: an entry without FileStr is skipped", PARTICLE_IN2D_FILENAME);
            continue;
        }
        auto effect = std::make_unique<NPParticleSFX>();
        if (!effect->LoadFromXML(file)) {
            r3aLog("ParticleManager: %s: %s could not be loaded; skipped", PARTICLE_IN2D_FILENAME, file);
            continue;
        }
        mPreloaded.push_back(std::move(effect));
    }
    return true;
}

// Looks up with find, because indexing the map would create an empty pool for a mere query.
ParticleManager::Pool* ParticleManager::FindPool(int32_t type, int32_t layer) {
    if (!IsLayer(layer)) {
        return nullptr;
    }
    auto found = mLayers[layer].pools.find(type);
    return found == mLayers[layer].pools.end() ? nullptr : &found->second;
}

const ParticleManager::Pool* ParticleManager::GetPool(int32_t type, int32_t layer) const {
    return const_cast<ParticleManager*>(this)->FindPool(type, layer);
}

// Returns a reference, so the empty list for a bad layer has to be static to outlive the call.
const std::vector<ParticleCase*>& ParticleManager::GetActiveCases(int32_t layer) const {
    static const std::vector<ParticleCase*> kNone;
    return IsLayer(layer) ? mLayers[layer].active : kNone;
}

// Uses the type as an index unchecked: pools come only from TryReadyCase, which has checked the
// range.
bool ParticleManager::AppendCase(int32_t type, Pool& pool) {
    NPParticleSFX* instance = mTemplates[type] ? mTemplates[type]->CreateInstance() : nullptr;
    if (instance == nullptr) {
        return false;
    }
    pool.push_back(ParticleCase{Zudad::Vec2D<float>(0.0f, 0.0f), std::unique_ptr<NPParticleSFX>(instance)});
    return true;
}

bool ParticleManager::TryReadyCase(int32_t type, int32_t count, int32_t layer) {
    if (!IsType(type) || !IsLayer(layer)) {
        r3aLog("ParticleManager: no pool for effect %d on layer %d: out of range", type, layer);
        return false;
    }
    if (!mTemplates[type]) {
        r3aLog("ParticleManager: no pool for effect %d: its template is not loaded", type);
        return false;
    }
    // A pool only grows up to the count asked for: one that already holds enough cases (runs
    // ready it again and again) keeps its size.
    Pool& pool = mLayers[layer].pools[type];
    // The signed cast makes a negative count add nothing; compared as unsigned, -1 would be a huge
    // target.
    while (static_cast<int64_t>(pool.size()) < count) {
        AppendCase(type, pool);
    }
    // A count of 0 can leave a new pool empty, and an empty list has no front.
    if (!pool.empty()) {
        pool.front().mInstance->Prefetch();
    }
    return true;
}

ParticleCase* ParticleManager::ReqUnactiveCase(int32_t type, int32_t layer) {
    Pool* pool = FindPool(type, layer);
    if (pool == nullptr) {
        return nullptr;
    }
    // The search does not reserve the case: until its instance is activated, the next request gets
    // the same one.
    for (ParticleCase& item : *pool) {
        if (!item.IsBusy()) {
            return &item;
        }
    }
    if (!AppendCase(type, *pool)) {
        return nullptr;
    }
    return &pool->back();
}

ParticleCase* ParticleManager::CreateParticleCase(int32_t type, const Zudad::Vec2D<float>& pos,
                                                  int32_t layer) {
    ParticleCase* item = ReqUnactiveCase(type, layer);
    if (item == nullptr) {
        return nullptr;
    }
    item->mPos = pos;
    // A case whose effect ended since the last update is still listed: listing it twice would
    // update and draw it twice a frame.
    std::vector<ParticleCase*>& active = mLayers[layer].active;
    if (std::find(active.begin(), active.end(), item) == active.end()) {
        active.push_back(item);
    }
    item->mInstance->SetVisible(true);
    item->mInstance->Active();
    return item;
}

void ParticleManager::Update(int32_t layer, float dt) {
    if (!IsLayer(layer)) {
        return;
    }
    std::vector<ParticleCase*>& active = mLayers[layer].active;
    size_t kept = 0;
    // Compacts in place, keeping the start order: with A, B, C listed and B ended, C moves to slot
    // 1 and two remain.
    for (ParticleCase* item : active) {
        NPParticleSFX& instance = *item->mInstance;
        // Tested before the instance's update, so an effect ending in this pass stays listed until
        // the next one.
        if (!instance.IsActive()) {
            Hide(*item);
            continue;
        }
        instance.GetWorldTransform().SetTranslation(NPVector3(item->mPos.x, item->mPos.y, 0.0f));
        instance.Update(dt);
        active[kept++] = item;
    }
    active.resize(kept);
}

void ParticleManager::Render(int32_t layer) {
    if (!IsLayer(layer)) {
        return;
    }
    for (ParticleCase* item : mLayers[layer].active) {
        item->mInstance->Render();
    }
}

void ParticleManager::FinishLayerParticle(int32_t layer) {
    if (!IsLayer(layer)) {
        return;
    }
    // Cases that ended by themselves since the last update are still listed and need hiding too.
    // The pools stay, ready for new effects.
    for (ParticleCase* item : mLayers[layer].active) {
        if (item->mInstance->IsActive()) {
            item->mInstance->Finish(true);
        }
        Hide(*item);
    }
    mLayers[layer].active.clear();
}

void ParticleManager::ClearLayerParticle(int32_t layer) {
    if (!IsLayer(layer)) {
        return;
    }
    // The active pointers go first, as deleting the pools leaves them dangling, like those callers
    // kept from CreateParticleCase.
    mLayers[layer].active.clear();
    mLayers[layer].pools.clear();
}

void ParticleManager::Finalize() {
    // Instances share their template's child effects: they go before it.
    for (int32_t layer = 0; layer < PARTICLE_LAYER_COUNT; ++layer) {
        ClearLayerParticle(layer);
    }
    for (std::unique_ptr<NPParticleSFX>& effect : mTemplates) {
        effect.reset();
    }
    mPreloaded.clear();
}

} // namespace HalvornGame
