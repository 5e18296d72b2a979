#include "ResourceUpdateManager.h"

#include "ConfigCenter.h"
#include "EntityManager.h"
#include "Event.h"
#include "PlayAudioMgr.h"

namespace HalvornGame {

namespace {
// Entity event: the resource update is over.
constexpr int32_t kCategoryEntity = 10;
constexpr int32_t kEventResUpdateFinished = 359;
} // namespace

void ResourceUpdateManager::Update(float dt) {
    (void)dt;
    if (mFinished) {
        return;
    }
    mFinished = true;
    if (ConfigCenter::self != nullptr) {
        ConfigCenter::self->Init();
    }
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->InitAudio();
    }
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(kCategoryEntity, kEventResUpdateFinished);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

} // namespace HalvornGame
