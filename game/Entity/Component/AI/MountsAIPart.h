#pragma once

#include <cstdint>

#include "RunDefines.h"

namespace Zudad {
class Event;
}

namespace HalvornGame {

class PlayerAIComp;

// What a mount adds to the runner's behaviour, owned by the runner's AI component. The plain part
// adds nothing: a mount without a behaviour of its own changes the runner only through its level
// records and special values. Mounts with a behaviour of their own override the steps.
class MountsAIPart {
public:
    // owner: the runner's AI component, which outlives its part.
    MountsAIPart(MountsType mount, uint8_t level, PlayerAIComp* owner);
    virtual ~MountsAIPart();

    MountsAIPart(const MountsAIPart&) = delete;
    MountsAIPart& operator=(const MountsAIPart&) = delete;

    virtual void OnUpdate(float dt);
    virtual void OnEvent(Zudad::Event* event);
    virtual void OnRemove(bool destroy);
    // Whether the mount keeps the runner invincible beyond any power-up.
    virtual bool IsInvincible() const;
    // After the runner has applied a power-up it picked up.
    virtual void ProcessGetProps(PropsType type);

    MountsType GetMountsType() const { return mMount; }
    uint8_t GetLevel() const { return mLevel; }

protected:
    PlayerAIComp* GetOwner() const { return mOwner; }

private:
    MountsType mMount;
    uint8_t mLevel;
    PlayerAIComp* mOwner; // not owned
};

} // namespace HalvornGame
