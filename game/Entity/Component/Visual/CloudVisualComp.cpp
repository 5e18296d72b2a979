/*
 * Builds a breakable cloud out of three sibling actors under one transform node and switches
 * between its looping state and its break effect. Creation only assembles the tree; finalizing
 * picks a look, hands that look's collision body to the entity and starts the loops. A break stops
 * both loops and plays the effect once, and removal puts the loops back, so a pooled cloud is
 * ready for its next use.
 */
#include "CloudVisualComp.h"

#include <cstdlib>
#include <string>

#include "ActorAssistant.h"
#include "GameComponentFamily.h"
#include "Entity.h"
#include "GameStrDef.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSTransRef.h"
#include "NPVector3.h"
#include "PhysicsComponent.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

namespace {

constexpr const char* kCloudLooks[2] = {"cloud3", "cloud4"};
constexpr const char* kBreakActor = "s_enemy_break";
constexpr const char* kLightningActor = "lightning";

} // namespace

const Zudad::RTTI CloudVisualComp::TYPE("CloudVisualComp", &BreakableVisualComp::TYPE);

CloudVisualComp::CloudVisualComp() = default;

CloudVisualComp::~CloudVisualComp() = default;

const Zudad::RTTI* CloudVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudVisualComp::Clone() const {
    return new CloudVisualComp();
}

void CloudVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    NP2DSActorFileMgr* actors = NP2DSActorFileMgr::sInstance;
    mSpriteFileID = actors != nullptr
                        ? actors->GetFileID(SceneObjectRules::ReadText(description, "ResPath"),
                                            SceneObjectRules::ReadText(description, "ResFile"), true)
                        : kNoFile;
    auto* root = new NP2DSTransRef(nullptr);
    mCloud = new NP2DSActorRef(nullptr);
    // A pooled cloud draws one of its looks each time it comes back: room for both now.
    for (const char* look : kCloudLooks) {
        ActorAssistant::ReserveActorRef(mCloud, mSpriteFileID, look);
    }
    mBreak = ActorAssistant::CreateActorRef(GameStrDef::RES_EFFECT_ACTOR_PARHSTR,
                                            GameStrDef::RES_EFFECT_ACTOR_FILESTR, kBreakActor);
    mLightning = ActorAssistant::CreateActorRef(GameStrDef::RES_EFFECT_ACTOR_PARHSTR,
                                                GameStrDef::RES_EFFECT_ACTOR_FILESTR, kLightningActor);
    mBreak->SetLocalTrans(NPVector3(kBreakX, kBreakY, 0.0f));
    mBreak->SetVisible(false);
    // Child order is draw order: the lightning goes in last and so lies over the cloud.
    root->AddChild(mCloud);
    root->AddChild(mBreak);
    root->AddChild(mLightning);
    mNode = root;
}

void CloudVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    // Has to come before the loops start, so that the cloud plays the look just chosen.
    SetRankActor();
    PlayAnim(mCloud, true);
    PlayAnim(mLightning, true);
}

void CloudVisualComp::SetRankActor() {
    if (mCloud == nullptr) {
        return;
    }
    // The remainder is 0 or 1, so a draw of 7 gives index 1, "cloud4". The actor must be switched
    // before the body is read from it below, or the entity would keep the other look's shape.
    ActorAssistant::SetActorRef(mCloud, mSpriteFileID, kCloudLooks[std::rand() % 2]);
    auto* body = mEntity != nullptr ? mEntity->GetComponent<PhysicsComponent>(kFamilyPhysicsRect) : nullptr;
    // With no entity or no physics component the look still changes, but mBounding keeps its
    // earlier value.
    if (body != nullptr) {
        body->InitBodyCollision(mCloud);
        mBounding = body->GetBodyCollision();
    }
}

void CloudVisualComp::OnBreak() {
    StopAnim(mLightning, false);
    StopAnim(mCloud, false);
    PlayAnim(mBreak, false);
}

void CloudVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    StopAnim(mBreak, false);
    PlayAnim(mCloud, true);
    PlayAnim(mLightning, true);
}

} // namespace HalvornGame
