/*
 * Translates the engine's component type codes into GL enums; a code without a counterpart gives
 * 0, which the index drawing in NPMesh takes as a reason not to draw.
 */
#include "NPElement.h"

#include <GLES2/gl2.h>

uint32_t NPElement::ToGLType(uint8_t dataType) {
    switch (dataType) {
        case TypeInt8:
            return GL_BYTE;
        case TypeUInt8:
            return GL_UNSIGNED_BYTE;
        case TypeInt16:
            return GL_SHORT;
        case TypeUInt16:
            return GL_UNSIGNED_SHORT;
        case TypeInt32:
            return GL_INT;
        case TypeUInt32:
            return GL_UNSIGNED_INT;
        case TypeFloat:
            return GL_FLOAT;
        default:
            return 0;
    }
}
