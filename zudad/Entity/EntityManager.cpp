#include "EntityManager.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include <json/json.h>

#include "Event.h"
#include "NPPreparedAhead.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace Zudad {

namespace {

// Enough nesting for any template; a deeper file is refused rather than recursed into.
constexpr int kJsonDepthLimit = 128;

// The member key of obj, or null when obj is not an object or has no such member.
const Json::Value* JsonMember(const Json::Value* obj, const char* key) {
    if (obj == nullptr || !obj->isObject()) {
        return nullptr;
    }
    return obj->find(key, key + std::char_traits<char>::length(key));
}

// Parser messages span lines; the log takes one.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Parses a templates text; false, with the parser's message in errors, when it is not JSON.
bool ParseJson(const char* data, size_t size, Json::Value& root, std::string& errors) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["stackLimit"] = kJsonDepthLimit;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char* begin = data != nullptr ? data : "";
        return reader->parse(begin, begin + size, &root, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
        return false;
    }
}

using ParsedQueue = NPPreparedAhead<Json::Value>;

// JSON templates files the start helper parsed while the start went on, by path: one shipped file,
// bounded by kMaxTemplatesBytes, so the queue needs no budget of its own.
ParsedQueue& ParsedAhead() {
    static ParsedQueue ahead("entity templates", nullptr, SIZE_MAX);
    return ahead;
}

} // namespace

EntityManager::EntityManager() = default;

EntityManager::~EntityManager() {
    // Entities go first, while the prototypes, templates and every manager their components
    // unregister from still exist. Components may create entities while they are destroyed, so
    // give those a few rounds too; whatever still remains after that is deleted plainly.
    for (int round = 0; round < 4 && (!mEntities.empty() || !mWaiting.empty()); ++round) {
        // Removed with "keep" but not yet handed back: no clean-up will hand them over now, so
        // they are still the manager's to delete.
        for (auto& entry : mEntities) {
            if (entry.second->GetState() == kEntityRemoved) {
                entry.second->SetState(kEntityDestroying);
            }
        }
        RemoveAllEntity(true);
        RemoveDeadEntities();
    }
    mWaiting.clear();
    mEntities.clear();
    RemoveAllComponentPrototypes();
    RemoveAllEntityTemplate();
}

void EntityManager::Initialize(const char* baseName) {
    if (baseName != nullptr) {
        const std::string path = std::string(baseName) + (mJson ? ".json" : ".xml");
        const size_t before = mTemplates.size();
        std::optional<ParsedQueue::Taken> parsed;
        if (mJson) {
            parsed = ParsedAhead().Take(path);
        }
        ParsedAhead().Drop();
        bool read = false;
        if (parsed && parsed->thing) {
            read = AddJsonTemplates(*parsed->thing, path.c_str());
        } else {
            // JSON templates ship with the application: the update folder never replaces them. The
            // XML form is read through the update folder.
            std::string text;
            read = ReadWholeFile(path, mJson ? nullptr : R3A_UPDATE_FOLDER, text) &&
                   ReadTemplates(text.data(), text.size(), path.c_str());
        }
        if (read) {
            r3aLog("EntityManager: read %zu entity templates from %s", mTemplates.size() - before,
                   path.c_str());
        }
    }
    mPendingRemovals = 0;
}

bool EntityManager::ParseJsonAhead(const char* baseName) {
    if (baseName == nullptr) {
        return false;
    }
    // A file that cannot be read or parsed is left to Initialize, which says why.
    return ParsedAhead().Start({std::string(baseName) + ".json"}, [](const std::string& path, size_t) {
        std::string text;
        auto root = std::make_unique<Json::Value>();
        std::string errors;
        if (!r3a::ReadWholeFile(path, nullptr, text, kMaxTemplatesBytes) ||
            !ParseJson(text.data(), text.size(), *root, errors)) {
            return ParsedQueue::Made::Deferred();
        }
        ParsedQueue::Made made;
        made.thing = std::move(root);
        return made;
    });
}

bool EntityManager::ReadWholeFile(const std::string& path, const char* folder, std::string& text) {
    if (r3a::ReadWholeFile(path, folder, text, kMaxTemplatesBytes)) {
        return true;
    }
    r3aLog("EntityManager: cannot open %s or it is over %lld bytes; no entity templates", path.c_str(),
           static_cast<long long>(kMaxTemplatesBytes));
    return false;
}

bool EntityManager::ReadTemplates(const char* data, size_t size, const char* source) {
    if (data == nullptr && size != 0) {
        return false;
    }
    const char* name = source != nullptr ? source : "templates";
    return mJson ? ReadJsonTemplates(data, size, name) : ReadXmlTemplates(data, size, name);
}

bool EntityManager::ReadJsonTemplates(const char* data, size_t size, const char* source) {
    Json::Value root;
    std::string errors;
    if (!ParseJson(data, size, root, errors)) {
        r3aLog("EntityManager: %s is not valid JSON (%s); no entity templates", source,
               OneLine(errors).c_str());
        return false;
    }
    return AddJsonTemplates(root, source);
}

