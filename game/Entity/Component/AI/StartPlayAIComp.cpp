/*
 * Moves the intro's entity across the screen from left to right and starts the runner on the way.
 * The run-in event places it and asks for the comic; the end of the comic sets it moving. OnUpdate
 * then releases the runner at a fraction of the width and goes idle once the entity is past the
 * right edge. mState holds the stage, so each step happens once per crossing.
 */
#include "StartPlayAIComp.h"

#include <cstdio>

#include "ComponentSettings.h"
#include "EntityEvent.h"
#include "Event.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "StartPlayVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI StartPlayAIComp::TYPE{"StartPlayAIComp", &GameObjAIComponent::TYPE};

StartPlayAIComp::~StartPlayAIComp() = default;

const Zudad::RTTI* StartPlayAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StartPlayAIComp::Clone() const {
    return new StartPlayAIComp();
}

void StartPlayAIComp::OnCreate(Json::Value* description) {
    float speed = kDefaultSpeed;
    const char* text = Zudad::ComponentSettings::JsonText(description, "Speed");
    // Missing or unreadable text gives the default speed; the global scale applies to either.
    if (text == nullptr || std::sscanf(text, "%f", &speed) != 1) {
        speed = kDefaultSpeed;
    }
    mSpeed = speed * SceneObjectRules::GlobalScale();
}

bool StartPlayAIComp::IsCollidable() {
    return false;
}

void StartPlayAIComp::ResetAI() {
    // Only the position is reset; mState stays as it was until OnStartPlay.
    SceneObjectParts::MoveTo(mEntity, Zudad::Vec2D<float>(SceneObjectRules::RenderWidth() * kStartFraction, kStartY));
}

void StartPlayAIComp::OnStartPlay() {
    mState = INTRO_CROSSING;
    if (auto* visual = SceneObjectParts::VisualOf<StartPlayVisualComp>(mEntity)) {
        visual->PlayStart();
    }
}

void StartPlayAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_RUN_IN_BEGINS:
            ResetAI();
            SceneObjectParts::PostToEntityManager(EVENT_INTRO_COMIC_SHOW, nullptr);
            break;
        case EVENT_INTRO_COMIC_ENDED:
            OnStartPlay();
            break;
        default:
            break;
    }
}

void StartPlayAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mState == INTRO_IDLE) {
        return;
    }
    Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    const float width = SceneObjectRules::RenderWidth();
    // Tests the position left by the previous update, so the end is noticed one update after the
    // entity passes the margin.
    if (position.x > width + kGoneMargin) {
        mState = INTRO_IDLE;
        if (auto* visual = SceneObjectParts::VisualOf<StartPlayVisualComp>(mEntity)) {
            visual->PlayEnd();
        }
        return;
    }
    if (mState == INTRO_CROSSING && position.x >= width * kReleaseFraction) {
        // Changed before the post, so later updates, still beyond the release point, don't start
        // the runner again.
        mState = INTRO_RUNNER_RELEASED;
        SceneObjectParts::PostToEntityManager(EVENT_RUN_IN_RUNNER_STARTS, nullptr);
    }
    position.x += mSpeed * dt;
    SceneObjectParts::MoveTo(mEntity, position);
}

} // namespace HalvornGame
