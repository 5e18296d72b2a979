/*
 * Recovers the vertices of a finished draw from the vertex attribute state it left in the GL
 * context. ForgetVertexArrays goes before the draw, so that an array from earlier work is not
 * mistaken for the new one; DrawnVertices goes after it, while the client memory drawn from still
 * exists.
 */
#include "NPParticleDrawFixture.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace particletest {

namespace {

GLint AttribValue(GLuint index, GLenum what) {
    GLint value = 0;
    glGetVertexAttribiv(index, what, &value);
    return value;
}

} // namespace

void ForgetVertexArrays() {
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    // With no buffer bound, the null below is a client address and not an offset into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLint i = 0; i < count; ++i) {
        glVertexAttribPointer(static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
}

std::vector<Vertex> DrawnVertices(uint32_t count, uint32_t lastCount) {
    std::vector<Vertex> vertices;
    GLint attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    for (GLint i = 0; i < attribs; ++i) {
        const GLuint index = static_cast<GLuint>(i);
        // The position: three floats at the start of each 24-byte vertex, from client memory.
        if (AttribValue(index, GL_VERTEX_ATTRIB_ARRAY_SIZE) != 3 ||
            AttribValue(index, GL_VERTEX_ATTRIB_ARRAY_TYPE) != GL_FLOAT ||
            AttribValue(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE) != static_cast<GLint>(sizeof(Vertex)) ||
            AttribValue(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING) != 0) {
            continue;
        }
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        if (pointer == nullptr) {
            continue;
        }
        vertices.resize(count);
        // The attribute points at the last draw's vertices, so earlier ones lie before it: with
        // count 12 and lastCount 4 the copy starts 8 x 24 = 192 bytes back. All draws must share
        // one contiguous array, and lastCount must not exceed count.
        const uint8_t* first = static_cast<const uint8_t*>(pointer) - (count - lastCount) * sizeof(Vertex);
        std::memcpy(vertices.data(), first, count * sizeof(Vertex));
        return vertices;
    }
    ADD_FAILURE() << "no client-memory position array was drawn from";
    return vertices;
}

} // namespace particletest
