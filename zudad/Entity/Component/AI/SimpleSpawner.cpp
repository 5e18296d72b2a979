/*
 * Counts frame time while enabled and, once the interval is reached, asks EntityManager for an
 * entity built from the template and copies its own entity's local transform to it. OnCreate
 * supplies the settings, OnFinalize registers the spawner and records the AI pass it joined in,
 * and OnUpdate sits out that pass. A missing manager, entity or transform skips the step that
 * needs it.
 */
#include "SimpleSpawner.h"

#include <cstdlib>
#include <cstring>

#include "AIManager.h"
#include "Entity.h"
#include "EntityManager.h"
#include "TransformComponent.h"

namespace Zudad {

const RTTI SimpleSpawner::TYPE("SimpleSpawner", &AIComponent::TYPE);

namespace {

// Null when the child is absent or has no text, so callers keep their default in both cases.
const char* ChildText(TiXmlNode* node, const char* key) {
    TiXmlElement* child = node->FirstChildElement(key);
    return child != nullptr ? child->GetText() : nullptr;
}

} // namespace

const RTTI* SimpleSpawner::GetRTTI() const {
    return &TYPE;
}

Component* SimpleSpawner::Clone() const {
    return new SimpleSpawner();
}

void SimpleSpawner::OnCreate(TiXmlNode* description) {
    if (description == nullptr) {
        return;
    }
    if (const char* text = ChildText(description, "EntityTemplate")) {
        mTemplateName = text;
    }
    if (const char* text = ChildText(description, "TimeInterval")) {
        // Read as "%f" reads, without scanf's undefined result for out-of-range text.
        char* end = nullptr;
        const float interval = strtof(text, &end);
        // No number was parsed when end has not moved: "abc" keeps the current interval, while
        // "2.5s" gives 2.5.
        if (end != text) {
            mTimeInterval = interval;
        }
    }
    if (const char* text = ChildText(description, "DefaultEnable")) {
        // Matched exactly, case included; other text leaves the flag unchanged rather than
        // clearing it.
        if (strcmp(text, "Yes") == 0) {
            mEnabled = true;
        }
    }
}

void SimpleSpawner::OnFinalize() {
    AIComponent::OnFinalize();
    mElapsed = 0.0f;
    const AIManager* ai = AIManager::self;
    // Zero stands for joining outside a pass, in which case OnUpdate has nothing to skip.
    mLivePass = ai != nullptr && ai->IsUpdating() ? ai->GetUpdateCount() : 0;
}

void SimpleSpawner::OnUpdate(float dt) {
    // Returns before time is added, so a disabled spawner keeps its elapsed time and resumes from
    // there when enabled.
    if (!mEnabled || mTemplateName.empty()) {
        return;
    }
    const AIManager* ai = AIManager::self;
    // The pass number has to match as well: once the count moves on, the spawner runs normally
    // although mLivePass keeps its value.
    if (mLivePass != 0 && ai != nullptr && ai->IsUpdating() && ai->GetUpdateCount() == mLivePass) {
        return;
    }
    mElapsed += dt;
    // With an interval of 0.5 and frames of 0.2, the sums 0.2 and 0.4 wait and 0.6 spawns. An
    // interval of 0 spawns on each update with a dt of zero or more.
    if (mElapsed < mTimeInterval) {
        return;
    }
    EntityManager* manager = EntityManager::self;
    Entity* spawned =
        manager != nullptr ? manager->CreateEntity(mTemplateName, kSpawnedEntityName, true) : nullptr;
    // A failed creation is not retried at once, since the elapsed time restarts below either way.
    if (spawned != nullptr && mEntity != nullptr) {
        auto* to = spawned->GetComponent<TransformComponent>(kFamilyTransform);
        auto* from = mEntity->GetComponent<TransformComponent>(kFamilyTransform);
        if (to != nullptr && from != nullptr) {
            to->SetTransform(from->GetLocalTransform());
        }
    }
    // Restarted, not reduced by the interval: a long frame spawns once, not in a burst.
    mElapsed = 0.0f;
}

} // namespace Zudad
