#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "AllocObject.h"
#include "NPXmlNode.h"

namespace Json {
class Value;
}

namespace Zudad {

class Entity;

// A named recipe for entities, read from the templates file: its name, its type ("Constant"
// templates survive a reset) and a private copy of its description (a JSON object or an XML
// "Template" element), from which each component reads its settings.
class EntityTemplate : public AllocObject<StdAlloc> {
public:
    // The type that keeps entities alive across a reset.
    static constexpr const char* kConstantType = "Constant";

    // From a JSON template object: "TemplateName", "TemplateType", "Component" (an array of
    // component objects or a single one). Members of the wrong kind read as absent.
    explicit EntityTemplate(const Json::Value& description);
    // The same, taking the description over instead of copying it (a document read only for its
    // templates).
    explicit EntityTemplate(Json::Value&& description);
    // From an XML "Template" element: child elements "TemplateName", "TemplateType" and one
    // "Component" element per component.
    explicit EntityTemplate(const TiXmlElement* description);
    EntityTemplate(const EntityTemplate&) = delete;
    EntityTemplate& operator=(const EntityTemplate&) = delete;
    virtual ~EntityTemplate();

    // A new entity (state 0, not in the manager) with one component per description, in order:
    // each cloned from the prototype named by "ClassName", added to the entity, then given its
    // description (OnCreate). A description without a known class, or one whose family the entity
    // already holds, is skipped with a log line (once per template and class).
    Entity* CreateEntity(uint32_t id, const std::string& entityName);

    const std::string& GetName() const { return mName; }
    const std::string& GetType() const { return mType; }
    bool IsConstant() const { return mType == kConstantType; }
    // True when the description is JSON, false when it is XML.
    bool IsJson() const { return mJson != nullptr; }
    // The JSON description (an object), or null for an XML one.
    const Json::Value* GetJson() const { return mJson.get(); }

private:
    void AddFromJson(Entity* entity, Json::Value& component);
    void AddFromXml(Entity* entity, TiXmlElement* component);
    void AddComponent(Entity* entity, const char* className, Json::Value* json, TiXmlElement* xml);
    void ReportOnce(const std::string& className, const char* why);

    std::string mName;
    std::string mType;
    std::unique_ptr<Json::Value> mJson;
    std::unique_ptr<TiXmlDocument> mXml;
    std::set<std::string> mReported;
};

} // namespace Zudad
