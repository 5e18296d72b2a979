/*
 * Drives a location request from Locating through the host to the event an entity receives. The
 * host's answer is set by a test string and delivered by PumpLocation; EventProbe writes down what
 * arrives, so that the tests can compare plain texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "HostLocation.h"
#include "SystemUtil.h"
#include "TestSupport.h"

namespace SystemUtilLocationTestCases {

namespace {

using HalvornGame::SystemUtil;

// Records the category-10 events its entity receives, with the integer payload.
class EventProbe : public Zudad::Component {
public:
    explicit EventProbe(std::vector<std::string>* log) : mLog(log) {}
    Zudad::Component* Clone() const override { return new EventProbe(mLog); }
    int32_t GetFamily() const override { return 9; }
    void OnEvent(Zudad::Event* event) override {
        // An event without data is noted as "-"; a position found reads "10/319 1".
        std::string payload =
            event->mData != nullptr ? std::to_string(*static_cast<int32_t*>(event->mData)) : "-";
        mLog->push_back(std::to_string(event->mCategory) + "/" + std::to_string(event->mId) + " " + payload);
    }

private:
    std::vector<std::string>* mLog; // not owned
};

class SystemUtilLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops location state left by an earlier test before the manager and its probe are set
        // up.
        host::ResetLocationForTesting();
        Zudad::EntityManager::Create();
        auto* entity = new Zudad::Entity(1, "Ranking", nullptr);
        entity->AddComponent(new EventProbe(&events));
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
    }
    void TearDown() override {
        Zudad::EntityManager::DestroyInstance();
        host::ResetLocationForTesting();
    }

    std::vector<std::string> events;
};

TEST_F(SystemUtilLocationTest, AFixSends319WithPayloadOneAndTheStoredPosition) {
    // The setting gives latitude first, while GetLocation fills longitude first.
    host::SetLocationSettingForTesting("31.25,121.5");
    SystemUtil::Locating();
    // Nothing may arrive before the pump, as the answer is not delivered from inside Locating.
    EXPECT_TRUE(events.empty());
    host::PumpLocation();
    EXPECT_EQ(events, std::vector<std::string>{"10/319 1"});
    double longitude = 0.0;
    double latitude = 0.0;
    SystemUtil::GetLocation(longitude, latitude);
    // Exact comparison works because 121.5 and 31.25 have exact binary forms.
    EXPECT_EQ(longitude, 121.5);
    EXPECT_EQ(latitude, 31.25);
}

TEST_F(SystemUtilLocationTest, FailuresSend320WithTheirCode) {
    host::SetLocationSettingForTesting("disabled");
    SystemUtil::Locating();
    host::PumpLocation();
    host::SetLocationSettingForTesting("error");
    SystemUtil::Locating();
    SystemUtil::Locating(); // replaces the first: one answer
    host::PumpLocation();
    // Three requests but two events: "disabled" gives code 0, "error" gives code 1 once.
    EXPECT_EQ(events, (std::vector<std::string>{"10/320 0", "10/320 1"}));
}

TEST_F(SystemUtilLocationTest, AnAnswerWithoutAnEntityManagerIsDroppedWithALogLine) {
    testsupport::LogCapture logs;
    host::SetLocationSettingForTesting("1,2");
    SystemUtil::Locating();
    // Destroyed between request and answer, which is the case SendLocationEvent has to catch.
    Zudad::EntityManager::DestroyInstance();
    host::PumpLocation();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(logs.Contains("Location answer 319 dropped"));
}

} // namespace

} // namespace SystemUtilLocationTestCases
