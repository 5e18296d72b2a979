#include "World.h"

#include <vector>

#include "EntityManager.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSTextureCache.h"
#include "ResManager.h"

namespace HalvornGame {

void World::Update(float dt) {
    (void)dt;
}

void World::Reset() {
    ++mResetCount;
    DelTexture();
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->Reset();
    }
    // TODO(PanelCenter): PanelCenter::DelAll().
}

void World::DelTexture() {
    if (NP2DSActorFileMgr::sInstance != nullptr) {
        NP2DSActorFileMgr::sInstance->DelFileAll();
    }
    if (NP2DSFrameFileMgr::sInstance != nullptr) {
        NP2DSFrameFileMgr::sInstance->DelFileAll();
    }
    if (NP2DSImageFileMgr::sInstance != nullptr) {
        NP2DSImageFileMgr::sInstance->DelFileAll();
    }
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    if (cache == nullptr) {
        return;
    }
    // The ids first: deleting a texture leaves the name map as it is, but a copy keeps the walk
    // independent of the palette's bookkeeping.
    std::vector<uint32_t> ids;
    for (const auto& entry : cache->GetNameMap()) {
        if (entry.second != NPTexturePalette::kInvalidID) {
            ids.push_back(entry.second);
        }
    }
    const ResManager* resources = ResManager::self;
    for (uint32_t id : ids) {
        if (resources == nullptr || !resources->IsResidentTexture(id)) {
            cache->DelTexture(id);
        }
    }
}

} // namespace HalvornGame
