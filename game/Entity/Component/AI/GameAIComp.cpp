#include "GameAIComp.h"

#include "AIManager.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NPRender.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "r3aLog.h"
#include "TransformComponent.h"

namespace HalvornGame {

namespace {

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
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_RUN_CONTROL) {
        return;
    }
    if (event->mId == EVENT_RUN_START) {
        StartRun();
    } else if (event->mId == EVENT_RUN_HURT_OVER && mStarted) {
        // The death's event comes from inside the runner's own update: it is dropped later.
        mRestartPending = true;
    }
}

Zudad::Entity* GameAIComp::GetRunner() const {
    return PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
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
    CreateRunner();
    // The streamer set the first section's speed when it was built.
    r3aLog("GameAIComp: a run starts at speed %.0f", static_cast<double>(PlayerManager::self->GetBaseSpeed()));
}

void GameAIComp::CreateRunner() {
    ++mAttempts;
    // With no run-in the runner plays from the first frame, where its finalisation puts it: at the
    // start x, three quarters down the screen. Placed here as well, so the place holds whatever
    // the runner's own start does.
    PlayerManager::self->ReqCreateCharactors();
    Zudad::Entity* runner = GetRunner();
    auto* transform =
        runner != nullptr ? runner->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform) : nullptr;
    if (transform != nullptr) {
        const float x = GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetRunnerStartX()) : 0.0f;
        const float height = NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH())
                                                            : 640.0f;
        transform->SetPosition(Zudad::Vec2D<float>(x, 0.75f * height));
    }
}

void GameAIComp::RestartRun() {
    mRestartPending = false;
    if (PlayerManager::self == nullptr || Zudad::EntityManager::self == nullptr) {
        return;
    }
    // Read before the runner goes: the log is how a watcher of the run (and its tests) learns why.
    const auto* dead = GetRunner() != nullptr ? GetRunner()->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
    const int cause = dead != nullptr ? static_cast<int>(dead->GetDeadType()) : -1;
    PlayerManager::self->ClearAllCharactors();
    Zudad::Event retried(EVENT_CATEGORY_ENTITY, EVENT_RUN_RETRIED);
    Zudad::EntityManager::self->OnEvent(&retried);
    if (Zudad::AIManager::self != nullptr) {
        Zudad::Event resume(EVENT_CATEGORY_RUN_CONTROL, EVENT_AI_RESUME);
        Zudad::AIManager::self->OnEvent(&resume);
    }
    CreateRunner();
    r3aLog("GameAIComp: the runner died (cause %d); attempt %u starts", cause, static_cast<unsigned>(mAttempts));
}

void GameAIComp::OnUpdate(float dt) {
    Zudad::AIComponent::OnUpdate(dt);
    if (mRestartPending) {
        RestartRun();
    }
}

void GameAIComp::OnRemove(bool destroy) {
    Zudad::AIComponent::OnRemove(destroy);
    // The runner goes with the run's entities: nobody may read it as the current character.
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SwitchUseCharactor(nullptr);
    }
    mRestartPending = false;
}

void GameAIComp::OnDestroy() {
    if (mOwnsPlayerManager) {
        PlayerManager::DestroyInstance();
        mOwnsPlayerManager = false;
    }
    Zudad::AIComponent::OnDestroy();
}

} // namespace HalvornGame
