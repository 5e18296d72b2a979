#pragma once

#include "TouchInput.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace shell {

// Remembers where each live touch was last reported, so that every report carries the previous
// location as the phone's touch objects do. Touches are known by their identity.
class TouchTracker {
public:
    // A touch goes down: its previous location is where it starts.
    TouchSample Down(uint32_t id, DevicePoint location);
    // A touch moves. One that never went down is reported from where it is now.
    TouchSample Move(uint32_t id, DevicePoint location);
    // A touch lifts (or is cancelled) and is forgotten.
    TouchSample Up(uint32_t id, DevicePoint location, bool cancelled = false);
    // Cancels every live touch at its last location, in ascending identity.
    std::vector<TouchSample> CancelAll();

    TouchTracker();

    bool IsDown(uint32_t id) const { return Find(id) != nullptr; }
    size_t LiveCount() const { return mLast.size(); }

private:
    using Entry = std::pair<uint32_t, DevicePoint>;

    DevicePoint Previous(uint32_t id, DevicePoint fallback) const;
    const Entry* Find(uint32_t id) const;
    void Set(uint32_t id, DevicePoint location);

    // Sorted by identity. A hand has few fingers: a flat list whose room is taken once keeps
    // every tap off the heap.
    std::vector<Entry> mLast;
};

} // namespace shell
