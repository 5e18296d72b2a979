// The run's frame-rate analyser: its settings file, the batches and the verdict posted as 10/366.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "FpsAnalyzeModel.h"
#include "Singleton.h"
#include "TestSupport.h"

namespace FpsAnalyzeModelTestCases {

namespace {

using HalvornGame::FpsAnalyzeModel;

// Threshold 30 (mode 0), 20 samples a batch, 6 low ones make it low, 2 batches of a kind decide.
const char* const kSettings =
    "<?xml version=\"1.0\"?>\n<FpsAnalyze>\n"
    "  <Info WholeSample=\"20\" ExSample=\"6\" Threshold=\"30\" Threshold_High=\"40\""
    " Threshold_Low=\"20\" TestTime=\"4\"/>\n</FpsAnalyze>\n";

class FpsAnalyzeModelTest : public ::testing::Test {
protected:
    FpsAnalyzeModelTest() {
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "listener", nullptr));
        Verdicts().clear();
        Zudad::Entity::SetEventObserver(&Observe);
        files.Bundle().Write("Config/FpsAnalyzeInfo.xml", kSettings);
    }
    ~FpsAnalyzeModelTest() override {
        Zudad::Entity::SetEventObserver(nullptr);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
    }

    // The payloads of the 10/366 events heard, in order.
    static std::vector<uint32_t>& Verdicts() {
        static std::vector<uint32_t> verdicts;
        return verdicts;
    }
    static void Observe(const Zudad::Event& event, const Zudad::Entity& receiver) {
        (void)receiver;
        if (event.mCategory == 10 && event.mId == 366) {
            Verdicts().push_back(*static_cast<const uint32_t*>(event.mData));
        }
    }

    // A started analysis: sampling on, then one low sample that starts it and is not counted.
    void Start() {
        model.SetCanStatistic(true);
        model.SetFPSSample(10);
        ASSERT_TRUE(model.IsAnalysing());
    }
    // One batch of 20 with low of them below the threshold.
    void Batch(uint32_t low) {
        for (uint32_t i = 0; i < 20; ++i) {
            model.SetFPSSample(i < low ? 29 : 30);
        }
    }

    testsupport::FileSandbox files;
    FpsAnalyzeModel model;
};

TEST_F(FpsAnalyzeModelTest, TheSettingsGiveTheThresholdOfEachMode) {
    ASSERT_TRUE(model.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    EXPECT_EQ(model.GetMode(), FpsAnalyzeModel::FA_MODE_NORMAL);
    EXPECT_EQ(model.GetThreshold(), 30u);
    model.SetMode(FpsAnalyzeModel::FA_MODE_HIGH);
    EXPECT_EQ(model.GetThreshold(), 40u);
    model.SetMode(FpsAnalyzeModel::FA_MODE_LOW);
    EXPECT_EQ(model.GetThreshold(), 20u);
    FpsAnalyzeModel missing;
    EXPECT_FALSE(missing.LoadInitInfo("Config/NoSuchFile.xml"));
}

TEST_F(FpsAnalyzeModelTest, TwoLowBatchesInARowPostLow) {
    ASSERT_TRUE(model.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    Start();
    Batch(6);
    EXPECT_TRUE(Verdicts().empty());
    Batch(20);
    EXPECT_EQ(Verdicts(), std::vector<uint32_t>{1});
    EXPECT_FALSE(model.IsAnalysing());
}

TEST_F(FpsAnalyzeModelTest, AlternatingBatchesGoOnUntilOneKindReachesTwo) {
    ASSERT_TRUE(model.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    Start();
    Batch(5); // good: fewer than 6 low
    Batch(6); // low
    EXPECT_TRUE(Verdicts().empty());
    Batch(0);
    EXPECT_EQ(Verdicts(), std::vector<uint32_t>{0});
}

TEST_F(FpsAnalyzeModelTest, ASampleAtTheThresholdCountsForNothing) {
    ASSERT_TRUE(model.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    model.SetCanStatistic(true);
    model.SetFPSSample(30);
    EXPECT_FALSE(model.IsAnalysing());
    Start();
    Batch(0);
    Batch(0); // samples of 30 are never low: two good batches
    EXPECT_EQ(Verdicts(), std::vector<uint32_t>{0});
}

TEST_F(FpsAnalyzeModelTest, SamplesOutsideARunOrWhilePausedAreIgnored) {
    ASSERT_TRUE(model.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    model.SetFPSSample(10);
    EXPECT_FALSE(model.IsAnalysing()); // sampling not allowed
    Start();
    Batch(6);
    // Switching sampling off ends the analysis and its counts: the low batch is forgotten.
    model.SetCanStatistic(false);
    EXPECT_FALSE(model.IsAnalysing());
    Start();
    Batch(6);
    EXPECT_TRUE(Verdicts().empty());
    // A paused analyser takes nothing; the sample after a resume is skipped.
    model.SetSamplePause(true);
    Batch(20);
    model.SetSamplePause(false);
    model.SetResumed(true);
    model.SetFPSSample(10);
    EXPECT_FALSE(model.IsResumed());
    EXPECT_TRUE(Verdicts().empty());
    Batch(20);
    EXPECT_EQ(Verdicts(), std::vector<uint32_t>{1});
}

} // namespace

} // namespace FpsAnalyzeModelTestCases
