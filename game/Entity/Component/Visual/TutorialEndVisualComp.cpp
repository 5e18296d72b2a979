/*
 * Hangs a sign actor, loaded from the file the template names, under a fresh node in OnCreate and
 * starts it looping in OnFinalize.
 */
#include "TutorialEndVisualComp.h"

#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI TutorialEndVisualComp::TYPE{"TutorialEndVisualComp", &NuboVisualComponent::TYPE};

const Zudad::RTTI* TutorialEndVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialEndVisualComp::Clone() const {
    return new TutorialEndVisualComp();
}

void TutorialEndVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mSubLayer = kSubLayer;
    const uint32_t file = SceneObjectParts::TemplateActorFile(description);
    // The base's node is let go before mNode is overwritten with the bare parent of the sign.
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mSign = SceneObjectParts::AddChildActor(mNode, file, kActorName, true);
}

void TutorialEndVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    if (mSign != nullptr) {
        PlayAnim(mSign, true);
    }
}

} // namespace HalvornGame
