/*
 * Checks how EntityManager reads entity templates from JSON and XML and builds entities from them.
 * One table-driven suite runs a file through Initialize and compares the registered names, the
 * count and a log line, and a separate test covers work parsed ahead. Another suite registers
 * recording probes as prototypes and reads the order of their hooks from the shared log, and the
 * last test loads the demo content through App. All of them work on the EntityManager::self
 * singleton, so a test has to start with a fresh instance and destroy it at its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "App.h"
#include "AppListener.h"
#include "EntityManager.h"
#include "EntityTestProbes.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"

namespace EntityTemplateTestCases {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using entitytest::Log;
using entitytest::LogWith;
using entitytest::ProbeA;
using entitytest::ProbeB;
using entitytest::ProbeC;
using Zudad::Entity;
using Zudad::EntityManager;

namespace {

// Has no extension: Initialize and ParseJsonAhead take it bare, while the tests append ".json" or
// ".xml" for the files they write.
const char* const kBase = "Entity/EntityTemplate";

// Asks for a fixed list of candidates, so the result follows this list and not the file's order. A
// new case must add its template names here, or they go unnoticed.
std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (const char* name : {"A", "B", "Ok", "Bundle", "Update", "Nameless", "Old", "New"}) {
        if (EntityManager::self->GetEntityTemplate(name) != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

// Null and "" differ for bundle: null leaves the file out (JsonMissing), "" writes an empty one
// (JsonEmpty). The pointers are not owned, so the text must outlive the tests.
struct ReadCase {
    const char* name;
    bool json;
    const char* bundle; // null: no shipped file
    const char* update; // null: no copy in the update folder
    std::vector<std::string> templates;
    const char* logLine;
};

class TemplatesFile : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override { EntityManager::Create(); }
    // Destroys the instance made by the last pass of the test's loop, not the one from SetUp.
    void TearDown() override { EntityManager::DestroyInstance(); }
};

TEST_P(TemplatesFile, ReadsWhatIsValidAndLogsWhatIsNot) {
    const ReadCase& c = GetParam();
    testsupport::FileSandbox sandbox(false);
    const std::string file = std::string(kBase) + (c.json ? ".json" : ".xml");
    if (c.bundle != nullptr) {
        sandbox.Bundle().Write(file, c.bundle);
    }
    // The copy has the same relative path as the shipped file and is named in Upgrade.list. The
    // XML case expects it to win, the JSON case expects it to be ignored.
    if (c.update != nullptr) {
        sandbox.Home().Write(std::string("Library/Caches/Upgrade/") + file, c.update);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", file + "\n");
    }
    r3aFileInit();

    // Read by Initialize itself, and parsed ahead on a helper (JSON only) for Initialize to take:
    // the same templates and the same line either way.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "parsed ahead" : "read by Initialize");
        // A new manager for each pass, so templates left by the first pass cannot satisfy the
        // second.
        EntityManager::DestroyInstance();
        EntityManager::Create();
        // Lives for one pass only, so each pass must log the line itself; opened before the helper
        // starts so that its messages fall inside the capture.
        testsupport::LogCapture log;
        if (ahead) {
            // True is expected even for missing or broken files and for the XML cases, so the
            // result says nothing about whether the file is valid.
            EXPECT_TRUE(EntityManager::ParseJsonAhead(kBase));
        }
        EntityManager::self->SetJsonMode(c.json);
        EntityManager::self->Initialize(kBase);
        EXPECT_THAT(TemplateNames(), ElementsAreArray(c.templates));
        // Catches what TemplateNames cannot see, such as a template registered under a name
        // outside its list.
        EXPECT_EQ(EntityManager::self->GetEntityTemplateCount(), c.templates.size());
        EXPECT_TRUE(log.Contains(c.logLine)) << "missing log line: " << c.logLine;
    }
}

// Initialize takes what the helper parsed, once: the next Initialize reads the file as it is then.
// (The cases above start a helper again after each one's work was taken.)
TEST(TemplatesFileAhead, InitializeTakesWhatTheHelperParsed) {
    testsupport::FileSandbox sandbox(false);
    const std::string file = std::string(kBase) + ".json";
    sandbox.Bundle().Write(
        file, R"({"EntitySystem": {"EntityTemplate": {"Template": [{"TemplateName": "Old"}]}}})");
    r3aFileInit();
    // Called before any manager exists: the parsed work is kept outside the instance and waits for
    // a later Initialize.
    ASSERT_TRUE(EntityManager::ParseJsonAhead(kBase));
    EXPECT_TRUE(EntityManager::ParseJsonAhead(kBase)) << "listed already: parsed once";
    EntityManager::Create();
    EntityManager::self->SetJsonMode(true);
    EntityManager::self->Initialize(kBase);
    EXPECT_THAT(TemplateNames(), ElementsAre("Old"));
    // Rewritten after the first Initialize took the parsed result. Getting "Old" again below would
    // mean that the result was kept and reused.
    sandbox.Bundle().Write(
        file, R"({"EntitySystem": {"EntityTemplate": {"Template": [{"TemplateName": "New"}]}}})");
    EntityManager::DestroyInstance();
    EntityManager::Create();
    EntityManager::self->SetJsonMode(true);
    EntityManager::self->Initialize(kBase);
    EXPECT_THAT(TemplateNames(), ElementsAre("New"));
    EntityManager::DestroyInstance();
}

// The suite that reads this registers no prototypes, so reading must succeed without knowing the
// component classes. B also has no TemplateType and is still expected.
const char* const kJsonTwo = R"(// comments are allowed
{ "EntitySystem": { "EntityTemplate": { "Template": [
    { "TemplateName": "A", "TemplateType": "Constant", "Component": [ { "ClassName": "ProbeA" } ] },
    /* a single component object instead of an array */
    { "TemplateName": "B", "Component": { "ClassName": "ProbeB" } }
] } } })";

