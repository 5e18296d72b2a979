#pragma once

#include "TouchInput.h"

#include <cstdint>
#include <map>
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

    bool IsDown(uint32_t id) const { return mLast.count(id) != 0; }
    size_t LiveCount() const { return mLast.size(); }

private:
    DevicePoint Previous(uint32_t id, DevicePoint fallback) const;

    std::map<uint32_t, DevicePoint> mLast;
};

} // namespace shell
