#include "TouchTracker.h"

namespace shell {

DevicePoint TouchTracker::Previous(uint32_t id, DevicePoint fallback) const {
    auto it = mLast.find(id);
    return it != mLast.end() ? it->second : fallback;
}

TouchSample TouchTracker::Down(uint32_t id, DevicePoint location) {
    mLast[id] = location;
    return {TouchPhase::Began, id, location, location};
}

TouchSample TouchTracker::Move(uint32_t id, DevicePoint location) {
    TouchSample sample{TouchPhase::Moved, id, location, Previous(id, location)};
    mLast[id] = location;
    return sample;
}

TouchSample TouchTracker::Up(uint32_t id, DevicePoint location, bool cancelled) {
    TouchSample sample{cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, id, location,
                       Previous(id, location)};
    mLast.erase(id);
    return sample;
}

std::vector<TouchSample> TouchTracker::CancelAll() {
    std::vector<TouchSample> samples;
    for (const auto& [id, last] : mLast) {
        samples.push_back({TouchPhase::Cancelled, id, last, last});
    }
    mLast.clear();
    return samples;
}

} // namespace shell
