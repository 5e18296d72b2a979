/*
 * Keeps the awl hidden until the character is near enough, then shows it and sends its appear
 * event to the audio once. The appeared flag stops further checks until Hide clears it, at
 * finalisation and on removal.
 */
#include "IceAwlAIComp.h"

#include "ComponentSettings.h"
#include "IceAwlAudioComp.h"
#include "IceAwlVisualComp.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI IceAwlAIComp::TYPE{"IceAwlAIComp", &BreakableAIComp::TYPE};

const Zudad::RTTI* IceAwlAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* IceAwlAIComp::Clone() const {
    return new IceAwlAIComp();
}

void IceAwlAIComp::OnCreate(Json::Value* description) {
    uint32_t distance = 0;
    Zudad::ComponentSettings::ParseUint(Zudad::ComponentSettings::JsonText(description, "AppearDistance"),
                                        &distance);
    // A design distance of 700 at a global scale of 0.5 gives 350.
    mAppearDistance = SceneObjectRules::GlobalScale() * static_cast<float>(distance);
}

void IceAwlAIComp::OnFinalize() {
    BreakableAIComp::OnFinalize();
    Hide();
}

void IceAwlAIComp::OnRemove(bool destroy) {
    BreakableAIComp::OnRemove(destroy);
    Hide();
}

void IceAwlAIComp::Hide() {
    mAppeared = 0;
    if (auto* visual = SceneObjectParts::VisualOf<IceAwlVisualComp>(mEntity)) {
        visual->SetVisible(false);
    }
}

void IceAwlAIComp::OnUpdate(float dt) {
    BreakableAIComp::OnUpdate(dt);
    if (IsPauseUpdate() || mAppeared != 0 || IsBroken()) {
        return;
    }
    float charactorX = 0.0f;
    // The difference is signed: an awl at 1000 with distance 350 appears once the character is
    // past 650, and one already behind the character qualifies too.
    if (!SceneObjectParts::CurCharactorX(charactorX) ||
        !(SceneObjectParts::Position(mEntity).x - charactorX < mAppearDistance)) {
        return;
    }
    if (auto* visual = SceneObjectParts::VisualOf<IceAwlVisualComp>(mEntity)) {
        visual->Appear();
    }
    // Set even when there is no visual, so the sound event is not sent again on the next tick.
    mAppeared = 1;
    SceneObjectParts::SendToAudio(mEntity, IceAwlAudioComp::kEventAppear);
}

} // namespace HalvornGame
