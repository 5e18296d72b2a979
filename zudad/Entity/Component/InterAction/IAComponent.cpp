/*
 * Turns the manager's touch events into events of the owning entity and keeps the rectangles and
 * the depth that belong to them. The local rectangle comes from the settings, the transform's 10/1
 * event derives the world rectangle from it, and 10/2 stores the depth that the manager sorts by.
 * The component is in the delivery order from OnFinalize until OnRelease or its deletion.
 */
#include "IAComponent.h"

#include <cmath>
#include <limits>

#include "ComponentSettings.h"
#include "Entity.h"
#include "Event.h"
#include "HostNumbers.h"
#include "IAManager.h"
#include "InputData.h"
#include "TransformChangeData.h"
#include "TransformComponent.h"

namespace Zudad {

const RTTI IAComponent::TYPE("IAComponent", &Component::TYPE);

namespace {

// A rectangle edge moved by a world coordinate, truncated toward zero; clamped, because a
// position far off screen must not make the conversion undefined.
int32_t MovedEdge(int32_t edge, float offset) {
    // Example: edge -5 moved by 10.7 gives 5.7 and so 5; moved by -3.2 it gives -8.2 and so -8,
    // not -9.
    return host::SaturatedInteger<int32_t>(static_cast<double>(edge) + static_cast<double>(offset), edge);
}

bool ReadRect(const char* text, IARect& rect) {
    // Parsed into a local array first, so a failed parse leaves rect as the caller had it.
    int32_t values[4];
    if (!ComponentSettings::ParseInts(text, values, 4)) {
        return false;
    }
    rect.left = values[0];
    rect.top = values[1];
    rect.right = values[2];
    rect.bottom = values[3];
    return true;
}

} // namespace

IAComponent::IAComponent() = default;

IAComponent::~IAComponent() {
    if (IAManager::self != nullptr) {
        IAManager::self->RemoveComponent(this);
    }
}

const RTTI* IAComponent::GetRTTI() const {
    return &TYPE;
}

Component* IAComponent::Clone() const {
    return new IAComponent();
}

int32_t IAComponent::GetFamily() const {
    return kFamilyIA;
}

void IAComponent::OnCreate(Json::Value* description) {
    // Starts as zeros and is stored even when ReadRect fails, which clears an earlier rectangle.
    IARect rect;
    ReadRect(ComponentSettings::JsonText(description, "LocalRect"), rect);
    mLocalRect = rect;
}

void IAComponent::OnCreate(TiXmlNode* description) {
    ReadRect(ComponentSettings::XmlText(description, "LocalRect"), mLocalRect);
}

void IAComponent::OnFinalize() {
    if (IAManager::self != nullptr) {
        IAManager::self->AddComponent(this);
    }
}

void IAComponent::OnRelease() {
    if (IAManager::self != nullptr) {
        IAManager::self->RemoveComponent(this);
    }
}

void IAComponent::OnEvent(Event* event) {
    if (event == nullptr || event->mData == nullptr) {
        return;
    }
    if (event->mCategory == kCategoryInput && event->mId >= kEventTouchDown && event->mId <= kEventClick) {
        if (mEntity == nullptr) {
            return;
        }
        const InputData* input = static_cast<const InputData*>(event->mData);
        // Lives only for this call: a receiver that needs the payload later must copy it.
        IAEventData data;
        data.localRect = mLocalRect;
        data.worldRect = mWorldRect;
        data.previous = input->previous;
        data.current = input->current;
        data.id = input->id;
        Event relay(kCategoryEntity, event->mId + 4, &data);
        mEntity->OnEvent(&relay);
        // Hands a stop by the entity's components back to the manager, whose loop then skips the
        // components behind this one.
        event->mContinue = relay.mContinue;
        return;
    }
    if (event->mCategory != kCategoryEntity) {
        return;
    }
    if (event->mId == TransformComponent::kEventTransformChanged) {
        const Vec2D<float>& at = static_cast<const TransformChangeData*>(event->mData)->newWorld.position;
        mWorldRect.left = MovedEdge(mLocalRect.left, at.x);
        mWorldRect.right = MovedEdge(mLocalRect.right, at.x);
        mWorldRect.top = MovedEdge(mLocalRect.top, at.y);
        mWorldRect.bottom = MovedEdge(mLocalRect.bottom, at.y);
    } else if (event->mId == TransformComponent::kEventDepthRaised) {
        mDepth = *static_cast<const float*>(event->mData);
        if (IAManager::self != nullptr) {
            IAManager::self->RequestResort();
        }
    }
}

} // namespace Zudad
