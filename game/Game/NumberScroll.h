#pragma once

#include <cstdint>

namespace HalvornGame {

/// A displayed number rolling from one value to another, one step per Update (one a frame).
class NumberScroll {
public:
    /// Starts a roll from from to to over about steps updates; the step is rounded away from zero
    /// so the end is reached within them.
    bool Init(int32_t from, int32_t to, int32_t steps);
    /// One step; 0 on the call that reaches the end, 1 otherwise (also when stopped).
    int32_t Update();
    /// Jumps to the end value and stops.
    void GoEnd();
    int32_t GetBaseNum() const { return m_Current; }
    bool WasStop() const { return !m_Running; }
    /// Current, end and step back to 0, stopped; the steps left stay.
    void Reset();

private:
    int32_t m_Current = 0;
    int32_t m_End = 0;
    int32_t m_Step = 0;
    int32_t m_StepsLeft = 0;
    bool m_Running = false;
};

} // namespace HalvornGame
