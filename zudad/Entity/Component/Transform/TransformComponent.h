#pragma once

#include <cstdint>
#include <vector>

#include "Component.h"
#include "Transform.h"

namespace Zudad {

// Position, rotation and scale of an entity, local (relative to its parent) and world, and the
// link into the parent/child hierarchy (family 2). Every change of the local transform is
// announced to the entity's own components with the transform-changed event.
//
// The world transform is the parent's world transform plus the local offset (not rotated or
// scaled by the parent), the sum of the rotations and the product of the scales. It is
// recomputed only when the local transform is set, on attachment and on finalising: moving a
// parent later does not move its children.
class TransformComponent : public Component {
public:
    static const RTTI TYPE;

    // Events of the transform layer.
    static constexpr int32_t kCategoryEntity = 10;
    // Sent to the component's own entity; payload TransformChangeData.
    static constexpr int32_t kEventTransformChanged = 1;
    // Sent to a child's entity when attaching raised its depth; payload the new depth (float).
    static constexpr int32_t kEventDepthRaised = 2;
    // Received: applies the new local transform of a TransformChangeData payload.
    static constexpr int32_t kCategorySetTransform = 3;
    static constexpr int32_t kEventSetTransform = 3;

    TransformComponent();
    // Leaves the hierarchy and the manager without events, so no pointer to it outlives it.
    ~TransformComponent() override;

    // 3/3 sets the local transform from its payload; everything else is ignored.
    void OnEvent(Event* event) override;
    const RTTI* GetRTTI() const override;
    Component* Clone() const override;
    // Settings "Position" ("%f,%f"), "Rotation" ("%f"), "Scale" ("%f,%f") and "Parent" ("%u",
    // an entity id, 0 for none). They write the local transform directly and send no event.
    void OnCreate(Json::Value* description) override;
    void OnCreate(TiXmlNode* description) override;
    // Registers, attaches to the configured parent when it is live and has a transform, then
    // announces the transform once even when it did not change.
    void OnFinalize() override;
    // Unregisters and leaves the hierarchy; the children stay where they are on screen as roots.
    void OnRelease() override;
    // Replaces the parts of the local transform whose elements are present, then SetTransform.
    bool OnUpdateData(TiXmlNode* description) override;
    int32_t GetFamily() const override;

    // Does nothing when the transform equals the local one, else UpdateTransform.
    void SetTransform(const Transform& local);
    // Stores the local transform, recomputes the world one and sends 10/1 to the own entity.
    void UpdateTransform(const Transform& local);
    void SetPosition(const Vec2D<float>& position);
    void SetScale(const Vec2D<float>& scale);
    void ComputeWorldTransform();

    // Makes child a child of this component, keeping its world transform. Refused (false, nothing
    // changes) for null, for this component itself or one of its ancestors ("You can not add your
    // parent as your child.") and while a world scale of this component is zero, which would
    // leave the child's local scale undefined.
    bool AddChild(TransformComponent* child);
    // Detaches a child of this component, keeping its world transform; others are left alone.
    void RemoveChild(TransformComponent* child);

    const Transform& GetLocalTransform() const { return mLocal; }
    const Transform& GetWorldTransform() const { return mWorld; }
    TransformComponent* GetParent() const { return mParent; }
    // In the order they were attached. The components are not owned.
    const std::vector<TransformComponent*>& GetChildren() const { return mChildren; }
    float GetDepth() const { return mDepth; }
    uint32_t GetParentId() const { return mParentId; }
    void SetParentId(uint32_t id) { mParentId = id; }

private:
    void SendToOwnEntity(int32_t id, void* data);
    // Takes child out of the list without touching its transform.
    void Unlink(TransformComponent* child);
    bool IsSelfOrAncestor(const TransformComponent* other) const;

    Transform mLocal;
    Transform mWorld;
    TransformComponent* mParent = nullptr;
    std::vector<TransformComponent*> mChildren;
    float mDepth = 0.0f;
    uint32_t mParentId = 0;
    // Whether, and under which entity id, the manager holds this component: the entity may be
    // gone by the time the component is destroyed.
    bool mRegistered = false;
    uint32_t mRegisteredId = 0;
};

} // namespace Zudad
