#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// A monster's look: the main actor of its type (themed for standing monsters, common for the
// floating ones), the shared break puff and, for floating monsters, the burst they show when hit
// from below. The body and the extra body come from the main actor's "Body" layer.
class MonsterVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kBurstPuffY = -30.0f;

    MonsterVisualComp();
    ~MonsterVisualComp() override;

    // 10/12 with the burst ends it and starts the looping puff.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "ResPath", the style's themed file ("SeaResFile", "ChurchResFile", "WarehouseResFile",
    // "GulfResFile") and "CommonResFile".
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;

    // The type's actors, body, extra body and bounding; the main actor plays looping.
    void UpdateAction();
    void OnBreak(bool fromBelow);
    void SetMonsterType(int32_t type);
    // The black-hole level's monsters; set by the course streamer at every placement.
    void SetBlackHole(bool blackHole) { mBlackHole = blackHole; }
    bool IsBlackHole() const { return mBlackHole; }

    int32_t GetMonsterType() const { return mMonsterType; }
    uint32_t GetCommonFileID() const { return mCommonFileID; }
    NP2DSActorRef* GetMainActor() const { return mMainActor; }
    NP2DSActorRef* GetBreakActor() const { return mBreakActor; }
    NP2DSActorRef* GetSecondActor() const { return mSecondActor; }

private:
    uint32_t mCommonFileID = kNoFile;
    int32_t mMonsterType = 0;
    // Children of the component's node, which owns them.
    NP2DSActorRef* mMainActor = nullptr;
    NP2DSActorRef* mBreakActor = nullptr;
    NP2DSActorRef* mSecondActor = nullptr;
    bool mBlackHole = false;
};

} // namespace HalvornGame
