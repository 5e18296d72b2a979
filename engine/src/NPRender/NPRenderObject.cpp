/*
 * Holds an object's place in the scene and the render properties it owns. Each Update folds the
 * local and world transforms together, then puts the parent's cached final values in front. Those
 * values are read as they stand, so a parent has to be updated before its children, or they are
 * placed from its earlier state. Properties are stored by slot and handed back through typed
 * getters.
 */
#include "NPRenderObject.h"

#include <algorithm>

#include "NPNode.h"
#include "NPProperty.h"
#include "NPPropertyA.h"
#include "NPPropertyC.h"
#include "NPPropertyS.h"
#include "NPPropertyT.h"
#include "NPPropertyZ.h"

NP_IMPLEMENT_RTTI(NPRenderObject, NPObjectNEK)

NPRenderObject::NPRenderObject()
    : mParent(nullptr), mVisible(1), mProgram(nullptr), mFinalMatrix(NPMatrix4x4::Identity),
      mFinalRotation(NPQuaternion::Identity), mFinalScale(NPVector3::PositiveOne) {}

NPRenderObject::~NPRenderObject() = default;

NPRenderObject* NPRenderObject::GetObjectByName(const std::string& name) {
    return mName == name ? this : nullptr;
}

void NPRenderObject::GetObjectByType(const NPRTTI* type, std::vector<NPRenderObject*>& out) {
    if (GetRTTI() == type) {
        out.push_back(this);
    }
}

// The parent, program, properties and final values are not copied, so the final matrix shows the
// new transforms only after the next Update.
void NPRenderObject::Clone(const NPObjectRef* source) {
    const NPRenderObject* other = NPDynamicCast<NPRenderObject>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mVisible = other->mVisible;
    // Brought up to date first, so the copies carry a current matrix and need no rebuild.
    other->mLocal.GetMatrix();
    other->mWorld.GetMatrix();
    mLocal = other->mLocal;
    mWorld = other->mWorld;
}

// Scales multiply per axis: parent 2, world 3 and local 0.5 give a final scale of 3 on that axis.
// The matrix is built separately from the transforms' matrices, not from the final rotation and
// scale.
void NPRenderObject::Update(float /*seconds*/) {
    const NPQuaternion rotation = mWorld.GetRotation() * mLocal.GetRotation();
    const NPVector3& ws = mWorld.GetScale();
    const NPVector3& ls = mLocal.GetScale();
    const NPVector3 scale(ws.x * ls.x, ws.y * ls.y, ws.z * ls.z);
    const NPMatrix4x4 matrix = mWorld.GetMatrix() * mLocal.GetMatrix();
    if (mParent != nullptr) {
        const NPVector3& ps = mParent->mFinalScale;
        mFinalRotation = mParent->mFinalRotation * rotation;
        mFinalScale = NPVector3(ps.x * scale.x, ps.y * scale.y, ps.z * scale.z);
        mFinalMatrix = mParent->mFinalMatrix * matrix;
    } else {
        mFinalRotation = rotation;
        mFinalScale = scale;
        mFinalMatrix = matrix;
    }
}

void NPRenderObject::Render() {}

void NPRenderObject::SetParent(NPNode* parent) {
    if (parent != nullptr && mParent != nullptr) {
        // Erasing shifts the old parent's child list, so a loop over that list must not call this
        // on its own elements.
        std::vector<NPRenderObject*>& siblings = mParent->GetChildren();
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) {
            siblings.erase(it);
        }
    }
    mParent = parent;
}

void NPRenderObject::SetProperty(PropertySlot slot, NPProperty* property) {
    if (slot >= PropCount) {
        // Ownership passed with the call, so a property for an invalid slot is deleted here
        // instead of leaking.
        delete property;
        return;
    }
    // Resetting a unique_ptr to the pointer it already holds would delete the property and keep a
    // dangling pointer.
    if (mProperties[slot].get() != property) {
        mProperties[slot].reset(property);
    }
}

NPProperty* NPRenderObject::GetProperty(PropertySlot slot) const {
    return slot < PropCount ? mProperties[slot].get() : nullptr;
}

// SetProperty does not check that a property's kind fits its slot, so the cast does it here.
NPPropertyA* NPRenderObject::GetPropertyA() const {
    return NPDynamicCast<NPPropertyA>(mProperties[PropBlend].get());
}

NPPropertyC* NPRenderObject::GetPropertyC() const {
    return NPDynamicCast<NPPropertyC>(mProperties[PropCull].get());
}

NPPropertyS* NPRenderObject::GetPropertyS() const {
    return NPDynamicCast<NPPropertyS>(mProperties[PropStencil].get());
}

NPPropertyT* NPRenderObject::GetPropertyT() const {
    return NPDynamicCast<NPPropertyT>(mProperties[PropTexture].get());
}

NPPropertyZ* NPRenderObject::GetPropertyZ() const {
    return NPDynamicCast<NPPropertyZ>(mProperties[PropDepth].get());
}
