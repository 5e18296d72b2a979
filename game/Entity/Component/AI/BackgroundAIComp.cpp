/*
 * Creates up to two companion entities beside the backdrop, remembers them by id, and turns run
 * events into start, pause and resume calls on the backdrop's visual. OnEvent routes both event
 * categories to OnStart, OnPauseBG and OnResumeBG, which look the visual up afresh through
 * Visual() and do nothing when it is missing. The ids are filled in OnCreate and given up in a
 * final OnRemove.
 */
#include "BackgroundAIComp.h"

#include "BaseBGVisualComp.h"
#include "GameComponentFamily.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI BackgroundAIComp::TYPE("BackgroundAIComp", &Zudad::AIComponent::TYPE);

namespace {

// Returns 0 without a manager or when the creation fails; RemoveBeside takes 0 as nothing to
// remove.
uint32_t CreateBeside(const char* templateName) {
    Zudad::EntityManager* manager = Zudad::EntityManager::self;
    if (manager == nullptr) {
        return 0;
    }
    Zudad::Entity* entity = manager->CreateEntity(templateName, templateName, true);
    if (entity == nullptr) {
        r3aLog("BackgroundAIComp: no entity of template \"%s\"", templateName);
        return 0;
    }
    return entity->GetId();
}

// Zeroes the caller's id even when there is no manager, so a second removal does nothing.
void RemoveBeside(uint32_t& id) {
    if (id != 0 && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(id, true);
    }
    id = 0;
}

} // namespace

BackgroundAIComp::BackgroundAIComp() = default;

BackgroundAIComp::~BackgroundAIComp() = default;

const Zudad::RTTI* BackgroundAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BackgroundAIComp::Clone() const {
    // The clone starts with both ids at 0, so it does not remove the entities this component
    // created.
    return new BackgroundAIComp();
}

void BackgroundAIComp::OnCreate(Json::Value* description) {
    Zudad::AIComponent::OnCreate(description);
    mBonusCloudID = CreateBeside(GameStrDef::BONUS_CLOUD);
    // Without a GameConfig the effect is created, as if visual effects were on.
    if (GameConfig::self == nullptr || GameConfig::self->IsVisualEffect()) {
        mPreEffectID = CreateBeside(GameStrDef::PRE_EFFECT);
    }
}

void BackgroundAIComp::OnRemove(bool final) {
    Zudad::AIComponent::OnRemove(final);
    // A non-final removal leaves both entities and their ids in place.
    if (final) {
        RemoveBeside(mBonusCloudID);
        RemoveBeside(mPreEffectID);
    }
}

void BackgroundAIComp::OnUpdate(float dt) {
    Zudad::AIComponent::OnUpdate(dt);
}

BaseBGVisualComp* BackgroundAIComp::Visual() const {
    return mEntity != nullptr ? mEntity->GetComponent<BaseBGVisualComp>(kFamilyNuboVisual) : nullptr;
}

void BackgroundAIComp::OnStart() {
    if (BaseBGVisualComp* visual = Visual()) {
        visual->OnStart();
    }
}

void BackgroundAIComp::OnPauseBG() {
    if (BaseBGVisualComp* visual = Visual()) {
        visual->StopRollBG(true);
    }
}

void BackgroundAIComp::OnResumeBG() {
    if (BaseBGVisualComp* visual = Visual()) {
        visual->StopRollBG(false);
    }
}

void BackgroundAIComp::OnEvent(Zudad::Event* event) {
    Zudad::AIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    // An id counts only together with its category, so each category has its own switch and other
    // categories fall through untouched.
    if (event->mCategory == EVENT_CATEGORY_ENTITY) {
        switch (event->mId) {
            case kEventRollOn:
                OnStart();
                break;
            case EVENT_RUN_IN_BEGINS:
                OnPauseBG();
                break;
            case EVENT_RUN_MAIN_PART_STARTS:
                OnResumeBG();
                break;
            default:
                break;
        }
    } else if (event->mCategory == EVENT_CATEGORY_RUN_CONTROL) {
        switch (event->mId) {
            case EVENT_AI_PAUSE:
            case kEventPauseOther:
                OnPauseBG();
                break;
            case EVENT_AI_RESUME:
            case kEventResumeOther:
                OnResumeBG();
                break;
            default:
                break;
        }
    }
}

} // namespace HalvornGame
