#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace shell {

// Gives each live touch of the platform (the mouse, or a finger of a touch device) a non-zero
// 32-bit identity that stays the same from the touch going down until it lifts. Identities are
// handed out in rising order, wrap past 0 and skip any still in use, and never 0xFFFFFFFF, which
// the game reads as a signed -1: no touch.
class TouchIdentities {
public:
    // (touch device, finger); the mouse is MouseKey().
    using Key = std::pair<int64_t, int64_t>;
    static Key MouseKey();
    // The finger a run key holds on one half of the screen (0 jump, 1 slide).
    static Key KeyboardKey(int64_t half);
    // The finger of the script's click on a control by name.
    static Key ScriptClickKey();

    explicit TouchIdentities(uint32_t firstId = 1);

    // The identity of a live touch, or a new one for a touch that goes down.
    uint32_t Acquire(Key key);
    std::optional<uint32_t> Find(Key key) const;
    // Forgets the touch; its identity may be handed out again later.
    void Release(Key key);
    void ReleaseAll();
    size_t LiveCount() const { return mLive.size(); }

private:
    static constexpr uint32_t kNoTouch = 0xFFFFFFFFu;
    std::map<Key, uint32_t> mLive;
    std::set<uint32_t> mInUse;
    uint32_t mNext;
};

} // namespace shell
