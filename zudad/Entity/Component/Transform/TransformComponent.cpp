/*
 * Keeps an entity's local and world transforms consistent while parent links are made and broken.
 * OnCreate only stores settings; OnFinalize then registers the component, attaches it to its
 * configured parent and announces the result. Later changes go through SetTransform, which drops
 * unchanged values, to UpdateTransform, which recomputes the world transform and sends the event.
 * Attaching and detaching rewrite the local transform so that the world one stays put. Links are
 * plain pointers held on both sides, so breaking one means clearing both.
 */
#include "TransformComponent.h"

#include <algorithm>

#include "ComponentSettings.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "TransformChangeData.h"
#include "TransformManager.h"
#include "r3aLog.h"

namespace Zudad {

const RTTI TransformComponent::TYPE("TransformComponent", &Component::TYPE);

namespace {

// Reads the four settings into a transform and a parent id; each missing or unparsable value
// keeps what was there.
template <class Source> void ReadSettings(const Source& text, Transform& local, uint32_t* parentId) {
    float pair[2];
    if (ComponentSettings::ParseFloats(text("Position"), pair, 2)) {
        local.position = Vec2D<float>(pair[0], pair[1]);
    }
    float rotation = 0.0f;
    if (ComponentSettings::ParseFloats(text("Rotation"), &rotation, 1)) {
        local.rotation = rotation;
    }
    if (ComponentSettings::ParseFloats(text("Scale"), pair, 2)) {
        local.scale = Vec2D<float>(pair[0], pair[1]);
    }
    // OnUpdateData passes null here, so a settings update leaves the stored parent id alone.
    if (parentId != nullptr) {
        ComponentSettings::ParseUint(text("Parent"), parentId);
    }
}

} // namespace

TransformComponent::TransformComponent() = default;

TransformComponent::~TransformComponent() {
    // Normally OnRelease has already done this. An entity deleted without being released must
    // not leave its parent, its children or the manager pointing at freed memory; nothing is
    // announced, because the entities around may be half torn down themselves.
    if (mParent != nullptr) {
        mParent->Unlink(this);
        mParent = nullptr;
    }
    for (TransformComponent* child : mChildren) {
        child->mParent = nullptr;
    }
    mChildren.clear();
    if (mRegistered && TransformManager::self != nullptr) {
        TransformManager::self->ForgetComponent(mRegisteredId, this);
    }
}

void TransformComponent::OnEvent(Event* event) {
    if (event == nullptr || event->mData == nullptr) {
        return;
    }
    if (event->mCategory == kCategorySetTransform && event->mId == kEventSetTransform) {
        // The cast is unchecked: a sender of this event must supply a TransformChangeData, of
        // which only newLocal is read.
        SetTransform(static_cast<const TransformChangeData*>(event->mData)->newLocal);
    }
}

const RTTI* TransformComponent::GetRTTI() const {
    return &TYPE;
}

// Copies no transform, parent id or links; the new component starts from the defaults.
Component* TransformComponent::Clone() const {
    return new TransformComponent();
}

void TransformComponent::OnCreate(Json::Value* description) {
    ReadSettings([description](const char* key) { return ComponentSettings::JsonText(description, key); },
                 mLocal, &mParentId);
}

void TransformComponent::OnCreate(TiXmlNode* description) {
    ReadSettings([description](const char* key) { return ComponentSettings::XmlText(description, key); },
                 mLocal, &mParentId);
}

bool TransformComponent::OnUpdateData(TiXmlNode* description) {
    // Edits a copy, because SetTransform needs the old mLocal intact to detect and announce the
    // change.
    Transform local = mLocal;
    ReadSettings([description](const char* key) { return ComponentSettings::XmlText(description, key); },
                 local, nullptr);
    SetTransform(local);
    return true;
}

int32_t TransformComponent::GetFamily() const {
    return kFamilyTransform;
}

void TransformComponent::OnFinalize() {
    if (TransformManager::self != nullptr && mEntity != nullptr) {
        TransformManager::self->AddComponent(this);
        mRegistered = true;
        mRegisteredId = mEntity->GetId();
    }
    // Must precede AddChild, which derives the new local transform from mWorld, and OnCreate has
    // set only mLocal. A configured x of 5 under a parent at world x 10 thus becomes local -5 and
    // stays at world 5.
    ComputeWorldTransform();
    if (mParentId != 0 && EntityManager::self != nullptr) {
        Entity* parentEntity = EntityManager::self->GetEntity(mParentId);
        // A parent that is not live yet is passed over, and this component stays a root.
        if (parentEntity != nullptr && parentEntity->IsLive()) {
            if (auto* parent = parentEntity->GetComponent<TransformComponent>(kFamilyTransform)) {
                parent->AddChild(this);
            }
        }
    }
    // Calls UpdateTransform directly because SetTransform would drop the unchanged value and send
    // nothing.
    UpdateTransform(mLocal);
}

void TransformComponent::OnRelease() {
    if (mRegistered) {
        if (TransformManager::self != nullptr) {
            TransformManager::self->ForgetComponent(mRegisteredId, this);
        }
        mRegistered = false;
    }
    if (mParent != nullptr) {
        mParent->RemoveChild(this);
    }
    // Taken out first: the events below may reach code that looks at this component's children.
    std::vector<TransformComponent*> children;
    children.swap(mChildren);
    for (TransformComponent* child : children) {
        // The parent is cleared before SetTransform so that the old world transform, now used as
        // the local one, is copied to mWorld without the parent's offset being added again.
        child->mParent = nullptr;
        child->SetTransform(child->mWorld);
    }
}

void TransformComponent::SetTransform(const Transform& local) {
    if (local == mLocal) {
        return;
    }
    UpdateTransform(local);
}

void TransformComponent::UpdateTransform(const Transform& local) {
    TransformChangeData change;
    change.oldLocal = mLocal;
    change.oldWorld = mWorld;
    // The argument may refer to this component's own mWorld, as on detaching, so it has to be
    // stored before ComputeWorldTransform overwrites that.
    mLocal = local;
    ComputeWorldTransform();
    change.newLocal = mLocal;
    change.newWorld = mWorld;
    SendToOwnEntity(kEventTransformChanged, &change);
}

void TransformComponent::SetPosition(const Vec2D<float>& position) {
    Transform local = mLocal;
    local.position = position;
    SetTransform(local);
}

void TransformComponent::SetScale(const Vec2D<float>& scale) {
    Transform local = mLocal;
    local.scale = scale;
    SetTransform(local);
}

void TransformComponent::ComputeWorldTransform() {
    if (mParent == nullptr) {
        mWorld = mLocal;
        return;
    }
    // Reads only the direct parent's stored world transform, which must already be current. With a
    // parent at x 10 and scale 2, a local x of 3 gives world x 13, not 16.
    const Transform& parent = mParent->mWorld;
    mWorld.position =
        Vec2D<float>(parent.position.x + mLocal.position.x, parent.position.y + mLocal.position.y);
    mWorld.rotation = parent.rotation + mLocal.rotation;
    mWorld.scale = Vec2D<float>(parent.scale.x * mLocal.scale.x, parent.scale.y * mLocal.scale.y);
}

bool TransformComponent::IsSelfOrAncestor(const TransformComponent* other) const {
    // Starts at this component itself, so adding it as its own child is caught too. The walk ends
    // because AddChild refuses loops.
    for (const TransformComponent* at = this; at != nullptr; at = at->mParent) {
        if (at == other) {
            return true;
        }
    }
    return false;
}

bool TransformComponent::AddChild(TransformComponent* child) {
    if (child == nullptr) {
        return false;
    }
    if (IsSelfOrAncestor(child)) {
        // A loop in the hierarchy would have no root to place it.
        r3aDebug("You can not add your parent as your child.");
        return false;
    }
    // Already attached: returning here avoids a second entry in mChildren.
    if (child->mParent == this) {
        return true;
    }
    if (mWorld.scale.x == 0.0f || mWorld.scale.y == 0.0f) {
        r3aDebug("TransformComponent: a parent with a zero world scale cannot take a child");
        return false;
    }
    // The refusals above come first, so a refused child keeps its old parent. RemoveChild
    // preserves the child's world transform, which is read again below.
    if (child->mParent != nullptr) {
        child->mParent->RemoveChild(child);
    }
    child->mParent = this;
    mChildren.push_back(child);

    // Depth is only ever raised: under a parent of depth 2, a child at 0 moves to 3 and one at 5
    // stays. The child's own children are not adjusted, and detaching does not lower it.
    if (child->mDepth < mDepth + 1.0f) {
        child->mDepth = mDepth + 1.0f;
        float depth = child->mDepth;
        child->SendToOwnEntity(kEventDepthRaised, &depth);
    }

    // Inverts ComputeWorldTransform. With this component at x 10 and scale 2, a child at world x 4
    // and scale 1 gets local x -6 and scale 0.5. The zero check above protects the divisions.
    const Transform& world = child->mWorld;
    Transform local;
    local.position = Vec2D<float>(world.position.x - mWorld.position.x, world.position.y - mWorld.position.y);
    local.rotation = world.rotation - mWorld.rotation;
    local.scale = Vec2D<float>(world.scale.x / mWorld.scale.x, world.scale.y / mWorld.scale.y);
    child->SetTransform(local);
    return true;
}

void TransformComponent::Unlink(TransformComponent* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // A component that is not in the list is ignored, and erasing keeps the others in attachment
    // order.
    if (it != mChildren.end()) {
        mChildren.erase(it);
    }
}

void TransformComponent::RemoveChild(TransformComponent* child) {
    if (child == nullptr || child->mParent != this) {
        return;
    }
    // Both sides of the link are cleared before SetTransform, so code reached by its event sees
    // the child as a root.
    child->mParent = nullptr;
    Unlink(child);
    child->SetTransform(child->mWorld);
}

void TransformComponent::SendToOwnEntity(int32_t id, void* data) {
    // Without an entity the event is dropped, though the caller's change to the transform stands.
    if (mEntity == nullptr) {
        return;
    }
    Event event(kCategoryEntity, id, data);
    mEntity->OnEvent(&event);
}

} // namespace Zudad
