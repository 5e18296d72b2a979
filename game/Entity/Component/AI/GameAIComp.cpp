#include "GameAIComp.h"

#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameDifficultyModel.h"
#include "GameStrDef.h"
#include "PlayerManager.h"
#include "TransformComponent.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// TODO(EntityEvent): the game's event numbering takes these over.
constexpr int32_t kCategoryRunControl = 5;
constexpr int32_t kEventStartRun = 52;

Zudad::Entity* Create(const char* templateName) {
    Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(templateName, templateName, true);
    if (entity == nullptr) {
        r3aLog("GameAIComp: no entity of template \"%s\"", templateName);
    }
    return entity;
}

} // namespace

const Zudad::RTTI GameAIComp::TYPE("GameAIComp", &Zudad::AIComponent::TYPE);

const Zudad::RTTI* GameAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameAIComp::Clone() const {
    return new GameAIComp();
}

void GameAIComp::OnEvent(Zudad::Event* event) {
    Zudad::AIComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == kCategoryRunControl && event->mId == kEventStartRun) {
        StartRun();
    }
}

void GameAIComp::StartRun() {
    if (mStarted || Zudad::EntityManager::self == nullptr) {
        return;
    }
    mStarted = true;
    if (PlayerManager::self == nullptr) {
        PlayerManager::Create();
        mOwnsPlayerManager = true;
    }
    Create(GameStrDef::CAMERA);
    PlayerManager::self->SetSceneSpawner(Create(GameStrDef::SCENESPAWNER));
    mGhost = Create(kGhostTemplate);
    PlaceGhost();
    PlayerManager::self->SwitchUseCharactor(mGhost);
    // The streamer set the first section's speed when it was built.
    r3aLog("GameAIComp: a camera-only run starts at speed %.0f",
           static_cast<double>(PlayerManager::self->GetBaseSpeed()));
}

void GameAIComp::PlaceGhost() {
    Zudad::TransformComponent* transform =
        mGhost != nullptr ? mGhost->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                          : nullptr;
    if (transform == nullptr) {
        return;
    }
    transform->SetPosition(
        Zudad::Vec2D<float>(PlayerManager::GetRunnerWorldX(), transform->GetLocalTransform().position.y));
}

void GameAIComp::OnUpdate(float dt) {
    Zudad::AIComponent::OnUpdate(dt);
    PlaceGhost();
}

void GameAIComp::OnRemove(bool destroy) {
    Zudad::AIComponent::OnRemove(destroy);
    // The ghost goes with the run's entities: nobody may read it as the current character.
    if (PlayerManager::self != nullptr && mGhost != nullptr &&
        PlayerManager::self->GetCurCharactor() == mGhost) {
        PlayerManager::self->SwitchUseCharactor(nullptr);
    }
    mGhost = nullptr;
}

void GameAIComp::OnDestroy() {
    if (mOwnsPlayerManager) {
        PlayerManager::DestroyInstance();
        mOwnsPlayerManager = false;
    }
    Zudad::AIComponent::OnDestroy();
}

} // namespace HalvornGame
