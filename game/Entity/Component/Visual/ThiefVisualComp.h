#pragma once

#include <cstdint>
#include <string>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// The thief's look: its box (or diamonds) running, spitting a star and being caught, the
// diamonds a catch gives, and the streak shown while the player sprints. The actors hang under
// the component's node; the body rectangle is the "Normal" actor's.
class ThiefVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    enum ThiefActionType : int32_t {
        THIEF_ACTION_NORMAL = 0,
        THIEF_ACTION_SPIT = 1,
        THIEF_ACTION_CATCH = 2,
        THIEF_ACTION_COUNT = 3,
    };
    enum ThiefDiamandAction : int32_t {
        THIEF_DIAMAND_2 = 0,
        THIEF_DIAMAND_4 = 1,
        THIEF_DIAMAND_6 = 2,
        THIEF_DIAMAND_COUNT = 3,
    };
    static constexpr int32_t kNone = -1;
    static const char* const THIEF_ACTORS[THIEF_ACTION_COUNT];
    static const char* const THIEF_DIAMAND_ACTORS[THIEF_DIAMAND_COUNT];
    static constexpr const char* kSprintActor = "box_rush";

    ThiefVisualComp();
    ~ThiefVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" as every visual; "ResPath" is kept.
    void OnCreate(Json::Value* description) override;
    // The end of "Spit" returns to "Normal"; the end of "Catch" takes the thief out of the world.
    void OnEvent(Zudad::Event* event) override;

    // Builds the actors for the run data's reward kind; once per component.
    void Init();
    // Nothing for a missing or unloaded actor, or for the current action unless forced.
    void PlayActionAnim(int32_t action, bool loop, bool force);
    void PlayGetDiamandAnim(int32_t action);
    bool IsSpitingStar() const { return mCurAction == THIEF_ACTION_SPIT; }
    // Shows and loops the streak, or stops and hides it.
    void PlaySprintAnim(bool on);

    // The diamond action of a reward amount: 2, 4 and 6 have one; any other amount none (kNone).
    static int32_t DiamandActionOf(uint32_t amount);

    int32_t GetCurAction() const { return mCurAction; }
    int32_t GetCurDiamandAction() const { return mCurDiamandAction; }
    const std::string& GetResPath() const { return mResPath; }
    // Owned by the node; null before Init.
    NP2DSActorRef* GetActionActor(int32_t action) const;
    NP2DSActorRef* GetDiamandActor(int32_t action) const;
    NP2DSActorRef* GetSprintActor() const { return mSprintActor; }

private:
    static bool IsLoaded(const NP2DSActorRef* actor);

    NP2DSActorRef* mActions[THIEF_ACTION_COUNT] = {};
    NP2DSActorRef* mDiamands[THIEF_DIAMAND_COUNT] = {};
    std::string mResPath;
    int32_t mCurAction = kNone;
    int32_t mCurDiamandAction = kNone;
    NP2DSActorRef* mSprintActor = nullptr;
};

} // namespace HalvornGame
