#pragma once

#include <cstdint>

#include "Component.h"
#include "Vec2D.h"

namespace Zudad {

// A touch rectangle in pixels.
struct IARect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Payload of the entity touch events 10/5 to 10/8: the component's rectangles and a copy of the
// touch. The framework does no hit test; the entity's components decide with these.
struct IAEventData {
    IARect localRect;
    IARect worldRect;
    Vec2D<int32_t> previous;
    Vec2D<int32_t> current;
    int32_t id = 0;
};

// Makes an entity touchable (family 5): relays the interaction manager's input events to the
// entity's components with its rectangles attached, follows the entity's transform with its
// world rectangle and its depth in the hierarchy with its place in the delivery order.
class IAComponent : public Component {
public:
    static const RTTI TYPE;

    static constexpr int32_t kCategoryInput = 2;
    static constexpr int32_t kEventTouchDown = 1;
    static constexpr int32_t kEventTouchUp = 2;
    static constexpr int32_t kEventTouchMove = 3;
    static constexpr int32_t kEventClick = 4;
    // The entity events: input event id + 4 (10/5 down, 10/6 up, 10/7 move, 10/8 click).
    static constexpr int32_t kCategoryEntity = 10;
    static constexpr int32_t kEventEntityTouchDown = 5;
    static constexpr int32_t kEventEntityTouchUp = 6;
    static constexpr int32_t kEventEntityTouchMove = 7;
    static constexpr int32_t kEventEntityClick = 8;

    IAComponent();
    // Leaves the delivery order, so the manager never reaches a deleted component.
    ~IAComponent() override;

    // 2/1..2/4 become 10/5..10/8 to the own entity; a cleared continue flag there stops the touch.
    // 10/1 moves the world rectangle; 10/2 takes the new depth and asks the manager to re-sort.
    void OnEvent(Event* event) override;
    const RTTI* GetRTTI() const override;
    Component* Clone() const override;
    // Setting "LocalRect" ("%d,%d,%d,%d" = left, top, right, bottom): in JSON a missing or
    // unparsable key gives zeros; in XML the rectangle is read only when the element exists.
    void OnCreate(Json::Value* description) override;
    void OnCreate(TiXmlNode* description) override;
    void OnFinalize() override;
    void OnRelease() override;
    int32_t GetFamily() const override;

    const IARect& GetLocalRect() const { return mLocalRect; }
    const IARect& GetWorldRect() const { return mWorldRect; }
    void SetLocalRect(const IARect& rect) { mLocalRect = rect; }
    float GetDepth() const { return mDepth; }

private:
    IARect mLocalRect;
    IARect mWorldRect;
    float mDepth = 0.0f;
};

} // namespace Zudad
