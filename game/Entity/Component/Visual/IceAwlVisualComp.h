#pragma once

#include <cstdint>

#include "BreakableVisualComp.h"

class NP2DSActorRef;

namespace HalvornGame {

// An ice awl's look: hidden until it appears, then its pop-up animation followed by the idle
// loop; the shared puff when it breaks. In the church style, awls beyond the theme switch use the
// church file's actors.
class IceAwlVisualComp : public BreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kBoundingWidth = 57.0f;
    static constexpr float kBoundingHeight = 99.0f;

    IceAwlVisualComp();
    ~IceAwlVisualComp() override;

    // 10/12 with the pop-up animation turns it into the idle loop.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using BreakableVisualComp::OnCreate;
    // "ResPath", "CommonResFile" and, in the church style, "ChurchResFile".
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnBreak() override;

    // Shown, the pop-up animation plays once.
    void Appear();

    uint32_t GetChurchFileID() const { return mChurchFileID; }
    uint32_t GetCommonFileID() const { return mCommonFileID; }
    NP2DSActorRef* GetAppearActor() const { return mAppearActor; }
    NP2DSActorRef* GetIdleActor() const { return mIdleActor; }
    NP2DSActorRef* GetBreakActor() const { return mBreakActor; }

private:
    // Children of the component's node, which owns them.
    NP2DSActorRef* mAppearActor = nullptr;
    NP2DSActorRef* mIdleActor = nullptr;
    NP2DSActorRef* mBreakActor = nullptr;
    uint32_t mChurchFileID = kNoFile;
    uint32_t mCommonFileID = kNoFile;
};

} // namespace HalvornGame
