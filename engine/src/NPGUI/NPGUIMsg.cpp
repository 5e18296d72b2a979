/*
 * Carries control pointers in integer words and scroll values in a position's x, as copied bytes
 * that the matching reader restores.
 */
#include "NPGUIMsg.h"

#include <cstring>

static_assert(sizeof(uintptr_t) == sizeof(NPGUIControl*), "a parameter word holds a control pointer");
static_assert(sizeof(float) == sizeof(int32_t), "a position word holds a 32-bit scroll value");

namespace NPGUIWord {

NPGUIControl* ToControl(uintptr_t word) {
    NPGUIControl* control = nullptr;
    std::memcpy(&control, &word, sizeof(control));
    return control;
}

uintptr_t FromControl(const NPGUIControl* control) {
    uintptr_t word = 0;
    std::memcpy(&word, &control, sizeof(word));
    return word;
}

void SetScrollValue(NPVector2& global, int32_t value) {
    // Copies bits, not the number: 16777217 survives, where float conversion would round to
    // 16777216; y stays untouched.
    std::memcpy(&global.x, &value, sizeof(value));
}

int32_t GetScrollValue(const NPVector2& global) {
    int32_t value = 0;
    std::memcpy(&value, &global.x, sizeof(value));
    return value;
}

} // namespace NPGUIWord
