/*
 * Builds a palette that owns its entries, so the caller's array may go once the constructor
 * returns.
 */
#include "NPColorPalette.h"

#include <algorithm>

NP_IMPLEMENT_RTTI(NPColorPalette, NPObjectRef)

NPColorPalette::NPColorPalette(bool flag, uint32_t count, const Entry* entries)
    : mFlag(flag), mCount(count), mEntries(new Entry[count]()) {
    if (entries != nullptr) {
        std::copy(entries, entries + count, mEntries.get());
    }
}

NPColorPalette::~NPColorPalette() = default;
