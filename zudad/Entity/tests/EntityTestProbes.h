#pragma once

// Recording components for the entity and component tests: every hook writes "<entity id>:<tag>
// <hook>" into one shared log, so a test reads the order of calls across entities.

#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "Component.h"
#include "Entity.h"
#include "Event.h"

namespace entitytest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// The log lines that contain fragment, in order.
inline std::vector<std::string> LogWith(const std::string& fragment) {
    std::vector<std::string> out;
    for (const std::string& line : Log()) {
        if (line.find(fragment) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

inline std::string EntityLabel(const Zudad::Entity* entity) {
    return entity != nullptr ? std::to_string(entity->GetId()) : "-";
}

// Adds the recording hooks to a component base B (Zudad::Component or one of the built-in ones).
template <class B> class Recording : public B {
public:
    // Runs inside OnEvent / OnUpdate after the line is logged.
    std::function<void(Recording*, Zudad::Event*)> onEvent;
    std::function<void(Recording*, float)> onUpdate;
    // The setting "Value" read by OnCreate (JSON string member or XML child text).
    std::string value;
    bool attachedAtCreate = false;

    void Note(const std::string& what) const {
        Log().push_back(EntityLabel(this->GetEntity()) + ":" + Tag() + " " + what);
    }
    std::string Tag() const { return this->GetRTTI()->GetName(); }

    void OnEvent(Zudad::Event* event) override {
        Note("event " + std::to_string(event->mCategory) + "/" + std::to_string(event->mId));
        B::OnEvent(event);
        if (onEvent) {
            onEvent(this, event);
        }
    }
    void OnCreate(Json::Value* description) override;
    void OnCreate(TiXmlNode* description) override;
    void OnFinalize() override {
        Note("finalize");
        B::OnFinalize();
    }
    void OnRemove(bool destroy) override {
        Note(destroy ? "remove destroy" : "remove keep");
        B::OnRemove(destroy);
    }
    void OnRelease() override {
        Note("release");
        B::OnRelease();
    }
    void OnDetached() override {
        Note("detached");
        B::OnDetached();
    }
    void OnDestroy() override {
        Note("destroy");
        B::OnDestroy();
    }
    void OnUpdate(float dt) override {
        Note("update");
        B::OnUpdate(dt);
        if (onUpdate) {
            onUpdate(this, dt);
        }
    }
};

template <class B> void Recording<B>::OnCreate(Json::Value* description) {
    attachedAtCreate = this->GetEntity() != nullptr;
    if (description != nullptr && description->isObject() && (*description)["Value"].isString()) {
        value = (*description)["Value"].asString();
    }
    Note("create json " + value);
    B::OnCreate(description);
}

template <class B> void Recording<B>::OnCreate(TiXmlNode* description) {
    attachedAtCreate = this->GetEntity() != nullptr;
    const TiXmlElement* child = description != nullptr ? description->FirstChildElement("Value") : nullptr;
    if (child != nullptr && child->GetText() != nullptr) {
        value = child->GetText();
    }
    Note("create xml " + value);
    B::OnCreate(description);
}

// A free-standing component of family F with its own type record named N.
template <int32_t F, const char* N> class Probe : public Recording<Zudad::Component> {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new Probe(); }
    int32_t GetFamily() const override { return F; }
};
template <int32_t F, const char* N> const Zudad::RTTI Probe<F, N>::TYPE(N, &Zudad::Component::TYPE);

inline constexpr char kProbeA[] = "ProbeA";
inline constexpr char kProbeB[] = "ProbeB";
inline constexpr char kProbeC[] = "ProbeC";
using ProbeA = Probe<8, kProbeA>;
using ProbeB = Probe<9, kProbeB>;
// Same family as ProbeA, another class.
using ProbeC = Probe<8, kProbeC>;

// An entity (not in any manager) with the given components added in order.
template <class... Cs> Zudad::Entity* MakeEntity(uint32_t id, const std::string& name = "E") {
    auto* entity = new Zudad::Entity(id, name, nullptr);
    (entity->AddComponent(new Cs()), ...);
    return entity;
}

// The first component of the entity's insertion order, as a recording component.
template <class C> C* First(Zudad::Entity* entity) {
    return static_cast<C*>(entity->GetComponent(entity->GetFamilyOrder().front()));
}

} // namespace entitytest
