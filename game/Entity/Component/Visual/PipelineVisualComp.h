#pragma once

#include <cstdint>
#include <string>

#include "BreakableVisualComp.h"

class NP2DSActorRef;

namespace HalvornGame {

// A pipeline: one of the style's obstacle actors ("obstacle_" and a number), drawn when it is
// placed, whose "Body" layer gives the body; the "pow" effect when it is smashed.
class PipelineVisualComp : public BreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;

    PipelineVisualComp();
    ~PipelineVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using BreakableVisualComp::OnCreate;
    // "ResPath" and the style's themed file ("SeaResFile", "ChurchResFile", "WareHouseResFile",
    // "GulfResFile"); sub-layer 1.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnBreak() override;

    // Draws the obstacle's number for the style and the pipeline's side of the theme switch.
    void SetRandActor();
    // The number drawn from r (a rand() value) for a style; church pipelines before the theme
    // switch keep to their own obstacles 2 to 4.
    static int32_t ObstacleNumber(int32_t style, bool beforeThemeSwitch, int32_t r);

    const std::string& GetSpritePath() const { return mSpritePath; }
    const std::string& GetFileName() const { return mFileName; }
    NP2DSActorRef* GetObstacleActor() const { return mObstacleActor; }
    NP2DSActorRef* GetPowActor() const { return mPowActor; }

private:
    // Children of the component's node, which owns them.
    NP2DSActorRef* mObstacleActor = nullptr;
    NP2DSActorRef* mPowActor = nullptr;
    std::string mSpritePath;
    std::string mFileName;
};

} // namespace HalvornGame
