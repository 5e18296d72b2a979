#pragma once

#include <string>

#include "AIComponent.h"

namespace Zudad {

// Creates an entity from a template every interval while enabled, placed where the spawner's own
// entity is when both have a transform. Settings (XML only; in JSON mode it keeps its defaults):
// "EntityTemplate" (template name), "TimeInterval" (seconds) and "DefaultEnable" ("Yes" enables).
//
// A spawner that goes live during an AI pass (spawned by another one) starts with the next pass,
// so a template that spawns spawners cannot fill one pass without end.
class SimpleSpawner : public AIComponent {
public:
    static const RTTI TYPE;
    // The name every spawned entity gets.
    static constexpr const char* kSpawnedEntityName = "DefEntity";

    using AIComponent::OnCreate;

    const RTTI* GetRTTI() const override;
    // A new spawner in its default state.
    Component* Clone() const override;
    void OnCreate(TiXmlNode* description) override;
    // Registers with AIManager and restarts the interval.
    void OnFinalize() override;
    void OnUpdate(float dt) override;

    const std::string& GetTemplateName() const { return mTemplateName; }
    float GetTimeInterval() const { return mTimeInterval; }
    float GetElapsed() const { return mElapsed; }

private:
    std::string mTemplateName;
    float mTimeInterval = 0.0f;
    float mElapsed = 0.0f;
    // The AI pass during which this spawner went live (0: none).
    uint32_t mLivePass = 0;
};

} // namespace Zudad
