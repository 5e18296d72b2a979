#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NPObjectRef.h"
#include "NPSemantic.h"
#include "NPShader.h"
#include "NPShaderProgramAttr.h"
#include "NPShaderProgramUnif.h"

class NPMBufferRef;

/// A GL program of one vertex and one fragment shader, which it owns. After linking, its active
/// attributes sit in a table indexed by semantic id (NPSemantic) and its uniforms in a list and
/// a map by name; sampler uniforms are tied to texture units 0, 1, 2 ... in the order GL lists
/// them. A failed link is retried by the next DoLink or DoBind.
class NPShaderProgram : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    NPShaderProgram();
    /// Deletes the uniform and attribute objects, the GL program and both shaders.
    ~NPShaderProgram() override;
    NPShaderProgram(const NPShaderProgram&) = delete;
    NPShaderProgram& operator=(const NPShaderProgram&) = delete;

    /// Takes ownership of `shader` (may be null). The shader held before is detached and deleted;
    /// a linked program becomes unlinked and drops its attributes and uniforms. Setting the
    /// shader already held does nothing.
    void SetVShader(NPShader* shader);
    void SetPShader(NPShader* shader);
    NPShader* GetVShader() const { return mVShader; }
    NPShader* GetPShader() const { return mPShader; }

    /// Asks the next link to give the attribute `name` this location (an attribute the program
    /// does not have is ignored): programs that agree on their locations can share attribute
    /// arrays without pointing them again.
    void BindAttrLocation(uint32_t location, const char* name);
    /// Links when not linked; builds the attribute and uniform objects on success. True when
    /// linked afterwards.
    bool DoLink();
    /// Links when needed, makes the program current and enables every attribute array.
    void DoBind();
    /// Makes no program current and disables every attribute array.
    void UnBind();

    /// Points the attributes at the buffer's vertices of the region the reference assigns to
    /// `submesh`, element by element through the reference's semantic bindings.
    virtual void SetVertexBuffer(NPMBufferRef* reference, uint32_t submesh);

    void CreateAttr();
    void CreateUnif();
    void DeleteAttr();
    void DeleteUnif();

    uint32_t GetProgram() const { return mProgram; }
    bool IsLinked() const { return mLinked != 0; }
    /// The attribute of a semantic id; null when the program has none (or the id is invalid).
    NPShaderProgramAttr* GetAttr(int32_t semantic) const;
    NPShaderProgramAttr* GetAttr(const std::string& name) const;
    NPShaderProgramUnif* GetUnif(const std::string& name) const;
    const std::vector<NPShaderProgramUnif*>& GetUnifList() const { return mUnifList; }
    const std::map<std::string, NPShaderProgramUnif*>& GetUnifMap() const { return mUnifMap; }
    const std::map<std::string, NPShaderProgramAttr*>& GetAttrMap() const { return mAttrMap; }
    /// The linker's message for the last link.
    std::string GetInfoLog() const;

private:
    void ReplaceShader(NPShader*& slot, NPShader* shader);

    uint32_t mProgram;
    uint8_t mLinked;
    NPShader* mVShader;                          // owned
    NPShader* mPShader;                          // owned
    std::vector<NPShaderProgramUnif*> mUnifList; // owned
    std::map<std::string, NPShaderProgramUnif*> mUnifMap;
    std::vector<NPShaderProgramAttr*> mAttrTable; // owned, NPSemantic::Count entries once linked
    std::map<std::string, NPShaderProgramAttr*> mAttrMap;
};