bool EntityManager::AddJsonTemplates(Json::Value& root, const char* source) {
    // Each template takes its description over: root is read only for its templates.
    Json::Value* list = const_cast<Json::Value*>(
        JsonMember(JsonMember(JsonMember(&root, "EntitySystem"), "EntityTemplate"), "Template"));
    if (list == nullptr || !list->isArray()) {
        r3aLog("EntityManager: %s has no EntitySystem > EntityTemplate > Template array; no entity templates",
               source);
        return false;
    }
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        Json::Value& element = (*list)[i];
        if (!element.isObject()) {
            r3aLog("EntityManager: %s: template %u is not an object; skipped", source, i);
            continue;
        }
        std::unique_ptr<EntityTemplate> templ(new EntityTemplate(std::move(element)));
        if (templ->GetName().empty()) {
            r3aLog("EntityManager: %s: template %u has no TemplateName; skipped", source, i);
            continue;
        }
        AddEntityTemplate(templ.release());
    }
    return true;
}

bool EntityManager::ReadXmlTemplates(const char* data, size_t size, const char* source) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(data != nullptr ? data : "", size);
    if (doc == nullptr) {
        r3aLog("EntityManager: %s is not well-formed XML; no entity templates", source);
        return false;
    }
    TiXmlElement* root = doc->FirstChildElement("EntitySystem");
    TiXmlElement* list = root != nullptr ? root->FirstChildElement("EntityTemplate") : nullptr;
    if (list == nullptr) {
        r3aLog("EntityManager: %s has no EntitySystem > EntityTemplate; no entity templates", source);
        return false;
    }
    uint32_t index = 0;
    for (TiXmlElement* element = list->FirstChildElement("Template"); element != nullptr;
         element = element->NextSiblingElement("Template"), ++index) {
        std::unique_ptr<EntityTemplate> templ(new EntityTemplate(element));
        if (templ->GetName().empty()) {
            r3aLog("EntityManager: %s: template %u has no TemplateName; skipped", source, index);
            continue;
        }
        AddEntityTemplate(templ.release());
    }
    return true;
}

void EntityManager::AddEntityTemplate(EntityTemplate* templ) {
    if (templ == nullptr) {
        return;
    }
    mTemplates[templ->GetName()].reset(templ);
}

EntityTemplate* EntityManager::GetEntityTemplate(const std::string& name) const {
    auto it = mTemplates.find(name);
    return it != mTemplates.end() ? it->second.get() : nullptr;
}

void EntityManager::RemoveAllEntityTemplate() {
    mTemplates.clear();
}

void EntityManager::AddComponentPrototype(Component* prototype) {
    if (prototype == nullptr) {
        return;
    }
    std::unique_ptr<Component>& slot = mPrototypes[prototype->GetRTTI()->GetName()];
    if (slot.get() != prototype) {
        slot.reset(prototype);
    }
}

void EntityManager::RemoveAllComponentPrototypes() {
    mPrototypes.clear();
}

Component* EntityManager::CreateComponent(const std::string& className) const {
    auto it = mPrototypes.find(className);
    return it != mPrototypes.end() ? it->second->Clone() : nullptr;
}

uint32_t EntityManager::GenerateEntityID() {
    uint32_t id = mLastId;
    do {
        ++id;
        if (id == 0) {
            // 0 means "no entity" to the components that name entities by id.
            id = 1;
        }
    } while (mEntities.count(id) != 0);
    mLastId = id;
    return id;
}

Entity* EntityManager::GetEntity(uint32_t id) const {
    auto it = mEntities.find(id);
    return it != mEntities.end() ? it->second.get() : nullptr;
}

Entity* EntityManager::CreateEntity(uint32_t id, const std::string& templateName,
                                    const std::string& entityName, bool add) {
    EntityTemplate* templ = GetEntityTemplate(templateName);
    if (templ == nullptr) {
        return nullptr;
    }
    Entity* entity = templ->CreateEntity(id, entityName);
    if (add && !AddEntity(entity)) {
        // The caller asked the manager to hold it and will not free it: nobody else would.
        r3aLog("EntityManager: entity \"%s\" of template \"%s\" not added under id %u; deleted",
               entityName.c_str(), templateName.c_str(), id);
        DestroyNow(entity);
        return nullptr;
    }
    return entity;
}

Entity* EntityManager::CreateEntity(const std::string& templateName, const std::string& entityName,
                                    bool add) {
    const uint32_t id = GenerateEntityID();
    return CreateEntity(id, templateName, entityName, add);
}

