#include "EntityTemplate.h"

#include <cstring>
#include <utility>

#include <json/json.h>

#include "Component.h"
#include "Entity.h"
#include "EntityManager.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

namespace Zudad {

namespace {

// The member key of obj as a string; empty when obj is not an object or the member is absent or
// not a string. The file is outside input: a member of the wrong kind must not throw.
std::string JsonString(const Json::Value& obj, const char* key) {
    if (!obj.isObject()) {
        return std::string();
    }
    const Json::Value* member = obj.find(key, key + strlen(key));
    return member != nullptr && member->isString() ? member->asString() : std::string();
}

std::string XmlText(const TiXmlElement* element, const char* key) {
    if (element == nullptr) {
        return std::string();
    }
    const TiXmlElement* child = element->FirstChildElement(key);
    const char* text = child != nullptr ? child->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

EntityTemplate::EntityTemplate(const Json::Value& description) : EntityTemplate(Json::Value(description)) {}

EntityTemplate::EntityTemplate(Json::Value&& description)
    : mName(JsonString(description, "TemplateName")), mType(JsonString(description, "TemplateType")),
      mJson(std::make_unique<Json::Value>(description.isObject() ? std::move(description)
                                                                 : Json::Value(Json::objectValue))) {}

EntityTemplate::EntityTemplate(const TiXmlElement* description)
    : mName(XmlText(description, "TemplateName")), mType(XmlText(description, "TemplateType")),
      mXml(NPXmlHelper::NewDocument()) {
    if (description != nullptr) {
        mXml->InsertEndChild(description->DeepClone(mXml.get()));
    }
}

EntityTemplate::~EntityTemplate() = default;

Entity* EntityTemplate::CreateEntity(uint32_t id, const std::string& entityName) {
    Entity* entity = new Entity(id, entityName, this);
    if (mJson != nullptr) {
        // mJson is always an object, so looking a member up cannot throw.
        if (mJson->isMember("Component")) {
            Json::Value& components = (*mJson)["Component"];
            if (components.isArray()) {
                for (Json::ArrayIndex i = 0; i < components.size(); ++i) {
                    AddFromJson(entity, components[i]);
                }
            } else {
                AddFromJson(entity, components);
            }
        }
    } else if (TiXmlElement* root = mXml->FirstChildElement()) {
        for (TiXmlElement* c = root->FirstChildElement("Component"); c != nullptr;
             c = c->NextSiblingElement("Component")) {
            AddFromXml(entity, c);
        }
    }
    return entity;
}

void EntityTemplate::AddFromJson(Entity* entity, Json::Value& component) {
    if (!component.isObject()) {
        ReportOnce(std::string(), "is not an object");
        return;
    }
    const std::string className = JsonString(component, "ClassName");
    AddComponent(entity, className.c_str(), &component, nullptr);
}

void EntityTemplate::AddFromXml(Entity* entity, TiXmlElement* component) {
    const std::string className = XmlText(component, "ClassName");
    AddComponent(entity, className.c_str(), nullptr, component);
}

void EntityTemplate::AddComponent(Entity* entity, const char* className, Json::Value* json,
                                  TiXmlElement* xml) {
    EntityManager* manager = EntityManager::self;
    Component* component = manager != nullptr ? manager->CreateComponent(className) : nullptr;
    if (component == nullptr) {
        ReportOnce(className, "has no prototype");
        return;
    }
    if (!entity->AddComponent(component)) {
        ReportOnce(className, "takes a family the entity already holds");
        delete component;
        return;
    }
    // Attached first, so that a component may look at its entity while it reads its settings.
    if (json != nullptr) {
        component->OnCreate(json);
    } else {
        component->OnCreate(static_cast<TiXmlNode*>(xml));
    }
}

void EntityTemplate::ReportOnce(const std::string& className, const char* why) {
    // Templates are instantiated every frame by spawners: one line per fault is enough.
    if (mReported.insert(className + '\n' + why).second) {
        r3aLog("EntityTemplate \"%s\": component \"%s\" %s; skipped", mName.c_str(), className.c_str(), why);
    }
}

} // namespace Zudad
