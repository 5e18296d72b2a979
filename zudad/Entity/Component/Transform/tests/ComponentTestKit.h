#pragma once

// Shared by the transform and interaction tests: a component that writes the entity events it
// receives into a trace, and a fixture with the framework managers those tests need.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "IAComponent.h"
#include "IAManager.h"
#include "TransformChangeData.h"
#include "TransformComponent.h"
#include "TransformManager.h"

namespace testkit {

// Records "<entity name> 10/<id>" for each entity event; keeps the last payloads it understands,
// and can clear the continue flag on one event id.
class Recorder : public Zudad::Component {
public:
    static constexpr int32_t kFamily = 7;

    explicit Recorder(std::vector<std::string>* trace = nullptr) : mTrace(trace) {}

    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10) {
            return;
        }
        if (mTrace != nullptr) {
            mTrace->push_back(GetEntity()->GetName() + " 10/" + std::to_string(event->mId));
        }
        ++received;
        if (event->mId == Zudad::TransformComponent::kEventTransformChanged) {
            lastChange = *static_cast<Zudad::TransformChangeData*>(event->mData);
        } else if (event->mId == Zudad::TransformComponent::kEventDepthRaised) {
            lastDepth = *static_cast<float*>(event->mData);
        } else if (event->mId >= Zudad::IAComponent::kEventEntityTouchDown &&
                   event->mId <= Zudad::IAComponent::kEventEntityClick) {
            lastTouch = *static_cast<Zudad::IAEventData*>(event->mData);
        }
        if (event->mId == stopOn) {
            event->mContinue = false;
        }
    }
    Zudad::Component* Clone() const override { return new Recorder(mTrace); }
    int32_t GetFamily() const override { return kFamily; }

    int received = 0;
    int32_t stopOn = -1;
    Zudad::TransformChangeData lastChange;
    float lastDepth = -1.0f;
    Zudad::IAEventData lastTouch;

private:
    std::vector<std::string>* mTrace;
};

// What MakeEntity built; the entity manager owns all of it.
struct Built {
    Zudad::Entity* entity = nullptr;
    Zudad::TransformComponent* transform = nullptr;
    Zudad::IAComponent* ia = nullptr;
    Recorder* recorder = nullptr;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zudad::Singleton<Zudad::TransformManager>::Create();
        Zudad::Singleton<Zudad::IAManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
    }
    void TearDown() override {
        mLoose.clear();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        EXPECT_TRUE(Zudad::TransformManager::self->GetComponents().empty());
        EXPECT_TRUE(Zudad::IAManager::self->GetDeliveryOrder().empty());
        Zudad::Singleton<Zudad::IAManager>::DestroyInstance();
        Zudad::Singleton<Zudad::TransformManager>::DestroyInstance();
    }

    struct Parts {
        bool transform = true;
        bool ia = false;
        // Added before the entity goes live; null keeps the default transform.
        const Zudad::Transform* local = nullptr;
        uint32_t parentId = 0;
        bool live = true;
    };

    // An entity with the requested components (transform, interaction, then the recorder),
    // added to the entity manager when live is set.
    Built MakeEntity(const std::string& name, const Parts& parts) {
        Built b;
        b.entity = new Zudad::Entity(Zudad::EntityManager::self->GenerateEntityID(), name, nullptr);
        if (parts.transform) {
            b.transform = new Zudad::TransformComponent();
            if (parts.local != nullptr) {
                // Written like settings: before the entity goes live, no event.
                SetLocal(b.transform, *parts.local);
            }
            b.transform->SetParentId(parts.parentId);
            b.entity->AddComponent(b.transform);
        }
        if (parts.ia) {
            b.ia = new Zudad::IAComponent();
            b.entity->AddComponent(b.ia);
        }
        b.recorder = new Recorder(&trace);
        b.entity->AddComponent(b.recorder);
        if (parts.live) {
            EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(b.entity));
        } else {
            mLoose.emplace_back(b.entity);
        }
        return b;
    }

    Built MakeEntity(const std::string& name) { return MakeEntity(name, Parts()); }

    // Sets a detached component's local transform through its XML settings.
    static void SetLocal(Zudad::TransformComponent* transform, const Zudad::Transform& t) {
        char xml[256];
        std::snprintf(xml, sizeof(xml),
                      "<Component><Position>%.9g,%.9g</Position><Rotation>%.9g</Rotation>"
                      "<Scale>%.9g,%.9g</Scale></Component>",
                      t.position.x, t.position.y, t.rotation, t.scale.x, t.scale.y);
        TiXmlDocument doc;
        ASSERT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
        transform->OnCreate(static_cast<TiXmlNode*>(doc.FirstChildElement()));
    }

    std::vector<std::string> trace;
    // Entities the test keeps outside the manager.
    std::vector<std::unique_ptr<Zudad::Entity>> mLoose;
};

inline Zudad::Transform MakeTransform(float x, float y, float rotation = 0.0f, float sx = 1.0f,
                                      float sy = 1.0f) {
    Zudad::Transform t;
    t.position = Zudad::Vec2D<float>(x, y);
    t.rotation = rotation;
    t.scale = Zudad::Vec2D<float>(sx, sy);
    return t;
}

} // namespace testkit
