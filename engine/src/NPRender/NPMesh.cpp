/*
 * Draws a mesh in a fixed order: properties set their GL state, the program is bound and given its
 * matrix, the first vertex and first index reference are picked, and each submesh goes through
 * RenderSubmesh. That method attaches the references as attributes and issues at most one draw,
 * counted in the renderer's shared statistics. Children follow once the program is unbound.
 */
#include "NPMesh.h"

#include <GLES2/gl2.h>

#include "NPCamera.h"
#include "NPElement.h"
#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPProperty.h"
#include "NPRender.h"
#include "NPShaderProgram.h"

// The record names NPRenderObject as parent, one level above the class's base NPNode.
const NPRTTI NPMesh::sRTTI("NPMesh", &NPRenderObject::sRTTI);

namespace {

const char kMVPName[] = "matrixMVP";

// GL index types that glDrawElements takes, with their size in bytes; 0 for any other type.
uint32_t IndexTypeSize(uint32_t glType) {
    switch (glType) {
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_UNSIGNED_SHORT:
            return 2;
        case GL_UNSIGNED_INT:
            return 4;
        default:
            return 0;
    }
}

} // namespace

NPMesh::NPMesh() : mPrimitiveType(Triangles), mSubmeshCount(0) {}

NPMesh::~NPMesh() {
    for (NPMBufferRef* reference : mBufferRefs) {
        delete reference;
    }
    mBufferRefs.clear();
}

uint32_t NPMesh::ToGLPrimitive(uint32_t type) {
    switch (type) {
        case Triangles:
            return GL_TRIANGLES;
        case TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Lines:
            return GL_LINES;
        case LineStrip:
            return GL_LINE_STRIP;
        default:
            return GL_POINTS;
    }
}

void NPMesh::AddMBufferRef(NPMBufferRef* reference) {
    // Keeping null out here lets the render loops call through the entries without testing them.
    if (reference != nullptr) {
        mBufferRefs.push_back(reference);
    }
}

void NPMesh::Render() {
    if (IsVisible()) {
        for (const auto& property : mProperties) {
            if (property) {
                property->SetGLState();
            }
        }
        if (mProgram != nullptr) {
            mProgram->DoBind();
            // An unlinked program draws no submesh, but the unbind below still runs. A linked
            // program without the matrix uniform draws as usual.
            if (mProgram->IsLinked()) {
                if (NPShaderProgramUnif* mvp = mProgram->GetUnif(kMVPName)) {
                    NPMatrix4x4 projection;
                    NPMatrix4x4 view;
                    // The default 2D camera stands in only when there is no renderer instance. An
                    // instance whose camera is null does not fall back to it, and both matrices
                    // then keep their default-constructed values.
                    NPCamera* camera = NPRender::sInstance != nullptr ? NPRender::sInstance->GetCamera()
                                                                      : NPCamera::sDefault2DCamera;
                    if (camera != nullptr) {
                        projection = camera->GetProjectionMatrix();
                        view = camera->GetViewMatrix();
                    }
                    const NPMatrix4x4 matrix = projection * view * mFinalMatrix;
                    mvp->SetMatrix4(matrix.m);
                }
                NPMBufferRef* vertices = nullptr;
                NPMBufferRef* indices = nullptr;
                for (NPMBufferRef* reference : mBufferRefs) {
                    NPMBuffer* buffer = reference->GetMBuffer();
                    if (buffer == nullptr) {
                        continue;
                    }
                    // The first reference of each usage wins. Later vertex references are still
                    // attached as attributes in RenderSubmesh; they just do not decide the region
                    // that a draw without indices covers.
                    if (buffer->GetUsage() == NPMBuffer::UsageVertex && vertices == nullptr) {
                        vertices = reference;
                    } else if (buffer->GetUsage() == NPMBuffer::UsageIndex && indices == nullptr) {
                        indices = reference;
                    }
                }
                // This is the mesh's own count; each reference has a separate one, and a submesh
                // beyond the count of the reference that drives the draw is skipped.
                for (uint32_t i = 0; i < mSubmeshCount; ++i) {
                    RenderSubmesh(i, vertices, indices);
                }
            }
            mProgram->UnBind();
        }
    }
    // Runs for an invisible mesh too, since the base method tests visibility itself before it
    // reaches the children.
    NPNode::Render();
}

void NPMesh::RenderSubmesh(uint32_t submesh, NPMBufferRef* vertices, NPMBufferRef* indices) {
    if (mProgram == nullptr) {
        return;
    }
    for (NPMBufferRef* reference : mBufferRefs) {
        // The index buffer feeds glDrawElements and is not a vertex attribute, so it is left out.
        if (reference != indices) {
            mProgram->SetVertexBuffer(reference, submesh);
        }
    }
    const GLenum primitive = ToGLPrimitive(mPrimitiveType);
    if (indices != nullptr) {
        const NPMBuffer* buffer = indices->GetMBuffer();
        // The submesh test is needed because GetRegionIndex answers 0 outside its list, which
        // would draw region 0 in place of nothing.
        if (buffer == nullptr || buffer->GetData() == nullptr || submesh >= indices->GetSubmeshCount() ||
            buffer->GetElementSet().GetElementCount() == 0) {
            return;
        }
        const NPMBuffer::Region* region = buffer->GetRegion(indices->GetRegionIndex(submesh));
        // An index buffer's type is that of its first element. TypeUInt16 becomes
        // GL_UNSIGNED_SHORT and is drawn; TypeInt16 becomes GL_SHORT, for which IndexTypeSize
        // gives 0, so the submesh is skipped.
        const uint32_t type = NPElement::ToGLType(buffer->GetElementSet().GetElement(0).dataType);
        // GL reads the indices straight from this memory or its GL copy: a region past the end is
        // not drawn.
        if (region == nullptr || region->count == 0 || !buffer->IsRegionInside(*region) ||
            IndexTypeSize(type) == 0) {
            return;
        }
        // GL wants a byte position, not an index number: first 300 with a stride of 2 starts at
        // byte 600.
        const uint64_t start = static_cast<uint64_t>(region->first) * buffer->GetStride();
        // Has to precede the draw even in client storage: it then binds 0, without which GL would
        // read the client address as an offset into a bound object.
        buffer->DoBind();
        glDrawElements(primitive, static_cast<GLsizei>(region->count), type, buffer->GLPointer(start));
        // In client storage the target is already 0, so only a real buffer object needs unbinding.
        if (buffer->GetStorage() != NPMBuffer::StorageClient) {
            buffer->UnBind();
        }
        NPRenderStats& stats = NPRender::GetStats();
        ++stats.drawCalls;
        stats.vertices += region->count;
    } else if (vertices != nullptr) {
        const NPMBuffer* buffer = vertices->GetMBuffer();
        if (buffer == nullptr || submesh >= vertices->GetSubmeshCount()) {
            return;
        }
        const NPMBuffer::Region* region = buffer->GetRegion(vertices->GetRegionIndex(submesh));
        if (region == nullptr || region->count == 0 || !buffer->IsRegionInside(*region)) {
            return;
        }
        // The attribute pointers already start at the region's first vertex.
        glDrawArrays(primitive, 0, static_cast<GLsizei>(region->count));
        NPRenderStats& stats = NPRender::GetStats();
        ++stats.drawCalls;
        stats.vertices += region->count;
    }
}
