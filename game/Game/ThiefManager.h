#pragma once

#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run's thief: a runner with a box (or diamonds) that the server may switch on for a run.
// It is built with the run's entities but kept out of the world until the running display's
// warning has played, then let in; after its catch animation it leaves the world again and stays
// kept until the run's entities are released.
class ThiefManager : public Zudad::Singleton<ThiefManager> {
public:
    ThiefManager() = default;
    virtual ~ThiefManager();
    ThiefManager(const ThiefManager&) = delete;
    ThiefManager& operator=(const ThiefManager&) = delete;

    // Only when the run data's thief flag is set: builds the "Thief" entity and takes it out of the
    // world again at once, so that it waits for its warning.
    void CreateThief();
    // Lets the kept thief into the world and starts it (10/149).
    void EmancipateThief();
    // Takes the thief out of the world after its catch (10/150); it is kept, not destroyed.
    void RecoverThief();
    // Destroys the thief wherever it is (in the world or kept) and forgets it.
    void DestroyThief();

    // The current thief entity, or null.
    Zudad::Entity* GetCurThief() const { return mCurThief; }
    // Where the thief runs (its transform's local position); (0, 0) without a thief.
    Zudad::Vec2D<float> getThiefPos() const;
    // Whether the thief runs in the world now; the course service tests it only then.
    bool IsReleased() const { return mReleased; }

private:
    // Owned by the entity manager while in the world, by this manager while kept outside.
    Zudad::Entity* mCurThief = nullptr;
    bool mReleased = false;
};

} // namespace HalvornGame
