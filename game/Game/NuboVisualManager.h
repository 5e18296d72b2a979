#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ComponentManager.h"
#include "NuboVisualComponent.h"
#include "Singleton.h"
#include "Vec2D.h"

class NPNode;

namespace HalvornGame {

class TouchNode;

// Keeps the visual components (family 11) and their render tree: a root with three layer nodes
// (0 scenery behind, 1 the world that scrolls with the camera, 2 in front), each with up to five
// sub-layer nodes made on demand. A component's node hangs in its (layer, sub-layer) while the
// component is registered; nodes of one sub-layer draw in registration order. Layer 1 is moved
// by the negated camera offset, so only it scrolls.
class NuboVisualManager : public Zudad::ComponentManager<NuboVisualComponent>,
                          public Zudad::Singleton<NuboVisualManager> {
public:
    NuboVisualManager();
    // Takes the component nodes out of the tree first: they belong to their components.
    ~NuboVisualManager() override;

    // Registers the component under its entity id and hangs its node last in its sub-layer.
    // A layer outside 0..2 or a sub-layer outside 0..4 is refused with a log line (false).
    bool AddComponent(NuboVisualComponent* component);
    // Makes room for `count` more registrations than there are now, in the id map and in every
    // sub-layer's list, so that they do not allocate.
    void ReserveRoom(std::size_t count);
    // Unregisters the component and takes its node out of its sub-layer node.
    void RemoveComponent(NuboVisualComponent* component);
    // OnUpdate of the components of live entities in ascending entity id, then the camera
    // offset onto layer 1, then the render tree.
    void Update(float dt);
    // Draws the render tree: layer 0, 1, 2; sub-layer 0 to 4; registration order.
    void Display();
    // Hands the event to the components top-most first (the reverse of the draw order) while its
    // continue flag stays set; components of dead entities are skipped.
    void OnEvent(Zudad::Event* event) override;

    const Zudad::Vec2D<float>& GetCameraOffset() const { return mCameraOffset; }
    void SetCameraOffset(const Zudad::Vec2D<float>& offset) { mCameraOffset = offset; }

    TouchNode* GetRoot() const { return mRoot.get(); }
    // Null for a layer outside 0..2.
    NPNode* GetLayerNode(int32_t layer) const;
    // The components of one (layer, sub-layer) in registration order; empty outside the bounds.
    const std::vector<NuboVisualComponent*>& GetList(int32_t layer, int32_t subLayer) const;

private:
    static bool InBounds(int32_t layer, int32_t subLayer);

    std::unique_ptr<TouchNode> mRoot;
    NPNode* mLayerNodes[NuboVisualComponent::kLayerCount] = {}; // owned by the root
    std::vector<NuboVisualComponent*> mLists[NuboVisualComponent::kLayerCount]
                                            [NuboVisualComponent::kSubLayerCount];
    Zudad::Vec2D<float> mCameraOffset{0.0f, 0.0f};
};

} // namespace HalvornGame
