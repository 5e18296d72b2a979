#pragma once

#include <cstdint>
#include <string>

#include "NuboVisualComponent.h"

namespace HalvornGame {

class CycleBG;

/// The backdrop's visual: builds the scrolling backdrop (CreateBG, by the subclass) and turns the
/// run's events into its speed, milestones, picture changes and special levels.
class BaseBGVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    // Events it answers (category 10).
    static constexpr int32_t kEventSetSpeed = 132;
    static constexpr int32_t kEventSetSpeedCoeff = 133;
    static constexpr int32_t kEventMilestone = 134;
    static constexpr int32_t kEventEnterBonus = 341;
    static constexpr int32_t kEventExitBonus = 342;
    static constexpr int32_t kEventEnterBlackHole = 416;
    static constexpr int32_t kEventExitBlackHole = 417;

    BaseBGVisualComp();
    ~BaseBGVisualComp() override;

    // Category 10: 91 reset, 132 speed (f32), 133 speed coefficient (f32), 134 flash, 139 writes 1
    // into the i32 payload, 341/342 bonus level in and out, 365 section end, 416/417 black hole in
    // and out. The entity's transform is not applied: the backdrop lays itself out on the screen.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer", "LayerType", "SpeedProportion" (kept, no effect), "BackgroundPath" (folder of the
    // background sprite file), then CreateBG with the current alternation's file.
    void OnCreate(Json::Value* description) override;
    void OnDestroy() override;

    // Builds the backdrop under the component's node; nothing here.
    virtual void CreateBG(const std::string& path, const std::string& file);

    // Rolling on (the run's start).
    void OnStart();
    // Pauses (true) or resumes (false) the scrolling.
    void StopRollBG(bool stop);

    // Null before CreateBG; owned by the component's node.
    CycleBG* GetCycleBG() const { return mCycleBG; }
    const std::string& GetBackgroundPath() const { return mBackgroundPath; }
    float GetSpeedProportion() const { return mSpeedProportion; }

protected:
    CycleBG* mCycleBG = nullptr; // a child of mNode, which owns it

private:
    std::string mBackgroundPath;
    float mSpeedProportion = 1.0f;
};

} // namespace HalvornGame
