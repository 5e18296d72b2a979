#include "AnalyticsModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../strategy/tests/AnaStrategyTestSupport.h"
#include "AnaLocalStrategy.h"
#include "AnaModuleStrategy.h"
#include "Analytics.h"
#include "AnalyticsOperationCenter.h"

namespace AnalyticsModuleTestCases {

constexpr int32_t kSwitchedModuleKey = 7;

// A module that lets one change arrive while it evaluates: the first time the evaluation asks for
// its key, the change is made and the module evaluated again to its end, as the facade, the engine's
// start or a strategy answer would do on another thread meanwhile (the module's lock is
// re-entrant, so the second evaluation runs on this thread). Records every switch.
class ArrivingModule : public AnalyticsModule {
public:
    int32_t moduleKey() const override {
        if (arrival) {
            const std::function<void()> change = std::move(arrival);
            arrival = nullptr;
            change();
        }
        return kSwitchedModuleKey;
    }

    mutable std::function<void()> arrival;
    std::vector<bool> switches;

protected:
    void onEnabledChanged(bool enabled) override { switches.push_back(enabled); }
};

std::shared_ptr<AnaLocalStrategy> SwitchStrategy(bool withKey) {
    auto strategy = std::make_shared<AnaLocalStrategy>();
    if (withKey) {
        strategy->addModuleStrategy(std::make_shared<AnaModuleStrategy>(kSwitchedModuleKey));
    }
    return strategy;
}

enum class Arrival { kStrategyWithKey, kAnalyticsEnabled, kHostWish, kStrategyWithoutKey };

struct SwitchCase {
    const char* name;
    Arrival arrival;
    bool onBefore; // the three conditions held, and the module was on, before the change
    bool onAfter;
};

class AnalyticsModuleTest : public anastrattest::AnaStrategyTest {};

TEST_F(AnalyticsModuleTest, AChangeArrivingDuringAnEvaluationDecidesTheModulesState) {
    const SwitchCase cases[] = {
        {"the server's strategy names the module", Arrival::kStrategyWithKey, false, true},
        {"the engine is enabled", Arrival::kAnalyticsEnabled, false, true},
        {"the host asks for the module", Arrival::kHostWish, false, true},
        {"the server's strategy leaves the module out", Arrival::kStrategyWithoutKey, true, false},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Analytics& engine = Analytics::getDefualtAnalytics();
        ArrivingModule module;
        if (c.arrival == Arrival::kAnalyticsEnabled) {
            Analytics::resetForTesting();
        } else {
            engine.enableAnlytics(Analytics::kWorkTypeWithoutNetwork, "7", "gw");
            AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
        }
        engine.setLocalStrategy(SwitchStrategy(c.arrival != Arrival::kStrategyWithKey));
        module.setUserEnabled(c.arrival != Arrival::kHostWish);
        if (c.onBefore) {
            ASSERT_TRUE(module.checkAndEnable());
            ASSERT_TRUE(module.isEnabled());
        }
        const std::vector<bool> before = module.switches;

        module.arrival = [&] {
            switch (c.arrival) {
            case Arrival::kStrategyWithKey:
                engine.setLocalStrategy(SwitchStrategy(true));
                break;
            case Arrival::kStrategyWithoutKey:
                engine.setLocalStrategy(SwitchStrategy(false));
                break;
            case Arrival::kAnalyticsEnabled:
                engine.enableAnlytics(Analytics::kWorkTypeWithoutNetwork, "7", "gw");
                break;
            case Arrival::kHostWish:
                module.setUserEnabled(true);
                break;
            }
            module.checkAndEnable();
        };
        module.checkAndEnable();
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();

        EXPECT_EQ(module.isEnabled(), c.onAfter);
        // Switched once, to the state the change asks for, and never back.
        std::vector<bool> expected = before;
        expected.push_back(c.onAfter);
        EXPECT_EQ(module.switches, expected);
        // Nothing is left to catch up on.
        EXPECT_FALSE(module.checkAndEnable());
    }
}

} // namespace AnalyticsModuleTestCases
