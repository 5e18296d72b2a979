/*
 * Links each class record to its parent's, so a kind test is a walk up the pointers until a match
 * or the root's null parent.
 */
#include "RTTI.h"

namespace Zudad {

RTTI::RTTI(const char* className, const RTTI* parent) : mName(className), mParent(parent) {}

bool RTTI::IsKindOf(const RTTI* other) const {
    if (other == nullptr) {
        return false;
    }
    // Starts at this record itself, so a class counts as its own kind.
    for (const RTTI* r = this; r != nullptr; r = r->mParent) {
        if (r == other) {
            return true;
        }
    }
    return false;
}

} // namespace Zudad
