#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPBase.h"

class NPMBuffer;

/// How a mesh uses a buffer: the buffer (not owned), one semantic binding per element of the
/// buffer's element set, and the buffer region drawn for each submesh.
class NPMBufferRef : public NPBase {
public:
    struct Binding {
        std::string name;
        uint32_t index = 0;
        /// NPSemantic id of (name, index); -1 for none.
        int32_t id = -1;
    };

    NPMBufferRef();
    virtual ~NPMBufferRef();
    NPMBufferRef(const NPMBufferRef&) = delete;
    NPMBufferRef& operator=(const NPMBufferRef&) = delete;

    /// Holds `buffer` (not owned). Null frees the bindings; a buffer with another (non-zero)
    /// element count than the one held gets one binding per element, the leading ones kept.
    void SetMBuffer(NPMBuffer* buffer);
    NPMBuffer* GetMBuffer() const { return mBuffer; }

    /// Binding of element `element`: name, index and the id from NPSemantic::NameToGUID. Does
    /// nothing outside the bindings.
    void SetBinding(uint32_t element, const std::string& name, uint32_t index);
    uint32_t GetBindingCount() const { return static_cast<uint32_t>(mBindings.size()); }
    /// Null outside the bindings.
    const Binding* GetBinding(uint32_t element) const {
        return element < mBindings.size() ? &mBindings[element] : nullptr;
    }

    /// n entries: the first min(old, n) kept, new ones region 0; 0 frees them.
    void SetSubmeshCount(uint32_t count);
    uint32_t GetSubmeshCount() const { return mSubmeshCount; }
    /// Region index of a submesh; does nothing / 0 outside the submeshes.
    void SetRegionIndex(uint32_t submesh, uint32_t region);
    uint32_t GetRegionIndex(uint32_t submesh) const {
        return submesh < mRegionIndices.size() ? mRegionIndices[submesh] : 0;
    }

private:
    NPMBuffer* mBuffer; // not owned
    std::vector<Binding> mBindings;
    std::vector<uint32_t> mRegionIndices;
    uint32_t mSubmeshCount;
};
