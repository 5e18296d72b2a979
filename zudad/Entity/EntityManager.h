#pragma once

#include <cstdint>

#include "EventListener.h"
#include "Singleton.h"
#include "Updater.h"

namespace Zudad {

// Owner of the entity templates, the component prototypes and every live entity; removes
// entities only at the end of the frame (Update).
class EntityManager : public Updater, public EventListener, public Singleton<EntityManager> {
public:
    EntityManager();
    ~EntityManager() override;

    // Chooses the templates file format and the component settings format: JSON when set, XML
    // otherwise. Set before Initialize reads the templates.
    void SetJsonMode(bool json) { mJson = json; }
    bool IsJsonMode() const { return mJson; }

    // Reads the templates file baseName + ".json" (or ".xml"); a missing file leaves no templates.
    void Initialize(const char* baseName);
    // Marks every entity except those of "Constant" templates for destruction at the next Update.
    void Reset();
    void RemoveAllComponentPrototypes();

    // End-of-frame clean-up of removed entities.
    void Update(float dt) override;
    // Category 10 goes to every entity in ascending id; other categories are ignored.
    void OnEvent(Event* event) override;

    // Update passes and events received since creation; the frame-order checks read them.
    uint32_t GetUpdateCount() const { return mUpdateCount; }
    uint32_t GetEventCount() const { return mEventCount; }

private:
    bool mJson = false;
    int32_t mPendingRemovals = 0;
    uint32_t mUpdateCount = 0;
    uint32_t mEventCount = 0;
};

} // namespace Zudad
