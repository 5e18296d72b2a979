#pragma once

#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run's thief. The thief itself arrives with its subsystem; until then no thief runs.
// TODO(ThiefManager): create the "Thief" entity when the run data asks for a thief run.
class ThiefManager : public Zudad::Singleton<ThiefManager> {
public:
    void CreateThief() { ++mCreated; }
    void DestroyThief() { mCurThief = nullptr; }
    // The current thief entity, or null.
    Zudad::Entity* GetCurThief() const { return mCurThief; }
    // Where the thief runs (its transform's local position); (0, 0) without a thief.
    Zudad::Vec2D<float> getThiefPos() const;
    unsigned GetCreateCount() const { return mCreated; }

private:
    Zudad::Entity* mCurThief = nullptr; // not owned
    unsigned mCreated = 0;
};

} // namespace HalvornGame