// The third template has no name. Templates count from 0, so the log calls it template 2 while the
// count stays at 2.
const char* const kXmlTwo = R"(<EntitySystem><EntityTemplate>
    <Template><TemplateName>A</TemplateName><TemplateType>Constant</TemplateType>
        <Component><ClassName>ProbeA</ClassName></Component></Template>
    <Template><TemplateName>B</TemplateName></Template>
    <Template><TemplateType>Normal</TemplateType></Template>
</EntityTemplate></EntitySystem>)";

// Nested(2) gives "[[]]". The depth becomes a string length, so it must not be negative.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
// The brackets balance, so depth alone makes this invalid, and the parser must refuse it instead
// of running out of stack. A named string because the case keeps its c_str().
const std::string kTooDeep = "{\"EntitySystem\": " + Nested(100000) + "}";

// In JsonBadElementsSkipped, element 0 is a number and element 1 has a numeric name, so both are
// dropped; "Ok" stays although its type and components have the wrong form. Case names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplatesFile,
    ::testing::Values(
        ReadCase{"Json",
                 true,
                 kJsonTwo,
                 nullptr,
                 {"A", "B"},
                 "read 2 entity templates from Entity/EntityTemplate.json"},
        ReadCase{"JsonMissing", true, nullptr, nullptr, {}, "cannot open Entity/EntityTemplate.json"},
        ReadCase{"JsonBroken",
                 true,
                 R"({ "EntitySystem": { "EntityTemplate": )",
                 nullptr,
                 {},
                 "is not valid JSON"},
        ReadCase{"JsonEmpty", true, "", nullptr, {}, "is not valid JSON"},
        ReadCase{"JsonTooDeep", true, kTooDeep.c_str(), nullptr, {}, "is not valid JSON"},
        ReadCase{"JsonRootIsAnArray",
                 true,
                 "[1, 2]",
                 nullptr,
                 {},
                 "has no EntitySystem > EntityTemplate > Template"},
        ReadCase{"JsonTemplateNotAnArray",
                 true,
                 R"({"EntitySystem": {"EntityTemplate": {"Template": {"TemplateName": "A"}}}})",
                 nullptr,
                 {},
                 "has no EntitySystem > EntityTemplate > Template"},
        ReadCase{"JsonBadElementsSkipped",
                 true,
                 R"({"EntitySystem": {"EntityTemplate": {"Template": [5, {"TemplateName": 7},
                     {"TemplateName": "Ok", "TemplateType": [], "Component": "x"}]}}})",
                 nullptr,
                 {"Ok"},
                 "template 0 is not an object"},
        // Shipped templates only: a copy in the update folder is not read.
        ReadCase{"JsonIgnoresTheUpdateFolder",
                 true,
                 R"({"EntitySystem": {"EntityTemplate": {"Template": [{"TemplateName": "Bundle"}]}}})",
                 R"({"EntitySystem": {"EntityTemplate": {"Template": [{"TemplateName": "Update"}]}}})",
                 {"Bundle"},
                 "read 1 entity templates"},
        ReadCase{"Xml", false, kXmlTwo, nullptr, {"A", "B"}, "template 2 has no TemplateName"},
        ReadCase{"XmlBroken", false, "<EntitySystem><EntityTemplate>", nullptr, {}, "is not well-formed XML"},
        ReadCase{"XmlWrongRoot",
                 false,
                 "<Other><EntityTemplate/></Other>",
                 nullptr,
                 {},
                 "has no EntitySystem > EntityTemplate"},
        ReadCase{"XmlReadsTheUpdateFolder",
                 false,
                 "<EntitySystem><EntityTemplate><Template><TemplateName>Bundle</TemplateName></Template>"
                 "</EntityTemplate></EntitySystem>",
                 "<EntitySystem><EntityTemplate><Template><TemplateName>Update</TemplateName></Template>"
                 "</EntityTemplate></EntitySystem>",
                 {"Update"},
                 "read 1 entity templates from Entity/EntityTemplate.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each format: a template with components of known classes, an unknown class and a second
// component of a family already taken.
class EntityFromTemplate : public ::testing::TestWithParam<bool> {
protected:
    // The log is static and shared between tests, hence the clear. ProbeA and ProbeC may both be
    // registered although they share family 8; the clash only arises within one entity.
    void SetUp() override {
        Log().clear();
        EntityManager::Create();
        EntityManager* em = EntityManager::self;
        em->AddComponentPrototype(new ProbeA());
        em->AddComponentPrototype(new ProbeB());
        em->AddComponentPrototype(new ProbeC());
        sandbox.Bundle().Write(std::string(kBase) + ".json",
                               R"({"EntitySystem": {"EntityTemplate": {"Template": [
            {"TemplateName": "Thing", "TemplateType": "Normal", "Component": [
                {"ClassName": "ProbeB", "Value": "b"},
                {"ClassName": "Unknown", "Value": "u"},
                {"ClassName": "ProbeA", "Value": "a"},
                {"ClassName": "ProbeC", "Value": "c"}]}]}}})");
        // Same content as the JSON, except for the spaces around "a", which must be gone by the
        // time the probe reads the value.
        sandbox.Bundle().Write(std::string(kBase) + ".xml", R"(<EntitySystem><EntityTemplate><Template>
            <TemplateName>Thing</TemplateName><TemplateType>Normal</TemplateType>
            <Component><ClassName>ProbeB</ClassName><Value>b</Value></Component>
            <Component><ClassName>Unknown</ClassName><Value>u</Value></Component>
            <Component><ClassName>ProbeA</ClassName><Value> a </Value></Component>
            <Component><ClassName>ProbeC</ClassName><Value>c</Value></Component>
        </Template></EntityTemplate></EntitySystem>)");
        em->SetJsonMode(GetParam());
        em->Initialize(kBase);
    }
    // The log is cleared last, so lines the probes write while the manager is destroyed go too.
    void TearDown() override {
        EntityManager::DestroyInstance();
        Log().clear();
    }

    testsupport::FileSandbox sandbox;
};

