/*
 * Shows a pet in two steps: OnCreate prepares an empty node and the resource folder, and Init
 * later looks up the pet type and hangs its actor below that node. Init therefore needs OnCreate
 * first, and the placement inherited from the base moves the actor along with its parent.
 */
#include "PetVisualComp.h"

#include <cstring>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "PetModel.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI PetVisualComp::TYPE{"PetVisualComp", &NuboVisualComponent::TYPE};

PetVisualComp::PetVisualComp() = default;

PetVisualComp::~PetVisualComp() = default;

const Zudad::RTTI* PetVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PetVisualComp::Clone() const {
    return new PetVisualComp();
}

void PetVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    // The base has already built a node from its own settings; it is deleted here so the
    // assignment below does not lose it.
    ReleaseNode();
    mResPath = SceneObjectRules::ReadText(description, "ResPath");
    // An empty actor player is the transform node, so the pet's actor can be added later.
    mNode = new NP2DSActorRef(nullptr);
}

void PetVisualComp::Init(uint32_t petType) {
    const PetModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* record = model != nullptr ? model->GetPetDataByType(petType) : nullptr;
    if (record == nullptr || mPetActor != nullptr || mNode == nullptr) {
        return;
    }
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    const std::string resName(record->resName, strnlen(record->resName, sizeof(record->resName)));
    if (resName.empty()) {
        return;
    }
    mSpriteFileID = SceneObjectParts::ActorFile(mResPath, resName + GameStrDef::RES_ACTION_SUFFIX);
    mPetActor = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, resName, true);
    if (mPetActor == nullptr) {
        return;
    }
    mPetActor->SetLocalTrans(NPVector3(0.0f, 0.0f, 0.0f));
    SceneObjectParts::BodyFromActor(mEntity, mPetActor);
    // Started without an entry in the tracked list, so the walk in CheckAnimEvents posts no
    // played-out event for this loop.
    ActorAssistant::PlayActorAnim(mPetActor, true);
}

} // namespace HalvornGame
