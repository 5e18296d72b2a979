#pragma once

#include <cstdint>
#include <vector>

#include "ComponentManager.h"
#include "IAComponent.h"
#include "InputData.h"
#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {

// Manager of the interaction components (family 5): tracks every touch from down to up, detects
// clicks and sends the input events (category 2) to the components front to back (descending
// depth). A click is an up less than 30 pixels from its down within 0.2 s of update time; time
// while paused or between updates does not count. While the game is paused touches are tracked
// but nothing is sent. The id map of the base is not used: the delivery order replaces it.
class IAManager : public ComponentManager<IAComponent>, public Singleton<IAManager> {
public:
    // Touches handed in since creation, by kind; the input-routing checks read them.
    struct InputCounts {
        uint32_t down = 0;
        uint32_t move = 0;
        uint32_t up = 0;
    };

    // An up counts as a click when it lies less than this many pixels from its down...
    static constexpr int32_t kClickDistance = 30;
    // ...and comes at most this many seconds of update time after it.
    static constexpr float kClickTime = 0.2f;

    IAManager();
    ~IAManager() override;

    // Appends to the delivery order; refused when a component of the same entity is already in it.
    void AddComponent(IAComponent* component);
    void RemoveComponent(IAComponent* component);

    // Ages the click records, re-sorts the delivery order when asked to (stable: equal depths
    // keep their registration order) and updates the components of live entities.
    void Update(float dt);

    // One touch (id, current point, previous point), in render pixels. While paused the touch is
    // tracked but no event is sent, and a down while paused never becomes a click.
    void OnMouseDown(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);
    void OnMouseMove(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);
    void OnMouseUp(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);

    // To every component in the delivery order while the continue flag stays set: category 10 to
    // the component's entity, others to the component unless its entity is being destroyed.
    void OnEvent(Event* event) override;

    // The delivery order's sort: deeper (greater depth) first.
    static bool IASortPredicate(const IAComponent* a, const IAComponent* b);

    // The delivery order is re-sorted at the next Update.
    void RequestResort() { mResort = true; }

    const std::vector<IAComponent*>& GetDeliveryOrder() const { return mOrder; }
    const std::vector<InputData>& GetPendingTouches() const { return mPending; }
    bool HasClickRecord(int32_t id) const { return FindClick(id) != nullptr; }
    const InputCounts& GetInputCounts() const { return mInputCounts; }

private:
    // The first pending record of the touch id, or null.
    InputData* FindPending(int32_t id);
    void Send(int32_t eventId, InputData* data);
    void ForgetClick(int32_t id);

    // A touch that may still become a click: its id, its update time since the down, and where it
    // went down.
    struct ClickRecord {
        int32_t id = 0;
        float age = 0.0f;
        Vec2D<int32_t> downPoint;
    };
    const ClickRecord* FindClick(int32_t id) const;

    bool mResort = true;
    std::vector<InputData> mPending;
    std::vector<IAComponent*> mOrder;
    // A hand has few fingers: flat lists whose room is taken once keep every tap off the heap.
    std::vector<ClickRecord> mClicks;
    InputCounts mInputCounts;
};

} // namespace Zudad