bool EntityManager::AddEntity(Entity* entity) {
    if (entity == nullptr) {
        return false;
    }
    const uint32_t id = entity->GetId();
    auto held = mEntities.find(id);
    if (held == mEntities.end()) {
        mEntityNodes.Assign(mEntities, id, std::unique_ptr<Entity>(entity));
        if (entity->GetState() == kEntityUnloaded) {
            entity->Load();
        }
        return true;
    }
    if (held->second.get() == entity) {
        // Added again before the clean-up: the removal is cancelled and no hook runs.
        if (entity->GetState() == kEntityRemoved || entity->GetState() == kEntityDestroying) {
            --mPendingRemovals;
        }
        entity->SetState(kEntityLive);
        return true;
    }
    if (held->second->GetState() == kEntityDestroying) {
        auto waiting = mWaiting.find(id);
        if (waiting == mWaiting.end()) {
            mWaiting.emplace(id, std::unique_ptr<Entity>(entity));
            return true;
        }
        if (waiting->second.get() == entity) {
            if (entity->GetState() == kEntityRemoved || entity->GetState() == kEntityDestroying) {
                --mPendingRemovals;
                entity->SetState(kEntityUnloaded);
            }
            return true;
        }
        r3aDebug("EntityManager : already in backup.");
        return false;
    }
    r3aDebug("EntityManager : Can add entity with same ID.");
    return false;
}

Entity* EntityManager::RemoveEntity(Entity* entity, bool destroy) {
    if (entity == nullptr || entity->GetState() == kEntityDestroying) {
        return nullptr;
    }
    ++mPendingRemovals;
    entity->OnRemove(destroy);
    return destroy ? nullptr : entity;
}

Entity* EntityManager::RemoveEntity(uint32_t id, bool destroy) {
    return RemoveEntity(GetEntity(id), destroy);
}

void EntityManager::DestroyExternEntity(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    const uint32_t id = entity->GetId();
    if (GetEntity(id) == entity) {
        if (entity->GetState() != kEntityDestroying) {
            entity->SetState(kEntityDestroying);
            ++mPendingRemovals;
        }
        return;
    }
    // Another entity may hold the id: it is not the one being destroyed, so it stays.
    auto waiting = mWaiting.find(id);
    if (waiting != mWaiting.end() && waiting->second.get() == entity) {
        waiting->second.release();
        mWaiting.erase(waiting);
    }
    DestroyNow(entity);
}

void EntityManager::DestroyNow(Entity* entity) {
    entity->OnDestroy();
    delete entity;
}

void EntityManager::RemoveDeadEntities() {
    // Removals that the components ask for during the walk count towards the next clean-up.
    mPendingRemovals = 0;
    for (auto it = mEntities.begin(); it != mEntities.end();) {
        const uint32_t id = it->first;
        Entity* entity = it->second.get();
        const int32_t state = entity->GetState();
        if (state == kEntityRemoved || state == kEntityDestroying) {
            entity->Release();
            if (state == kEntityDestroying) {
                entity->OnDestroy();
            }
            // The hooks may have changed the map: find this one again before dropping it.
            auto self = mEntities.find(id);
            if (self != mEntities.end() && self->second.get() == entity) {
                if (state == kEntityRemoved) {
                    // The caller that removed it with "keep" owns it from here on.
                    self->second.release();
                }
                mEntityNodes.Erase(mEntities, self);
            }
        }
        it = mEntities.upper_bound(id);
    }
}

void EntityManager::RemoveAllEntity(bool all) {
    for (auto it = mEntities.begin(); it != mEntities.end();) {
        const uint32_t id = it->first;
        Entity* entity = it->second.get();
        const int32_t state = entity->GetState();
        if ((all || !IsConstant(*entity)) && state != kEntityRemoved && state != kEntityDestroying) {
            entity->OnRemove(true);
            ++mPendingRemovals;
        }
        it = mEntities.upper_bound(id);
    }
    std::map<uint32_t, std::unique_ptr<Entity>> waiting;
    waiting.swap(mWaiting);
    for (auto& entry : waiting) {
        DestroyNow(entry.second.release());
    }
}

void EntityManager::Reset() {
    RemoveAllEntity(false);
}

bool EntityManager::IsConstant(const Entity& entity) const {
    const EntityTemplate* templ = GetEntityTemplate(entity.GetTemplateName());
    return templ != nullptr && templ->IsConstant();
}

void EntityManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    if (mPendingRemovals >= 1) {
        RemoveDeadEntities();
    }
    for (auto it = mWaiting.begin(); it != mWaiting.end();) {
        const uint32_t id = it->first;
        if (mEntities.count(id) == 0) {
            Entity* entity = it->second.release();
            mWaiting.erase(it);
            const int32_t state = entity->GetState();
            if (state == kEntityDestroying) {
                // Removed while it waited: it never went live, so there is nothing to release.
                DestroyNow(entity);
            } else if (state == kEntityRemoved) {
                entity->SetState(kEntityUnloaded); // handed back to the caller that removed it
            } else {
                mEntities.emplace(id, std::unique_ptr<Entity>(entity));
                entity->OnFinalize();
            }
        }
        it = mWaiting.upper_bound(id);
    }
}

void EntityManager::OnEvent(Event* event) {
    if (event == nullptr || event->mCategory != 10) {
        return;
    }
    ++mEventCount;
    // Stepping by id keeps the walk valid when receivers add entities; one added with a higher id
    // than the current receiver's gets the rest of this broadcast.
    for (auto it = mEntities.begin(); it != mEntities.end();) {
        if (!event->mContinue) {
            return;
        }
        const uint32_t id = it->first;
        it->second->OnEvent(event);
        it = mEntities.upper_bound(id);
    }
}

} // namespace Zudad
