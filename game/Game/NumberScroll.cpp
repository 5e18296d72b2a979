#include "NumberScroll.h"

#include <algorithm>
#include <cstdint>

namespace HalvornGame {

bool NumberScroll::Init(int32_t from, int32_t to, int32_t steps) {
    m_Current = from;
    m_End = to;
    m_StepsLeft = steps;
    if (steps > 0) {
        // 64-bit, and the step kept to the int range, so that no roll can overflow.
        const int64_t share = (static_cast<int64_t>(to) - from) / steps;
        const int64_t step = from < to ? share + 1 : share - 1;
        m_Step = static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX));
    }
    m_Running = true;
    return true;
}

int32_t NumberScroll::Update() {
    if (!m_Running || m_StepsLeft == 0) {
        return 1;
    }
    if (m_StepsLeft < 1) {
        // A negative count given to Init: straight to the end.
        GoEnd();
        return 0;
    }
    --m_StepsLeft;
    const int64_t next = static_cast<int64_t>(m_Current) + m_Step;
    if ((m_Step > 0 && next >= m_End) || (m_Step < 0 && next <= m_End)) {
        GoEnd();
        return 0;
    }
    m_Current = static_cast<int32_t>(next);
    return 1;
}

void NumberScroll::GoEnd() {
    m_Current = m_End;
    m_Running = false;
}

void NumberScroll::Reset() {
    m_Current = 0;
    m_End = 0;
    m_Step = 0;
    m_Running = false;
}

} // namespace HalvornGame
