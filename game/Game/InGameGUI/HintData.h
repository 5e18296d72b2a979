#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

/// One hint of the running display's hint box; also the payload of 9/73.
struct HintData {
    /// The frame of the hint icon.
    int32_t icon = 0;
    std::string text;
    /// Seconds on screen; 0 or below keeps the hint until it is hidden on request.
    float duration = 0.0f;
    /// 1 shows the portrait beside the text; anything else hides it.
    int32_t portrait = 0;
};

/// The hints waiting for the hint box, first in first out. Its slots keep their texts' room, so
/// that queueing a hint in the middle of a run copies its text into room made before.
class HintQueue {
public:
    HintQueue();

    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    /// The oldest hint; only while the queue is not empty. Valid until the next push.
    const HintData& front() const { return mSlots[mHead]; }
    void push_back(int32_t icon, const std::string& text, float duration, int32_t portrait);
    void pop_front();
    /// Takes the oldest hint of the icon out of the queue, the others keeping their order; false
    /// when none has it.
    bool EraseIcon(int32_t icon);

private:
    HintData& At(size_t i) { return mSlots[(mHead + i) % mSlots.size()]; }

    std::vector<HintData> mSlots;
    size_t mHead = 0;
    size_t mCount = 0;
};

} // namespace HalvornGame