TEST_P(EntityFromTemplate, ClonesKnownClassesInOrderAndSkipsTheRestOnce) {
    // Opened after Initialize, so it holds only messages from creating the entities.
    testsupport::LogCapture log;
    EntityManager* em = EntityManager::self;
    Entity* first = em->CreateEntity(10, "Thing", "first");
    Entity* second = em->CreateEntity(11, "Thing", "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTemplateName(), "Thing");
    EXPECT_EQ(first->GetName(), "first");
    // Template order, not numeric order: ProbeB brings family 9, ProbeA brings 8, and ProbeC is
    // refused because 8 is taken.
    EXPECT_THAT(first->GetFamilyOrder(), ElementsAre(9, 8));

    const std::string form = GetParam() ? "json" : "xml";
    // Every create comes before the first finalize, so a component can count on its siblings in
    // OnFinalize. The "10:" filter keeps out the second entity.
    EXPECT_THAT(LogWith("10:"),
                ElementsAre("10:ProbeB create " + form + " b", "10:ProbeA create " + form + " a",
                            "10:ProbeB finalize", "10:ProbeA finalize"));
    // The cast relies on family 8 being held by ProbeA and not ProbeC, which the type record check
    // confirms.
    auto* a = static_cast<ProbeA*>(first->GetComponent(8));
    EXPECT_TRUE(a->attachedAtCreate);
    EXPECT_EQ(a->GetRTTI(), &ProbeA::TYPE);

    // Reported once per template and class, not once per entity.
    int unknown = 0;
    // Each comparison adds 0 or 1 per line; reporting per entity would give 2, as two entities
    // were built.
    int taken = 0;
    for (const std::string& line : log.Lines()) {
        unknown += line.find("\"Unknown\" has no prototype") != std::string::npos;
        taken += line.find("\"ProbeC\" takes a family the entity already holds") != std::string::npos;
    }
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(taken, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, EntityFromTemplate, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Json" : "Xml"); });

// The demo content's templates, read as the game reads them at start-up.
TEST(DemoTemplates, EveryTemplateBuildsWithTheBuiltInPrototypes) {
    // Without the variable, the root is cut from __FILE__: "/src/zudad/Entity/tests/x.cpp" gives
    // "/src". This needs a directory before "zudad" in the compiled path.
    const char* env = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = env != nullptr ? env : "";
    if (root.empty()) {
        const std::string here = __FILE__;
        root = here.substr(0, here.find("/zudad/Entity/tests/"));
    }
    testsupport::FileSandbox sandbox;
    r3a::SetAppPath((root + "/assets").c_str());

    testsupport::LogCapture log;
    // Declared before App is created, so it outlives App, which is destroyed at the end of the
    // test.
    Zudad::AppListener listener;
    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, true, 0.03f);
    EntityManager* em = EntityManager::self;
    // Every template of the file is read: as many as it names (the content grows with the game).
    std::ifstream file(root + "/assets/Entity/EntityTemplate.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t named = 0;
    // Counts the quoted key in the raw text, independently of the parser, so it assumes one such
    // key per template.
    for (size_t at = text.find("\"TemplateName\""); at != std::string::npos;
         at = text.find("\"TemplateName\"", at + 1)) {
        ++named;
    }
    // Also stops the test when the file could not be opened, since the text is then empty and the
    // count 0.
    ASSERT_GE(named, 8u);
    EXPECT_TRUE(log.Contains("read " + std::to_string(named) + " entity templates from Entity/EntityTemplate.json"));

    struct Expected {
        const char* name;
        size_t components;
        bool constant;
    };
    for (const Expected& e : {Expected{"WorldRoot", 1, true}, Expected{"TouchArea", 3, false}}) {
        ASSERT_NE(em->GetEntityTemplate(e.name), nullptr) << e.name;
        EXPECT_EQ(em->GetEntityTemplate(e.name)->IsConstant(), e.constant) << e.name;
        Entity* entity = em->CreateEntity(e.name, e.name);
        ASSERT_NE(entity, nullptr);
        // Counts the components really attached, so one dropped for its class or family shows up
        // here.
        EXPECT_EQ(entity->GetFamilyOrder().size(), e.components) << e.name;
    }
    // Missing prototypes are reported when an entity is built, so this has to follow the loop.
    EXPECT_FALSE(log.Contains("has no prototype"));
    Zudad::App::DestroyInstance();
}

} // namespace

} // namespace EntityTemplateTestCases
