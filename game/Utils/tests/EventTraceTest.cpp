// The event trace: one line per event an entity takes, in memory for tests or in a file.

#include "EventTrace.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include "AIComponent.h"
#include "AIManager.h"
#include "Entity.h"
#include "EntityTemplate.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "TestSupport.h"

namespace EventTraceTestCases {

namespace {

using HalvornGame::EventTrace;

Zudad::EntityTemplate Template(const std::string& name) {
    Json::Value description;
    description["TemplateName"] = name;
    return Zudad::EntityTemplate(description);
}

class EventTraceTest : public ::testing::Test {
protected:
    ~EventTraceTest() override { EventTrace::Stop(); }
};

TEST_F(EventTraceTest, CapturesEachDeliveredEntityEventWithFrameAndTemplate) {
    Zudad::EntityTemplate runner = Template("DefaultPlayer");
    // Spaces and line breaks in a content name would split a line.
    Zudad::EntityTemplate odd = Template("Odd name\n");
    Zudad::Entity a(1, "a", &runner);
    Zudad::Entity b(2, "b", nullptr);
    Zudad::Entity c(3, "c", &odd);

    EventTrace::StartCapture();
    Zudad::Event first(10, 126);
    a.OnEvent(&first);
    EventTrace::SetFrame(7);
    Zudad::Event second(10, 379);
    b.OnEvent(&second);
    c.OnEvent(&second);
    // Not entity events: other categories, and an event whose broadcast was already stopped.
    Zudad::Event input(2, 1);
    a.OnEvent(&input);
    Zudad::Event stopped(10, 5);
    stopped.mContinue = false;
    a.OnEvent(&stopped);

    const std::vector<std::string> expected = {"0 10/126 DefaultPlayer", "7 10/379 -", "7 10/379 Odd?name?"};
    EXPECT_EQ(EventTrace::CapturedLines(), expected);

    EventTrace::Stop();
    EXPECT_FALSE(EventTrace::IsOn());
    a.OnEvent(&first);
    EXPECT_EQ(EventTrace::CapturedLines().size(), 3u);
}

TEST_F(EventTraceTest, WritesLinesToAFileAndRefusesAnUnwritablePath) {
    testsupport::TempDir dir;
    Zudad::EntityTemplate hall = Template("Hall");
    Zudad::Entity entity(4, "hall", &hall);
    ASSERT_TRUE(EventTrace::StartFile(dir.Path() + "/events.txt"));
    EXPECT_TRUE(EventTrace::IsOn());
    Zudad::Event event(10, 359);
    entity.OnEvent(&event);
    EventTrace::SetFrame(3);
    entity.OnEvent(&event);
    EventTrace::Stop();
    EXPECT_EQ(dir.Read("events.txt"), "0 10/359 Hall\n3 10/359 Hall\n");

    EXPECT_FALSE(EventTrace::StartFile(dir.Path() + "/missing/events.txt"));
    EXPECT_FALSE(EventTrace::IsOn());
}

// Run-control and page events reach components through their managers, not through the entity:
// the trace shows each such delivery under the receiving entity's template.
TEST_F(EventTraceTest, CapturesTheAIAndGUIManagersDeliveries) {
    Zudad::EntityTemplate game = Template("Game");
    Zudad::EntityTemplate camera = Template("Camera");
    Zudad::Entity root(1, "game", &game);
    Zudad::Entity eye(2, "camera", &camera);
    Zudad::AIComponent* rootAI = new Zudad::AIComponent();
    Zudad::AIComponent* eyeAI = new Zudad::AIComponent();
    Zudad::GUIComponent* page = new Zudad::GUIComponent();
    ASSERT_TRUE(root.AddComponent(rootAI));
    ASSERT_TRUE(root.AddComponent(page));
    ASSERT_TRUE(eye.AddComponent(eyeAI));
    root.SetState(Zudad::kEntityLive);
    eye.SetState(Zudad::kEntityLive);
    Zudad::AIManager ai;
    Zudad::GUIManager gui;
    ai.AddComponent(rootAI);
    ai.AddComponent(eyeAI);
    gui.AddComponent(page);

    Zudad::Event start(5, 52);
    ai.OnEvent(&start); // off: nothing recorded
    EventTrace::StartCapture();
    ai.OnEvent(&start);
    EventTrace::SetFrame(4);
    uint32_t metres = 1;
    Zudad::Event distance(9, 82, &metres);
    gui.OnEvent(&distance);
    // An entity event through a manager is the entity's own delivery: one line, not two.
    Zudad::Event shown(10, 40);
    gui.OnEvent(&shown);

    const std::vector<std::string> expected = {"0 5/52 Game", "0 5/52 Camera", "4 9/82 Game", "4 10/40 Game"};
    EXPECT_EQ(EventTrace::CapturedLines(), expected);
    EventTrace::Stop();
    ai.RemoveComponent(rootAI);
    ai.RemoveComponent(eyeAI);
    gui.RemoveComponent(page);
}

} // namespace

} // namespace EventTraceTestCases
