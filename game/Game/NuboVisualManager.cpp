/*
 * Keeps a registered visual in places that must agree: the id map, the list of its layer and
 * sub-layer, and, if it has a node, the tree node of that same slot. AddComponent fills them and
 * RemoveComponent empties them again. The lists drive event dispatch and the tree drives drawing,
 * which is why both follow registration order. Update places the camera layer before it updates
 * the tree, so a new camera offset takes effect with the next Update, not at once.
 */
#include "NuboVisualManager.h"

#include <algorithm>

#include "Entity.h"
#include "NP2DSTransRef.h"
#include "NPNode.h"
#include "NPVector3.h"
#include "ServiceTrace.h"
#include "TouchNode.h"
#include "r3aLog.h"

namespace HalvornGame {

NuboVisualManager::NuboVisualManager()
    : Zudad::ComponentManager<NuboVisualComponent>(kFamilyNuboVisual), mRoot(std::make_unique<TouchNode>()) {
    ServiceTrace::Note("+NuboVisualManager");
    for (NPNode*& layer : mLayerNodes) {
        layer = new NPNode();
        mRoot->AddChild(layer);
    }
}

NuboVisualManager::~NuboVisualManager() {
    for (auto& layer : mLists) {
        for (auto& list : layer) {
            for (NuboVisualComponent* component : list) {
                if (NP2DSTransRef* node = component->GetNode()) {
                    if (NPNode* parent = node->GetParent()) {
                        parent->RemoveChild(node);
                    }
                }
                // A component that outlives the manager must not go on counting as registered.
                component->SetRegistration(false, 0);
            }
            list.clear();
        }
    }
    mComponents.clear();
    mRoot.reset();
    ServiceTrace::Note("-NuboVisualManager");
}

// Both numbers are signed and index plain arrays, so negative values have to be refused as well as
// large ones.
bool NuboVisualManager::InBounds(int32_t layer, int32_t subLayer) {
    return layer >= 0 && layer < NuboVisualComponent::kLayerCount && subLayer >= 0 &&
           subLayer < NuboVisualComponent::kSubLayerCount;
}

bool NuboVisualManager::AddComponent(NuboVisualComponent* component) {
    // The entity supplies the id used as the map key, so a component without one cannot be
    // registered.
    if (component == nullptr || component->GetEntity() == nullptr) {
        return false;
    }
    const int32_t layer = component->GetLayer();
    const int32_t subLayer = component->GetSubLayer();
    const uint32_t id = component->GetEntity()->GetId();
    if (!InBounds(layer, subLayer)) {
        r3aLog("NuboVisualManager: entity %u asks for layer %d, sub-layer %d (layers 0..2, sub-layers 0..4); "
               "not registered",
               id, static_cast<int>(layer), static_cast<int>(subLayer));
        return false;
    }
    // Registering again moves the component: the old entry and node place are given up first, so
    // it is listed once and comes last in its new slot.
    if (component->IsRegistered()) {
        RemoveComponent(component);
    }
    // One visual per entity: a component registered earlier under the id gives up its place.
    if (NuboVisualComponent* previous = GetComponent(id)) {
        RemoveComponent(previous);
    }
    mNodes.Assign(mComponents, id, component);
    component->SetRegistration(true, id);
    mLists[layer][subLayer].push_back(component);

    NPNode* layerNode = mLayerNodes[layer];
    // Missing nodes are added from the low end, so that a child's index equals its sub-layer: a
    // first visual in sub-layer 3 creates nodes 0 to 3.
    while (layerNode->GetChildCount() < static_cast<uint32_t>(subLayer) + 1) {
        layerNode->AddChild(new NPNode());
    }
    if (NP2DSTransRef* node = component->GetNode()) {
        static_cast<NPNode*>(layerNode->GetChild(static_cast<uint32_t>(subLayer)))->AddChild(node);
    }
    return true;
}

void NuboVisualManager::ReserveRoom(std::size_t count) {
    Zudad::ComponentManager<NuboVisualComponent>::ReserveRoom(count);
    for (auto& layer : mLists) {
        for (std::vector<NuboVisualComponent*>& list : layer) {
            // Which slot the new visuals will use is not known here, so each list gets the full
            // count. reserve takes a total, not an increase: 10 entries and a count of 5 ask for
            // 15.
            list.reserve(list.size() + count);
        }
    }
    // The sub-layer nodes the visuals' nodes join, likewise.
    for (NPNode* layerNode : mLayerNodes) {
        if (layerNode == nullptr) {
            continue;
        }
        for (NPRenderObject* subLayer : layerNode->GetChildren()) {
            if (auto* node = dynamic_cast<NPNode*>(subLayer)) {
                node->GetChildren().reserve(node->GetChildren().size() + count);
            }
        }
    }
}

void NuboVisualManager::RemoveComponent(NuboVisualComponent* component) {
    if (component == nullptr || !component->IsRegistered()) {
        return;
    }
    // Looks up the id stored at registration, so the entity is not needed any more at this point.
    auto found = mComponents.find(component->GetRegisteredID());
    // The id may meanwhile lead to another component, whose entry has to stay.
    if (found != mComponents.end() && found->second == component) {
        mNodes.Erase(mComponents, found);
    }
    component->SetRegistration(false, 0);
    // Searches the lists of all slots, so the removal does not rely on the component still
    // reporting the layer it was registered with.
    for (auto& layer : mLists) {
        for (auto& list : layer) {
            auto at = std::find(list.begin(), list.end(), component);
            if (at != list.end()) {
                list.erase(at);
            }
        }
    }
    NP2DSTransRef* node = component->GetNode();
    if (node == nullptr || node->GetParent() == nullptr) {
        return;
    }
    // Only out of a sub-layer node of this tree: a node a derived class hung elsewhere stays.
    for (NPNode* layerNode : mLayerNodes) {
        for (NPRenderObject* subLayer : layerNode->GetChildren()) {
            if (subLayer == node->GetParent()) {
                static_cast<NPNode*>(subLayer)->RemoveChild(node);
                return;
            }
        }
    }
}

void NuboVisualManager::Update(float dt) {
    Zudad::ComponentManager<NuboVisualComponent>::Update(dt);
    NPNode* cameraLayer = mLayerNodes[NuboVisualComponent::kCameraLayer];
    // The node keeps its cached matrix when the offset has not changed.
    cameraLayer->GetLocalTransform().SetTranslation(NPVector3(-mCameraOffset.x, -mCameraOffset.y, 0.0f));
    mRoot->Update(dt);
}

void NuboVisualManager::Display() {
    mRoot->Render();
}

void NuboVisualManager::OnEvent(Zudad::Event* event) {
    if (event == nullptr) {
        return;
    }
    ++mEventCount;
    for (int32_t layer = NuboVisualComponent::kLayerCount - 1; layer >= 0; --layer) {
        for (int32_t subLayer = NuboVisualComponent::kSubLayerCount - 1; subLayer >= 0; --subLayer) {
            const std::vector<NuboVisualComponent*>& list = mLists[layer][subLayer];
            // By index from the end: a receiver may unregister itself or others.
            for (size_t i = list.size(); i > 0; --i) {
                // Tested before each receiver, so an event that arrives with the flag already
                // cleared reaches no component.
                if (!event->mContinue) {
                    return;
                }
                // The last receiver may have shortened the list: if the top one of five removes
                // two entries, i = 4 is past the three left and is skipped, and the walk goes on
                // at i = 3.
                if (i > list.size()) {
                    continue;
                }
                NuboVisualComponent* component = list[i - 1];
                Zudad::Entity* entity = component->GetEntity();
                // Only an entity being destroyed is passed over; a component without an entity
                // still gets the event.
                if (entity != nullptr && entity->GetState() == Zudad::kEntityDestroying) {
                    continue;
                }
                component->OnEvent(event);
            }
        }
    }
}

NPNode* NuboVisualManager::GetLayerNode(int32_t layer) const {
    return layer >= 0 && layer < NuboVisualComponent::kLayerCount ? mLayerNodes[layer] : nullptr;
}

const std::vector<NuboVisualComponent*>& NuboVisualManager::GetList(int32_t layer, int32_t subLayer) const {
    // The result is a reference, so the out-of-bounds case needs an empty list that outlives the
    // call.
    static const std::vector<NuboVisualComponent*> kEmpty;
    return InBounds(layer, subLayer) ? mLists[layer][subLayer] : kEmpty;
}

} // namespace HalvornGame
