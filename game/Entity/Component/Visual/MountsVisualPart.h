#pragma once

#include <cstdint>
#include <string>

#include "NPColor.h"
#include "RunDefines.h"

class NP2DSActorRef;

namespace Zudad {
class Event;
}

namespace HalvornGame {

class PlayerVisualComp;

// What a mount adds to the runner's looks, owned by the runner's visual component: one mount actor
// per runner action, drawn under the rider, with a plainer "_low" actor for the slide that plays
// while the visual-effects option is off. The special mounts' effects override the steps.
class MountsVisualPart {
public:
    // The slide's plainer actor: its name is the action's plus this.
    static constexpr const char* kLowSuffix = "_low";
    static const NPColor kOutlineColour;

    // owner: the runner's visual component, which outlives its part.
    MountsVisualPart(MountsType mount, uint16_t level, PlayerVisualComp* owner);
    virtual ~MountsVisualPart();

    MountsVisualPart(const MountsVisualPart&) = delete;
    MountsVisualPart& operator=(const MountsVisualPart&) = delete;

    // Plays the action's actor even when it already plays (force is not consulted); stops the rest.
    virtual void PlayActionAnim(PlayAction action, bool loop, bool force);
    virtual void PlaySprintEffect(SprintType type);
    virtual void StopSprintEffect(SprintType type);
    // Creates the mount actors under the runner's node, showing the layers of the mount's level.
    virtual void InitVisualRes();
    virtual void OnEvent(Zudad::Event* event);

    void EnableOutLine(bool on);
    // Every mount actor takes the colour and mode (flag not consulted).
    void SetBodyColor(const NPColor& colour, uint32_t mode, bool flag);
    // The alternative actor unless forced to the normal one (or there is no loaded alternative).
    NP2DSActorRef* GetMountActionRef(PlayAction action, bool forceNormal) const;
    // Stops the normal actor, or the alternative when that one plays.
    void StopAction(PlayAction action);
    void InitForNOL();

    MountsType GetMountsType() const { return mMount; }
    uint16_t GetLevel() const { return mLevel; }
    NP2DSActorRef* GetNormalActor(PlayAction action) const;
    NP2DSActorRef* GetAlternativeActor(PlayAction action) const;

    // The look a mount of that level wears: one look per five levels from 1; level 0 wears the first.
    static int32_t ShapeLevel(uint16_t level);

protected:
    PlayerVisualComp* GetOwner() const { return mOwner; }
    static bool HasVisualEffect();
    // A hidden mount actor under the runner's node; null (nothing made) when the file lacks it.
    NP2DSActorRef* CreateMountActor(const char* path, const std::string& file, const std::string& name);

    NP2DSActorRef* mActors[PLAY_ACTION_COUNT] = {};    // children of the runner's node, which owns them
    NP2DSActorRef* mLowActors[PLAY_ACTION_COUNT] = {}; // the same

private:
    PlayerVisualComp* mOwner; // not owned
    MountsType mMount;
    uint16_t mLevel;
    NPColor mOutlineColour;
};

} // namespace HalvornGame
