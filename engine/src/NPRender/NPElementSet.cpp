/*
 * Builds a packed vertex layout one element at a time, each offset being the stride reached so
 * far; copying replays the same additions.
 */
#include "NPElementSet.h"

NPElementSet::NPElementSet(const NPElementSet& other) : NPBase() {
    for (const NPElement& element : other.mElements) {
        AddElement(element);
    }
}

NPElementSet& NPElementSet::operator=(const NPElementSet& other) {
    // Without this test a self-assignment would clear the very list it is about to read.
    if (this != &other) {
        mStride = 0;
        mElements.clear();
        for (const NPElement& element : other.mElements) {
            AddElement(element);
        }
    }
    return *this;
}

void NPElementSet::AddElement(const NPElement& element) {
    NPElement added = element;
    // The caller's offset is ignored: three 4-byte floats followed by two 2-byte components get
    // offsets 0 and 12 and a stride of 16.
    added.offset = mStride;
    mElements.push_back(added);
    mStride += static_cast<uint32_t>(element.componentSize) * element.componentCount;
}
