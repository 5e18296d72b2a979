/*
 * Keeps the last reported location of each live touch in a list sorted by identity, and builds the
 * samples that carry it. Down starts an entry, Move reads the old location and then replaces it,
 * and Up reads it and removes the entry. CancelAll ends whatever is left.
 */
#include "TouchTracker.h"

#include <algorithm>

namespace shell {

namespace {

// Room taken up front, not a limit: more live touches make the list grow.
constexpr size_t kTrackerRoom = 16;

bool TrackedBefore(const std::pair<uint32_t, DevicePoint>& entry, uint32_t id) {
    return entry.first < id;
}

} // namespace

TouchTracker::TouchTracker() {
    mLast.reserve(kTrackerRoom);
}

const TouchTracker::Entry* TouchTracker::Find(uint32_t id) const {
    auto it = std::lower_bound(mLast.begin(), mLast.end(), id, TrackedBefore);
    // The search gives the first identity not below id, so it must still be compared: with 3 and 7
    // live, looking for 5 lands on 7 and yields null. The pointer holds only until the list
    // changes.
    return it != mLast.end() && it->first == id ? &*it : nullptr;
}

DevicePoint TouchTracker::Previous(uint32_t id, DevicePoint fallback) const {
    const Entry* entry = Find(id);
    return entry != nullptr ? entry->second : fallback;
}

void TouchTracker::Set(uint32_t id, DevicePoint location) {
    auto it = std::lower_bound(mLast.begin(), mLast.end(), id, TrackedBefore);
    if (it != mLast.end() && it->first == id) {
        it->second = location;
    } else {
        // Inserting at the search position keeps the order the binary searches rely on: 5 goes
        // between 3 and 7.
        mLast.insert(it, {id, location});
    }
}

TouchSample TouchTracker::Down(uint32_t id, DevicePoint location) {
    Set(id, location);
    return {TouchPhase::Began, id, location, location};
}

TouchSample TouchTracker::Move(uint32_t id, DevicePoint location) {
    // The sample is built before Set, which would otherwise overwrite the previous location with
    // the new one.
    TouchSample sample{TouchPhase::Moved, id, location, Previous(id, location)};
    Set(id, location);
    return sample;
}

TouchSample TouchTracker::Up(uint32_t id, DevicePoint location, bool cancelled) {
    TouchSample sample{cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, id, location,
                       Previous(id, location)};
    // Lifting an unknown identity still returns a sample, with both locations equal, and removes
    // nothing.
    auto it = std::lower_bound(mLast.begin(), mLast.end(), id, TrackedBefore);
    if (it != mLast.end() && it->first == id) {
        mLast.erase(it);
    }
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
