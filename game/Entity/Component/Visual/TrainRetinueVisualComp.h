#pragma once

#include <map>
#include <string>

#include "RetinueVisualComp.h"
#include "TrainerDefs.h"
#include "Vec2D.h"

namespace HalvornGame {

// The Trainer's follower: its creature, the shine of a mood change, and the star that flies from
// the skill icon of the running display to the Trainer when the skill is ready; the star's
// arrival (5/421) fires the skill.
class TrainRetinueVisualComp : public RetinueVisualComp {
public:
    static const Zudad::RTTI TYPE;
    // Seconds the star takes from the icon to the Trainer.
    static constexpr float kStarFlightTime = 0.5f;
    // Events it answers: 10/396 (the skill icon's count-down reached 0; payload the icon
    // control) and 4/420 (the new mood; payload an i32).
    static constexpr int32_t kEventSkillIconReady = 396;
    // The star arrived: handed to the Trainer's AI and visual (category 5, no payload).
    static constexpr int32_t kEventStarArrived = 421;
    // The running display's hint (9/73) of a mood change.
    static constexpr int32_t kEventHint = 73;
    static constexpr int32_t kHintType = 33;
    static constexpr float kHintSeconds = 2.0f;

    TrainRetinueVisualComp();
    ~TrainRetinueVisualComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using RetinueVisualComp::OnCreate;
    void OnCreate(Json::Value* description) override;
    void OnUpdate(float dt) override;

    // The mood's hint with its value filled in, as the table of moods shows it.
    void SetInfoStr(RetinueState state, float value);
    // Shines and shows the mood's hint on the running display.
    void SwitchState(RetinueState state);
    void StarFollowUpdate(float dt);
    // False when no star is in flight; otherwise stops it.
    bool StopStarFollow();

    // The hint text of a mood: its key's text with the number the mood shows for value.
    static std::string FormatHint(RetinueState state, float value);
    // That number: the percent a score addition adds, or the bonus level's factor, rounded half
    // up; 0 for a value that gives no whole number.
    static int32_t HintNumber(RetinueState state, float value);

    const TRStateData* GetStateData(RetinueState state) const;
    float GetStarTimeLeft() const { return mStarTimeLeft; }
    NP2DSActorRef* GetStarActor() const { return mStar; }
    NP2DSActorRef* GetShineActor() const { return mShine; }

private:
    // The Trainer this follower follows; null when it follows nothing.
    Zudad::Entity* Trainer() const;

    NP2DSActorRef* mStar = nullptr;  // a child of the node
    NP2DSActorRef* mShine = nullptr; // a child of the node
    float mStarTimeLeft = 0.0f;
    Zudad::Vec2D<float> mStarStart{0.0f, 0.0f};
    // The moods' hints with their default values are made at the first use of the states: the
    // prototype is made at the start, before the language table is loaded.
    void MakeDefaultHintsFirst() const;

    mutable std::map<RetinueState, TRStateData> mStates;
    mutable bool mDefaultHintsMade = false;
};

} // namespace HalvornGame
