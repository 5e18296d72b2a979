#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPMatrix4x4.h"
#include "NPObjectNEK.h"
#include "NPQuaternion.h"
#include "NPTransform.h"
#include "NPVector3.h"

class NPNode;
class NPProperty;
class NPPropertyA;
class NPPropertyC;
class NPPropertyS;
class NPPropertyT;
class NPPropertyZ;
class NPShaderProgram;

/// Base of everything drawn: a parent, a visible flag, a shader program, the five render
/// properties it owns, a local and a world transform, and the final values that Update derives
/// as parent's final matrix x world x local.
class NPRenderObject : public NPObjectNEK {
public:
    NP_DECLARE_RTTI

    /// The property slots, in the order they are applied before a draw.
    enum PropertySlot : uint32_t {
        PropBlend = 0,
        PropCull = 1,
        PropStencil = 2,
        PropTexture = 3,
        PropDepth = 4,
        PropCount = 5,
    };

    NPRenderObject();
    ~NPRenderObject() override;
    NPRenderObject(const NPRenderObject&) = delete;
    NPRenderObject& operator=(const NPRenderObject&) = delete;

    /// This object when its name is `name`, else null.
    virtual NPRenderObject* GetObjectByName(const std::string& name);
    /// Appends this object when its record is exactly `type` (no test along the parent chain).
    virtual void GetObjectByType(const NPRTTI* type, std::vector<NPRenderObject*>& out);
    /// From another render object: the visible flag and both transforms (their matrices brought
    /// up to date). Anything that is no render object copies nothing.
    virtual void Clone(const NPObjectRef* source);
    /// Recomputes the final rotation, scale and matrix; the time is not used.
    virtual void Update(float seconds);
    /// Draws nothing.
    virtual void Render();

    /// With a new parent, first leaves the old parent's child list; then stores the pointer. Does
    /// not append to the new parent's list (NPNode::AddChild does both). Null only clears the
    /// pointer and leaves the old parent's list as it is.
    void SetParent(NPNode* parent);
    NPNode* GetParent() const { return mParent; }

    bool IsVisible() const { return mVisible != 0; }
    void SetVisible(bool visible) { mVisible = visible ? 1 : 0; }

    /// Not owned.
    void SetProgram(NPShaderProgram* program) { mProgram = program; }
    NPShaderProgram* GetProgram() const { return mProgram; }

    /// Takes ownership of `property` (may be null) and deletes the one held in that slot.
    void SetProperty(PropertySlot slot, NPProperty* property);
    NPProperty* GetProperty(PropertySlot slot) const;
    NPPropertyA* GetPropertyA() const;
    NPPropertyC* GetPropertyC() const;
    NPPropertyS* GetPropertyS() const;
    NPPropertyT* GetPropertyT() const;
    NPPropertyZ* GetPropertyZ() const;

    NPTransform& GetLocalTransform() { return mLocal; }
    const NPTransform& GetLocalTransform() const { return mLocal; }
    NPTransform& GetWorldTransform() { return mWorld; }
    const NPTransform& GetWorldTransform() const { return mWorld; }

    const NPMatrix4x4& GetFinalMatrix() const { return mFinalMatrix; }
    const NPQuaternion& GetFinalRotation() const { return mFinalRotation; }
    const NPVector3& GetFinalScale() const { return mFinalScale; }

protected:
    NPNode* mParent; // not owned
    uint8_t mVisible;
    NPShaderProgram* mProgram; // not owned
    std::unique_ptr<NPProperty> mProperties[PropCount];
    NPTransform mLocal;
    NPTransform mWorld;
    NPMatrix4x4 mFinalMatrix;
    NPQuaternion mFinalRotation;
    NPVector3 mFinalScale;
};
