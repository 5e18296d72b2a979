/*
 * Wraps one GL program from shader attachment through linking to drawing. Setting a shader
 * attaches it, DoLink links and then asks GL for the active attributes and uniforms, and DoBind
 * makes the program current, linking first if needed. SetVertexBuffer then matches buffer elements
 * to attributes by semantic id. Replacing a shader of a linked program discards those attribute
 * and uniform objects, so pointers obtained from the getters must be fetched again after the next
 * link.
 */
#include "NPShaderProgram.h"

#include <GLES2/gl2.h>

#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPShaderProgram, NPObjectRef)

NPShaderProgram::NPShaderProgram()
    : mProgram(glCreateProgram()), mLinked(0), mVShader(nullptr), mPShader(nullptr) {}

NPShaderProgram::~NPShaderProgram() {
    DeleteUnif();
    DeleteAttr();
    if (mProgram != 0) {
        glDeleteProgram(mProgram);
    }
    delete mVShader;
    delete mPShader;
}

// The old shader is detached while its GL name can still be read, then deleted. Returning early
// for the same pointer keeps the held shader from being deleted and then stored again.
void NPShaderProgram::ReplaceShader(NPShader*& slot, NPShader* shader) {
    if (slot == shader) {
        return;
    }
    if (slot != nullptr) {
        if (mProgram != 0 && slot->GetShader() != 0) {
            glDetachShader(mProgram, slot->GetShader());
        }
        delete slot;
    }
    slot = shader;
    if (slot != nullptr && mProgram != 0 && slot->GetShader() != 0) {
        glAttachShader(mProgram, slot->GetShader());
    }
    if (mLinked != 0) {
        mLinked = 0;
        DeleteAttr();
        DeleteUnif();
    }
}

void NPShaderProgram::SetVShader(NPShader* shader) {
    ReplaceShader(mVShader, shader);
}

void NPShaderProgram::SetPShader(NPShader* shader) {
    ReplaceShader(mPShader, shader);
}

// GL applies the location only when linking, and DoLink returns early on a linked program, so call
// this before the first link or after replacing a shader.
void NPShaderProgram::BindAttrLocation(uint32_t location, const char* name) {
    if (mProgram != 0 && name != nullptr) {
        glBindAttribLocation(mProgram, location, name);
    }
}

bool NPShaderProgram::DoLink() {
    if (mLinked != 0) {
        return true;
    }
    if (mProgram == 0) {
        return false;
    }
    glLinkProgram(mProgram);
    GLint status = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        return false;
    }
    // GL reports attribute and uniform locations only for a successfully linked program, so both
    // tables are built after the status check.
    mLinked = 1;
    CreateAttr();
    CreateUnif();
    return true;
}

void NPShaderProgram::DoBind() {
    if (mLinked == 0) {
        DoLink();
    }
    // This must follow DoLink, because CreateUnif leaves no program current once it has set a
    // sampler.
    glUseProgram(mProgram);
    if (mProgram != 0) {
        ++NPRender::GetStats().programChanges;
    }
    // The attribute arrays are enabled by SetVertexBuffer as each one gets its pointer: an array
    // enabled without one would make GL read through whatever pointer it last held.
}

void NPShaderProgram::UnBind() {
    glUseProgram(0);
    // SetVertexBuffer enables arrays only for attributes found in this table, so walking it
    // reaches them; entries are null for semantics the program lacks.
    for (NPShaderProgramAttr* attr : mAttrTable) {
        if (attr != nullptr) {
            attr->UnBind();
        }
    }
}

void NPShaderProgram::SetVertexBuffer(NPMBufferRef* reference, uint32_t submesh) {
    if (reference == nullptr || reference->GetMBuffer() == nullptr || mAttrTable.empty()) {
        return;
    }
    NPMBuffer* buffer = reference->GetMBuffer();
    if (buffer->GetData() == nullptr || submesh >= reference->GetSubmeshCount()) {
        return;
    }
    const NPMBuffer::Region* region = buffer->GetRegion(reference->GetRegionIndex(submesh));
    if (region == nullptr || !buffer->IsRegionInside(*region)) {
        return;
    }
    const NPElementSet& elements = buffer->GetElementSet();
    const uint32_t stride = elements.GetStride();
    // Byte offset of the region's first vertex, in 64 bits so that the product cannot wrap. With a
    // stride of 20, first 100 and an element offset of 12, the attribute starts at byte 2000 + 12
    // = 2012.
    const uint64_t base = static_cast<uint64_t>(stride) * region->first;
    // A pointer takes the buffer bound when it is set; client memory needs 0 there.
    buffer->DoBind();
    for (uint32_t k = 0; k < elements.GetElementCount(); ++k) {
        const NPMBufferRef::Binding* binding = reference->GetBinding(k);
        if (binding == nullptr) {
            continue;
        }
        // An element whose semantic the program does not use is skipped, so one buffer can serve
        // programs with different attributes.
        if (NPShaderProgramAttr* attr = GetAttr(binding->id)) {
            const NPElement& element = elements.GetElement(k);
            attr->AttachVertexAttrib(element, stride, buffer->GLPointer(base + element.offset));
        }
    }
    // Each attribute pointer has already recorded its buffer, so unbinding here does not disturb
    // the draw.
    if (buffer->GetStorage() != NPMBuffer::StorageClient) {
        buffer->UnBind();
    }
}

