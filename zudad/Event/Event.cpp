/*
 * Defines Event's type record, which has no parent, and its virtuals.
 */
#include "Event.h"

namespace Zudad {

const RTTI Event::TYPE("Event", nullptr);

const RTTI* Event::GetRTTI() const {
    return &TYPE;
}

Event::~Event() = default;

} // namespace Zudad
