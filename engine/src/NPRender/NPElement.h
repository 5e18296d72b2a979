#pragma once

#include <cstdint>

/// One vertex attribute inside a vertex: its component type, size and count, and its byte offset.
struct NPElement {
    /// Component types.
    enum DataType : uint8_t {
        TypeNone = 0,
        TypeInt8 = 1,
        TypeUInt8 = 2,
        TypeInt16 = 3,
        TypeUInt16 = 4,
        TypeInt32 = 5,
        TypeUInt32 = 6,
        TypeFloat = 7,
    };

    uint8_t dataType = TypeNone;
    /// Bytes per component.
    uint8_t componentSize = 0;
    uint8_t componentCount = 0;
    uint8_t spare = 0;
    /// Offset inside the vertex in bytes; set by NPElementSet.
    uint32_t offset = 0;

    NPElement() = default;
    NPElement(uint8_t type, uint8_t size, uint8_t count)
        : dataType(type), componentSize(size), componentCount(count) {}

    /// The GL type of a data type code (GL_FLOAT, GL_UNSIGNED_SHORT, ...); 0 for other codes.
    static uint32_t ToGLType(uint8_t dataType);
};
