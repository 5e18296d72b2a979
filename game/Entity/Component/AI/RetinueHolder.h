#pragma once

#include <string>

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The follower entity a role brings along (the Trainer's creature, the Engineer's aircraft). It
// lives as long as its role's runner: it joins the entity manager when the runner does, leaves
// it with the runner on a relay or a revive (and is then kept here), and is destroyed with it.
class RetinueHolder {
public:
    RetinueHolder() = default;
    RetinueHolder(const RetinueHolder&) = delete;
    RetinueHolder& operator=(const RetinueHolder&) = delete;

    // Puts the kept follower back into the entity manager, or creates it from the template the
    // first time, and makes it follow target. Null when the template cannot be made.
    Zudad::Entity* Bring(const std::string& templateName, Zudad::Entity* target);
    // Takes the follower out of the manager with its runner: for good with destroy, otherwise
    // kept for the next Bring.
    void Leave(bool destroy);
    // The runner is going away for good: the follower goes too, wherever it is.
    void Destroy();

    Zudad::Entity* Get() const { return mEntity; }

private:
    // Owned through the entity manager while it holds it; after Leave (false) and the manager's
    // end-of-frame clean-up, owned here.
    Zudad::Entity* mEntity = nullptr;
};

} // namespace HalvornGame
