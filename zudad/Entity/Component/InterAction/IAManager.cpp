/*
 * Follows each touch from down to up and sends it to the registered components in their delivery
 * order. A down leaves a pending record and, unless paused, a click record; moves and ups need the
 * pending one, and an up also becomes a click when the click record is still there and near
 * enough. Update ages the click records, then sorts the order if asked, then updates the
 * components. Receivers may feed touches or add entities while they are called, so the code sends
 * copies and loops by index.
 */
#include "IAManager.h"

#include <algorithm>

#include "Entity.h"
#include "Event.h"
#include "r3aLog.h"

namespace Zudad {

namespace {

// Initial capacity, not a limit: a 17th record makes the list grow.
constexpr size_t kTouchRecordRoom = 16;

} // namespace

IAManager::IAManager() : ComponentManager<IAComponent>(kFamilyIA) {
    mPending.reserve(kTouchRecordRoom);
    mClicks.reserve(kTouchRecordRoom);
}

IAManager::~IAManager() = default;

void IAManager::AddComponent(IAComponent* component) {
    if (component == nullptr || component->GetEntity() == nullptr) {
        return;
    }
    const uint32_t entityId = component->GetEntity()->GetId();
    // The base would replace the registered component; here the earlier one keeps its place.
    for (const IAComponent* registered : mOrder) {
        if (registered->GetEntity() != nullptr && registered->GetEntity()->GetId() == entityId) {
            return;
        }
    }
    mOrder.push_back(component);
    mResort = true;
}

void IAManager::RemoveComponent(IAComponent* component) {
    // Searches by pointer and does not ask for the entity, so the destructor can call it for a
    // detached component.
    auto it = std::find(mOrder.begin(), mOrder.end(), component);
    if (it != mOrder.end()) {
        mOrder.erase(it);
    }
}

bool IAManager::IASortPredicate(const IAComponent* a, const IAComponent* b) {
    // Strictly greater, as the sort requires: equal depths compare false both ways, and the stable
    // sort keeps their order.
    return a->GetDepth() > b->GetDepth();
}

void IAManager::Update(float dt) {
    ++mUpdateCount;
    for (auto it = mClicks.begin(); it != mClicks.end();) {
        it->age += dt;
        if (it->age > kClickTime) {
            it = mClicks.erase(it);
        } else {
            ++it;
        }
    }
    if (mResort) {
        std::stable_sort(mOrder.begin(), mOrder.end(), IASortPredicate);
        // Cleared before the components run, so a depth change during their updates brings a sort
        // at the next Update.
        mResort = false;
    }
    // By index: a component may add entities (and so components) while it is updated.
    for (size_t i = 0; i < mOrder.size(); ++i) {
        IAComponent* component = mOrder[i];
        Entity* entity = component->GetEntity();
        if (entity != nullptr && entity->GetState() == kEntityLive) {
            component->OnUpdate(dt);
        }
    }
}

InputData* IAManager::FindPending(int32_t id) {
    // Downs are appended, so of two records with one id the older is found first.
    for (InputData& record : mPending) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

const IAManager::ClickRecord* IAManager::FindClick(int32_t id) const {
    for (const ClickRecord& click : mClicks) {
        if (click.id == id) {
            return &click;
        }
    }
    return nullptr;
}

void IAManager::ForgetClick(int32_t id) {
    if (const ClickRecord* click = FindClick(id)) {
        mClicks.erase(mClicks.begin() + (click - mClicks.data()));
    }
}

void IAManager::Send(int32_t eventId, InputData* data) {
    // A new event per send: a receiver that stops the up does not stop the click that follows.
    Event event(IAComponent::kCategoryInput, eventId, data);
    OnEvent(&event);
}

void IAManager::OnMouseDown(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                            bool paused) {
    ++mInputCounts.down;
    r3aDebug("IAManager: down id %d at %d,%d%s", id, current.x, current.y, paused ? " (paused)" : "");
    InputData record;
    record.previous = previous;
    record.current = current;
    record.id = id;
    // Kept even while paused, so that an up after the pause still finds its touch and is sent.
    mPending.push_back(record);
    if (paused) {
        // A click record left by an earlier down of this id must not turn this touch's up into
        // a click: nothing of a touch that went down while paused is delivered as a click.
        ForgetClick(id);
        return;
    }
    ForgetClick(id);
    mClicks.push_back(ClickRecord{id, 0.0f, current});
    // A copy: a receiver may feed further touches, which can move the pending records.
    Send(IAComponent::kEventTouchDown, &record);
}

void IAManager::OnMouseMove(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                            bool paused) {
    ++mInputCounts.move;
    r3aDebug("IAManager: move id %d at %d,%d%s", id, current.x, current.y, paused ? " (paused)" : "");
    InputData* pending = FindPending(id);
    if (pending == nullptr) {
        return;
    }
    pending->previous = previous;
    pending->current = current;
    if (paused) {
        return;
    }
    InputData record = *pending;
    Send(IAComponent::kEventTouchMove, &record);
}

void IAManager::OnMouseUp(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                          bool paused) {
    ++mInputCounts.up;
    r3aDebug("IAManager: up id %d at %d,%d%s", id, current.x, current.y, paused ? " (paused)" : "");
    InputData* pending = FindPending(id);
    if (pending == nullptr) {
        return;
    }
    pending->previous = previous;
    pending->current = current;
    InputData record = *pending;
    // Erased before the up is sent, so a receiver that feeds touches no longer finds this one. The
    // pointer is invalid from here on.
    mPending.erase(mPending.begin() + (pending - mPending.data()));
    if (paused) {
        return;
    }
    Send(IAComponent::kEventTouchUp, &record);

    // Looked up only after the up is sent, because a receiver may have changed the click list.
    if (const ClickRecord* down = FindClick(id)) {
        // Squares are compared in 64 bits, since 50000 pixels already square to 2500000000, beyond
        // 32 bits. An offset of 21,21 gives 882, below 900, and clicks; 22,21 gives 925 and does
        // not.
        const int64_t dx = static_cast<int64_t>(down->downPoint.x) - current.x;
        const int64_t dy = static_cast<int64_t>(down->downPoint.y) - current.y;
        if (dx * dx + dy * dy < static_cast<int64_t>(kClickDistance) * kClickDistance) {
            r3aDebug("IAManager: click id %d at %d,%d", id, current.x, current.y);
            Send(IAComponent::kEventClick, &record);
        }
    }
    ForgetClick(id);
}

void IAManager::OnEvent(Event* event) {
    if (event == nullptr) {
        return;
    }
    ++mEventCount;
    // By index: a receiver may add entities, whose components join the order during the pass.
    for (size_t i = 0; i < mOrder.size(); ++i) {
        if (!event->mContinue) {
            return;
        }
        DispatchEventToComponent(mOrder[i], event);
    }
}

} // namespace Zudad
