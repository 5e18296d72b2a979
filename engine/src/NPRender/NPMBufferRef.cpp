/*
 * Connects a mesh to a buffer through two lists that must be sized before they are filled.
 * SetMBuffer sizes the bindings to the buffer's layout and SetSubmeshCount sizes the region
 * indices; SetBinding and SetRegionIndex silently ignore positions beyond them.
 */
#include "NPMBufferRef.h"

#include "NPMBuffer.h"
#include "NPSemantic.h"

NPMBufferRef::NPMBufferRef() : mBuffer(nullptr), mSubmeshCount(0) {}

NPMBufferRef::~NPMBufferRef() = default;

void NPMBufferRef::SetMBuffer(NPMBuffer* buffer) {
    if (buffer == mBuffer) {
        return;
    }
    if (buffer == nullptr) {
        // With no buffer held, the next one is compared against 0 elements, so its bindings start
        // blank.
        mBindings.clear();
        mBuffer = nullptr;
        return;
    }
    const uint32_t newCount = buffer->GetElementSet().GetElementCount();
    const uint32_t oldCount = mBuffer != nullptr ? mBuffer->GetElementSet().GetElementCount() : 0;
    // An equal count keeps the old bindings untouched, names included. Going from 3 elements to 5
    // keeps three and adds two with id -1.
    if (newCount != 0 && newCount != oldCount) {
        mBindings.resize(newCount);
    }
    mBuffer = buffer;
}

void NPMBufferRef::SetBinding(uint32_t element, const std::string& name, uint32_t index) {
    if (element >= mBindings.size()) {
        return;
    }
    Binding& binding = mBindings[element];
    binding.name = name;
    binding.index = index;
    binding.id = NPSemantic::NameToGUID(name, index);
}

void NPMBufferRef::SetSubmeshCount(uint32_t count) {
    if (count == 0) {
        mRegionIndices.clear();
        mRegionIndices.shrink_to_fit();
    } else {
        mRegionIndices.resize(count, 0);
    }
    mSubmeshCount = count;
}

void NPMBufferRef::SetRegionIndex(uint32_t submesh, uint32_t region) {
    if (submesh < mRegionIndices.size()) {
        mRegionIndices[submesh] = region;
    }
}
