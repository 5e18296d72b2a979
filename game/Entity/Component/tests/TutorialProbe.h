#pragma once

// What the tutorial's components post, as the run's receivers hear it: one entity whose AI, GUI
// and plain components record every event the AI manager, the GUI manager and the entity manager
// deliver, with the payloads the tutorial's events carry read as their types.

#include <cstdint>
#include <string>
#include <vector>

#include "AIComponent.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"

namespace tutorialtest {

struct Posted {
    int32_t category = 0;
    int32_t id = 0;
    bool hasPayload = false;
    int64_t value = 0; // the bool or the u32 the event carries
    std::string Name() const { return std::to_string(category) + "/" + std::to_string(id); }
};

inline std::vector<Posted>& Log() {
    static std::vector<Posted> log;
    return log;
}

inline void Record(const Zudad::Event* event) {
    Posted posted{event->mCategory, event->mId, event->mData != nullptr, 0};
    if (event->mData != nullptr) {
        const bool lesson = event->mCategory == 10 && event->mId == 347;
        const bool boolean = (event->mCategory == 10 && (event->mId == 105 || event->mId == 106)) ||
                             (event->mCategory == 5 && event->mId == 101) ||
                             (event->mCategory == 9 && (event->mId == 78 || event->mId == 79));
        if (lesson) {
            posted.value = *static_cast<const uint32_t*>(event->mData);
        } else if (boolean) {
            posted.value = *static_cast<const bool*>(event->mData) ? 1 : 0;
        }
    }
    Log().push_back(posted);
}

// Each probe keeps the category its manager is there for: the entity manager hands every event to
// every component of the entity.
class AIProbe : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 5) {
            Record(event);
        }
    }
    Zudad::Component* Clone() const override { return new AIProbe(); }
};

class GUIProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9) {
            Record(event);
        }
    }
    Zudad::Component* Clone() const override { return new GUIProbe(); }
};

// Hears the entity manager's broadcasts (a free family: no manager registers it).
class EntityProbe : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10) {
            Record(event);
        }
    }
    Zudad::Component* Clone() const override { return new EntityProbe(); }
    int32_t GetFamily() const override { return 7; }
};

// Adds the listening entity to the entity manager (which owns it) and empties the log.
inline void Listen() {
    auto* entity = new Zudad::Entity(9000, "probe", nullptr);
    entity->AddComponent(new AIProbe());
    entity->AddComponent(new GUIProbe());
    entity->AddComponent(new EntityProbe());
    Zudad::EntityManager::self->AddEntity(entity);
    Log().clear();
}

// The events of the log, "category/id", in order, optionally of one category only.
inline std::vector<std::string> Names(int32_t category = 0) {
    std::vector<std::string> names;
    for (const Posted& posted : Log()) {
        if (category == 0 || posted.category == category) {
            names.push_back(posted.Name());
        }
    }
    return names;
}

inline std::vector<Posted> Of(int32_t category, int32_t id) {
    std::vector<Posted> out;
    for (const Posted& posted : Log()) {
        if (posted.category == category && posted.id == id) {
            out.push_back(posted);
        }
    }
    return out;
}

} // namespace tutorialtest
