#pragma once

#include <cstdint>
#include <string>

#include "BreakableVisualComp.h"
#include "NPVector3.h"

class NP2DSActorRef;

namespace HalvornGame {

// The look shared by the springboard and the glue: one looping actor of the template's file,
// whose "Body" layer gives the entity's body and bounding, and the shared puff that replaces it
// when the object breaks.
class LoopingBreakableVisualComp : public BreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;

    LoopingBreakableVisualComp(const char* actorName, const NPVector3& breakOffset);
    ~LoopingBreakableVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    // Each kind clones itself.
    Zudad::Component* Clone() const override = 0;
    using BreakableVisualComp::OnCreate;
    // "ResPath" and "ResFile": the actor file; sub-layer 1.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnBreak() override;

    NP2DSActorRef* GetMainActor() const { return mMainActor; }
    NP2DSActorRef* GetBreakActor() const { return mBreakActor; }

private:
    std::string mActorName;
    NPVector3 mBreakOffset;
    // Children of the component's node, which owns them.
    NP2DSActorRef* mMainActor = nullptr;
    NP2DSActorRef* mBreakActor = nullptr;
};

} // namespace HalvornGame