void NPShaderProgram::CreateAttr() {
    DeleteAttr();
    mAttrTable.assign(NPSemantic::Count, nullptr);
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(mProgram, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(mProgram, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    // GL's maximum length counts the terminating null, while the length returned for each name
    // does not: for \"position\" alone they are 9 and 8.
    std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 1) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(mProgram, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                          &type, name.data());
        const std::string attrName(name.data(), static_cast<size_t>(length));
        const GLint location = glGetAttribLocation(mProgram, attrName.c_str());
        // Built-in attributes can be listed as active but have no location to point at.
        if (location < 0) {
            continue;
        }
        auto* attr = new NPShaderProgramAttr(static_cast<uint32_t>(location));
        mAttrMap[attrName] = attr;
        const int32_t semantic = NPSemantic::NameToGUID(attrName);
        if (semantic >= 0 && semantic < NPSemantic::Count) {
            // If two names map to the same semantic, the later one takes the entry and the earlier
            // stays reachable by name only.
            mAttrTable[static_cast<size_t>(semantic)] = attr;
        }
    }
}

void NPShaderProgram::CreateUnif() {
    DeleteUnif();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(mProgram, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(mProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 1) + 1, '\0');
    GLint nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(mProgram, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                           &size, &type, name.data());
        const std::string unifName(name.data(), static_cast<size_t>(length));
        const GLint location = glGetUniformLocation(mProgram, unifName.c_str());
        auto* unif = new NPShaderProgramUnif(location, mProgram);
        mUnifList.push_back(unif);
        // GL lists a uniform array under its name with [0] appended, so that is the key GetUnif
        // needs.
        mUnifMap[unifName] = unif;
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) {
            // glUniform1i writes to the current program, and the value stays with the program
            // until it is linked again. Only samplers advance the unit: sampler, float, sampler
            // gives units 0 and 1.
            glUseProgram(mProgram);
            glUniform1i(location, nextUnit++);
            glUseProgram(0);
        }
    }
}

void NPShaderProgram::DeleteAttr() {
    // Attributes without a semantic name live in the map only; the map holds every one.
    for (auto& entry : mAttrMap) {
        delete entry.second;
    }
    mAttrMap.clear();
    mAttrTable.clear();
}

void NPShaderProgram::DeleteUnif() {
    // The list owns the uniforms; the map holds the same pointers and is only cleared.
    for (NPShaderProgramUnif* unif : mUnifList) {
        delete unif;
    }
    mUnifList.clear();
    mUnifMap.clear();
}

NPShaderProgramAttr* NPShaderProgram::GetAttr(int32_t semantic) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. Before linking
    // the table is empty, so every id gives null.
    if (semantic < 0 || static_cast<size_t>(semantic) >= mAttrTable.size()) {
        return nullptr;
    }
    return mAttrTable[static_cast<size_t>(semantic)];
}

NPShaderProgramAttr* NPShaderProgram::GetAttr(const std::string& name) const {
    auto found = mAttrMap.find(name);
    return found != mAttrMap.end() ? found->second : nullptr;
}

NPShaderProgramUnif* NPShaderProgram::GetUnif(const std::string& name) const {
    auto found = mUnifMap.find(name);
    return found != mUnifMap.end() ? found->second : nullptr;
}

std::string NPShaderProgram::GetInfoLog() const {
    if (mProgram == 0) {
        return std::string();
    }
    GLint length = 0;
    glGetProgramiv(mProgram, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The zero-filled buffer with its spare byte keeps the text terminated even if GL writes
    // nothing.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(mProgram, length, nullptr, log.data());
    return std::string(log.data());
}
