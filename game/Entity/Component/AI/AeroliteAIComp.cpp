/*
 * Takes a meteor through waiting, warning, falling and finished, judged by how far its target
 * point lies ahead of the camera. OnCreate prepares the distances and the speed, and OnUpdate runs
 * the one step that belongs to the current state. The Switch methods change state and visual
 * together, and the warning and the fall also place the entity and start a sound. A smash event or
 * a sprint can end the course early.
 */
#include "AeroliteAIComp.h"

#include "AeroliteAudioComp.h"
#include "AeroliteVisualComp.h"
#include "ComponentSettings.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "Event.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI AeroliteAIComp::TYPE{"AeroliteAIComp", &GameObjAIComponent::TYPE};

namespace {

constexpr int32_t kEventSmash = 120;

void ReadFloat(Json::Value* description, const char* key, float& value) {
    Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, key), &value, 1);
}

} // namespace

const Zudad::RTTI* AeroliteAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* AeroliteAIComp::Clone() const {
    return new AeroliteAIComp();
}

void AeroliteAIComp::OnCreate(Json::Value* description) {
    ReadFloat(description, "WarningDistance", mWarningDistance);
    ReadFloat(description, "FallingDistance", mFallingDistance);
    ReadFloat(description, "Speed", mSpeed);
    const float width = SceneObjectRules::RenderWidth();
    // The template's distance counts from the screen's right edge. With a width of 960 and a
    // template value of 480, the warning starts 1440 ahead of the camera and the fall 960 ahead.
    mWarningDistance += width;
    // The meteor always shows up one screen ahead, whatever the template says.
    mFallingDistance = width;
    mSpeed *= SceneObjectParts::SpeedScale();
}

void AeroliteAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event != nullptr && event->mId == kEventSmash) {
        OnBreak();
    }
}

void AeroliteAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    // An object that is removed but not destroyed goes back to waiting. Distances and speed are
    // left alone, as OnCreate has already scaled them.
    if (!destroy) {
        mState = AEROLITE_WAITING;
        mTargetPos = Zudad::Vec2D<float>(0.0f, 0.0f);
        mWidth = 0.0f;
    }
}

bool AeroliteAIComp::IsCollidable() {
    // The warning marker and a finished meteor hit nothing.
    return mState == AEROLITE_FALLING;
}

void AeroliteAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate()) {
        return;
    }
    switch (mState) {
        case AEROLITE_WAITING:
            UpdatePreReady();
            break;
        case AEROLITE_WARNING:
            UpdateWarningState();
            break;
        case AEROLITE_FALLING:
            UpdateFallingState(dt);
            break;
        // A finished meteor ends up here and stays idle until OnRemove puts it back to waiting.
        default:
            break;
    }
}

void AeroliteAIComp::UpdatePreReady() {
    const float cameraX = SceneObjectRules::CameraX();
    // With a target at 5000 and a warning distance of 1440, the warning starts once the camera is
    // past 3560.
    if (mWarningDistance > mTargetPos.x - cameraX) {
        SwitchWarning(Zudad::Vec2D<float>(cameraX, SceneObjectParts::CameraY()));
    }
}

void AeroliteAIComp::UpdateWarningState() {
    const float cameraX = SceneObjectRules::CameraX();
    if (mFallingDistance > mTargetPos.x - cameraX) {
        SwitchFalling();
        // Leaves at once, or the marker's move below would pull the meteor away from the target
        // where SwitchFalling has just put it.
        return;
    }
    // The marker rides the screen's right edge at its own height.
    const Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    SceneObjectParts::MoveTo(mEntity,
                             Zudad::Vec2D<float>(cameraX + SceneObjectRules::RenderWidth(), position.y));
}

void AeroliteAIComp::UpdateFallingState(float dt) {
    const float cameraX = SceneObjectRules::CameraX();
    // The same condition started the fall, so this holds the meteor still only if the camera has
    // moved back or the width has changed.
    if (!(mTargetPos.x - cameraX < SceneObjectRules::RenderWidth())) {
        return;
    }
    // Measured from the target, not from the moving meteor: with a target at 5000 and a width of
    // 120, the fall ends once the camera is past 5120. Only this way out counts as dodged for the
    // daily task.
    if (mWidth < cameraX - mTargetPos.x) {
        SwitchFallEnd();
        if (ConfigCenter::self != nullptr && ConfigCenter::self->GetDailyTaskModel() != nullptr) {
            ConfigCenter::self->GetDailyTaskModel()->UpdateReportTask(kDodgedReportTask, 1);
        }
        return;
    }
    Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    // Only x changes; the height stays that of the target.
    position.x += dt * mSpeed;
    SceneObjectParts::MoveTo(mEntity, position);
}

void AeroliteAIComp::SwitchWarning(const Zudad::Vec2D<float>& camera) {
    // During a sprint the meteor is finished before it has shown a warning, and no dodge is
    // reported.
    if (SceneObjectParts::IsCurSprint()) {
        SwitchFallEnd();
        return;
    }
    SceneObjectParts::MoveTo(mEntity,
                             Zudad::Vec2D<float>(camera.x + SceneObjectRules::RenderWidth(), mTargetPos.y));
    mState = AEROLITE_WARNING;
    SwitchVisual(AEROLITE_WARNING);
    SceneObjectParts::SendToAudio(mEntity, AeroliteAudioComp::kEventWarning);
}

void AeroliteAIComp::SwitchFalling() {
    SceneObjectParts::MoveTo(mEntity, mTargetPos);
    mState = AEROLITE_FALLING;
    SwitchVisual(AEROLITE_FALLING);
    if (auto* visual = SceneObjectParts::VisualOf<AeroliteVisualComp>(mEntity)) {
        // Taken after the switch to the falling visual. Without a visual the width stays as it
        // was, 0 after a reset, and the fall ends as soon as the camera passes the target.
        const Zudad::ORect<float> bounding = visual->GetBounding();
        mWidth = bounding.right - bounding.left;
    }
    SceneObjectParts::SendToAudio(mEntity, AeroliteAudioComp::kEventFalling);
}

void AeroliteAIComp::SwitchFallEnd() {
    mState = AEROLITE_FINISHED;
    SwitchVisual(AEROLITE_FINISHED);
}

void AeroliteAIComp::SwitchVisual(int32_t state) {
    if (auto* visual = SceneObjectParts::VisualOf<AeroliteVisualComp>(mEntity)) {
        visual->SwitchState(state);
    }
}

void AeroliteAIComp::OnBreak() {
    // A smash breaks a falling meteor with its own visual and sound, but ends a mere warning
    // without either. While waiting or finished it changes nothing.
    if (mState == AEROLITE_FALLING) {
        // Set directly instead of through SwitchFallEnd, so that the visual is asked for the break
        // and not for the finished state.
        mState = AEROLITE_FINISHED;
        if (auto* visual = SceneObjectParts::VisualOf<AeroliteVisualComp>(mEntity)) {
            visual->ReqShowBreak();
        }
        SceneObjectParts::SendToAudio(mEntity, AeroliteAudioComp::kEventSmashed);
    } else if (mState == AEROLITE_WARNING) {
        SwitchFallEnd();
    }
}

} // namespace HalvornGame
