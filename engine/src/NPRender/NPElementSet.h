#pragma once

#include <cstdint>
#include <vector>

#include "NPBase.h"
#include "NPElement.h"

/// The layout of one vertex: an ordered list of elements packed back to back.
class NPElementSet : public NPBase {
public:
    NPElementSet() = default;
    /// Recomputes offsets and stride from the source's elements.
    NPElementSet(const NPElementSet& other);
    NPElementSet& operator=(const NPElementSet& other);

    /// Appends an element at offset = the current stride; the stride grows by size x count.
    void AddElement(const NPElement& element);
    void AddElement(uint8_t dataType, uint8_t componentSize, uint8_t componentCount) {
        AddElement(NPElement(dataType, componentSize, componentCount));
    }

    uint32_t GetStride() const { return mStride; }
    uint32_t GetElementCount() const { return static_cast<uint32_t>(mElements.size()); }
    const NPElement& GetElement(uint32_t index) const { return mElements[index]; }
    const std::vector<NPElement>& GetElements() const { return mElements; }

private:
    uint32_t mStride = 0;
    std::vector<NPElement> mElements;
};
