#include "TouchIdentities.h"

#include <limits>

namespace shell {

TouchIdentities::Key TouchIdentities::MouseKey() {
    return {std::numeric_limits<int64_t>::min(), 0};
}

TouchIdentities::Key TouchIdentities::KeyboardKey(int64_t half) {
    // Beside the mouse's device number, which no touch device has either.
    return {std::numeric_limits<int64_t>::min() + 1, half};
}

TouchIdentities::Key TouchIdentities::ScriptClickKey() {
    return {std::numeric_limits<int64_t>::min() + 2, 0};
}

TouchIdentities::TouchIdentities(uint32_t firstId)
    : mNext(firstId == 0 || firstId == kNoTouch ? 1 : firstId) {}

uint32_t TouchIdentities::Acquire(Key key) {
    auto it = mLive.find(key);
    if (it != mLive.end()) {
        return it->second;
    }
    // At most a handful of touches are live, so this finds a free identity in a step or two.
    uint32_t id = mNext;
    while (id == 0 || id == kNoTouch || mInUse.count(id) != 0) {
        ++id;
    }
    mNext = id + 1;
    mLive.emplace(key, id);
    mInUse.insert(id);
    return id;
}

std::optional<uint32_t> TouchIdentities::Find(Key key) const {
    auto it = mLive.find(key);
    if (it == mLive.end()) {
        return std::nullopt;
    }
    return it->second;
}

void TouchIdentities::Release(Key key) {
    auto it = mLive.find(key);
    if (it == mLive.end()) {
        return;
    }
    mInUse.erase(it->second);
    mLive.erase(it);
}

void TouchIdentities::ReleaseAll() {
    mLive.clear();
    mInUse.clear();
}

} // namespace shell
