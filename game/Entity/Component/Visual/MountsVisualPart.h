#pragma once

#include <cstdint>

#include "RunDefines.h"

namespace Zudad {
class Event;
}

namespace HalvornGame {

class PlayerVisualComp;

// What a mount adds to the runner's looks, owned by the runner's visual component. The plain part
// draws nothing yet; the mount actors and the special mounts' effects override the steps.
class MountsVisualPart {
public:
    // owner: the runner's visual component, which outlives its part.
    MountsVisualPart(MountsType mount, uint16_t level, PlayerVisualComp* owner);
    virtual ~MountsVisualPart();

    MountsVisualPart(const MountsVisualPart&) = delete;
    MountsVisualPart& operator=(const MountsVisualPart&) = delete;

    virtual void PlayActionAnim(PlayAction action, bool loop, bool force);
    virtual void PlaySprintEffect(SprintType type);
    virtual void StopSprintEffect(SprintType type);
    virtual void InitVisualRes();
    virtual void OnEvent(Zudad::Event* event);

    MountsType GetMountsType() const { return mMount; }
    uint16_t GetLevel() const { return mLevel; }

    // The look a mount of that level wears: one look per five levels from 1; level 0 wears the first.
    static int32_t ShapeLevel(uint16_t level);

protected:
    PlayerVisualComp* GetOwner() const { return mOwner; }

private:
    PlayerVisualComp* mOwner; // not owned
    MountsType mMount;
    uint16_t mLevel;
};

} // namespace HalvornGame
