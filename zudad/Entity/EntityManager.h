#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Component.h"
#include "Entity.h"
#include "EntityTemplate.h"
#include "EventListener.h"
#include "MapNodeReuse.h"
#include "Singleton.h"
#include "Updater.h"

namespace Zudad {

// Owner of the entity templates, the component prototypes and every entity it holds. Hands out
// ids, delivers category-10 events to every entity in ascending id, and releases or deletes
// removed entities only at the end of the frame (Update), so that no entity goes away in the
// middle of a broadcast or an update phase.
class EntityManager : public Updater, public EventListener, public Singleton<EntityManager> {
public:
    // Template files larger than this are refused: the file is outside input.
    static constexpr int64_t kMaxTemplatesBytes = 16 * 1024 * 1024;

    EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;
    // Destroys every entity still held, with the components' hooks (also those removed with
    // "keep": without a clean-up they were never handed back); then forgets prototypes and
    // templates.
    ~EntityManager() override;

    // Chooses the templates file format: JSON when set, XML otherwise. Set before Initialize.
    void SetJsonMode(bool json) { mJson = json; }
    bool IsJsonMode() const { return mJson; }

    // Reads baseName + ".json" from the bundle only, or baseName + ".xml" through the update
    // folder, and registers each template. A missing or broken file logs a line and leaves no
    // templates. Resets the pending-removal count.
    void Initialize(const char* baseName);
    // Has the process's shared start helper (NPStartHelper) read and parse baseName + ".json" while
    // the start goes on, for the next Initialize of baseName in JSON mode (which waits for it); a
    // file listed already is not listed twice. False for a null baseName.
    static bool ParseJsonAhead(const char* baseName);

    // Registers the templates of a templates text in the current format (JSON or XML); source
    // names it in log lines. False, with a log line, when the text is not a templates file;
    // templates that are not well-formed are skipped with a log line each.
    bool ReadTemplates(const char* data, size_t size, const char* source);

    // Takes ownership; a template with a registered name replaces (deletes) the old one.
    void AddEntityTemplate(EntityTemplate* templ);
    EntityTemplate* GetEntityTemplate(const std::string& name) const;
    size_t GetEntityTemplateCount() const { return mTemplates.size(); }
    const std::map<std::string, std::unique_ptr<EntityTemplate>>& GetEntityTemplates() const {
        return mTemplates;
    }
    void RemoveAllEntityTemplate();

    // Takes ownership, keyed by the prototype's type record name; replaces (deletes) an older one.
    void AddComponentPrototype(Component* prototype);
    void RemoveAllComponentPrototypes();
    // A clone of the prototype registered under className, or null.
    Component* CreateComponent(const std::string& className) const;
    bool HasComponentPrototype(const std::string& className) const {
        return mPrototypes.count(className) != 0;
    }

    // The first id after the last generated one that no held entity has (0 is never handed out).
    uint32_t GenerateEntityID();
    // The held entity with that id (also one awaiting the clean-up), or null; waiting entities
    // are not found.
    Entity* GetEntity(uint32_t id) const;

    // An entity from a template, added when add is set. Null when the template is unknown, or
    // when add is set and the manager refuses the entity (which is then deleted).
    Entity* CreateEntity(uint32_t id, const std::string& templateName, const std::string& entityName,
                         bool add = true);
    // The same under a freshly generated id (consumed even when the template is unknown).
    Entity* CreateEntity(const std::string& templateName, const std::string& entityName, bool add = true);

    // Takes the entity in: true when the manager now owns it (live, revived or waiting for its id
    // to become free); false when refused, and the caller still owns it.
    bool AddEntity(Entity* entity);
    // Makes room for `count` more entities than are added now, so that adding them does not
    // allocate.
    void ReserveRoom(std::size_t count) { mEntityNodes.Reserve(mEntities, count); }
    // Marks the entity for the end-of-frame clean-up. With destroy set it will be deleted and null
    // is returned; otherwise it is returned and, after the clean-up, the caller owns it. Nothing is
    // deleted here, so a component may remove its own entity while it handles an event; an entity
    // the manager does not hold stays the caller's either way.
    Entity* RemoveEntity(Entity* entity, bool destroy);
    Entity* RemoveEntity(uint32_t id, bool destroy);
    // Destroys an entity the caller holds: when it is the one held under its id, it is marked for
    // destruction without telling its components; otherwise it is destroyed at once.
    void DestroyExternEntity(Entity* entity);
    // Releases (state 2) and deletes (state 3) the removed entities, in ascending id.
    void RemoveDeadEntities();
    // Marks every held entity for destruction (all but those of "Constant" templates unless all is
    // set) and destroys the waiting ones at once.
    void RemoveAllEntity(bool all);
    // RemoveAllEntity(false).
    void Reset();

    // End-of-frame clean-up, then admits the waiting entities whose id became free.
    void Update(float dt) override;
    // A category-10 event goes to every held entity in ascending id while the continue flag stays
    // set; other categories are ignored.
    void OnEvent(Event* event) override;

    size_t GetEntityCount() const { return mEntities.size(); }
    size_t GetWaitingCount() const { return mWaiting.size(); }
    int32_t GetPendingRemovalCount() const { return mPendingRemovals; }

    // Update passes and category-10 broadcasts since creation; frame-order checks read them.
    uint32_t GetUpdateCount() const { return mUpdateCount; }
    uint32_t GetEventCount() const { return mEventCount; }

private:
    static bool ReadWholeFile(const std::string& path, const char* folder, std::string& text);
    bool ReadJsonTemplates(const char* data, size_t size, const char* source);
    // Registers the templates of a parsed templates file, taking each one's description out of root.
    bool AddJsonTemplates(Json::Value& root, const char* source);
    bool ReadXmlTemplates(const char* data, size_t size, const char* source);
    bool IsConstant(const Entity& entity) const;
    static void DestroyNow(Entity* entity);

    std::map<std::string, std::unique_ptr<EntityTemplate>> mTemplates;
    std::map<std::string, std::unique_ptr<Component>> mPrototypes;
    std::map<uint32_t, std::unique_ptr<Entity>> mEntities;
    MapNodeReuse<std::map<uint32_t, std::unique_ptr<Entity>>> mEntityNodes;
    std::map<uint32_t, std::unique_ptr<Entity>> mWaiting;
    int32_t mPendingRemovals = 0;
    uint32_t mLastId = 0;
    bool mJson = false;
    uint32_t mUpdateCount = 0;
    uint32_t mEventCount = 0;
};

} // namespace Zudad
