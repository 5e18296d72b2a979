/*
 * Checks how the event module gets its strategy and what switching it on and off sets going. A
 * strategy comes from the store, from the answer to the event query or from a combined answer; the
 * module keeps it as it came, while its values reach the mixed uploader and the real-time batch
 * only if they lie in range. Other tests cover where the query goes, when one is needed, the
 * hourly usage report, the network refresh and the stored and wire forms. Module, uploader, batch
 * and model are shared by the whole process, so the fixture resets or restores what it changes.
 */
#include "AnalyticsEventModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AnaEventStrategy.h"
#include "AnaEventStrategyHandler.h"
#include "AnaEventStrategyProcesser.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaModuleStrategy.h"
#include "AnaNetworkUtil.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRequestDataPackage.h"
#include "EventTestSupport.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "QuellInputStream.h"
#include "ResponsePackage.h"

namespace AnalyticsEventModuleTestCases {

using anastrattest::StandInModule;

// One int8 field of the tagged-binary form: head (tag in the high nibble, type in the low: 0 an
// int8, 12 a zero) and the value byte.
std::vector<uint8_t> EventInt8Field(uint8_t tag, int8_t value) {
    // A zero is the head alone, with no value byte: tag 1 with value 0 is the single byte 0x1C,
    // while tag 1 with value 10 is 0x10 0x0A.
    if (value == 0) {
        return {static_cast<uint8_t>(tag << 4 | 12)};
    }
    return {static_cast<uint8_t>(tag << 4), static_cast<uint8_t>(value)};
}

// The wire event strategy: maxSize (tag 0), realDelay (tag 1), realMax (tag 2).
std::vector<uint8_t> WireStrategy(int8_t maxSize, int8_t realDelay, int8_t realMax) {
    // The fields follow in rising tag order. WireStrategy(30, 2, 6) gives 00 1E 10 02 20 06.
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& field :
         {EventInt8Field(0, maxSize), EventInt8Field(1, realDelay), EventInt8Field(2, realMax)}) {
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    return bytes;
}

// What a strategy sets: the mixed package size, the real-time delay and count.
struct Settings {
    int32_t maxPkgSize;
    // In minutes, as setRealEventDuration takes it.
    int32_t duration;
    int32_t maxCount;
    bool operator==(const Settings& other) const {
        return maxPkgSize == other.maxPkgSize && duration == other.duration && maxCount == other.maxCount;
    }
};

class AnalyticsEventModuleTest : public eventtest::EventTest {
protected:
    AnalyticsEventModuleTest() {
        AnaModel& model = AnaModel::getDefualtAnaModel();
        // The model outlives the test, so its three times are kept here and put back by the
        // destructor. The order matters: record time, use time, available time, read back as
        // indexes 0, 1 and 2.
        mSavedTimes = {model.lastRecordTime(), model.appUseTime(), model.appAvaTime()};
        Module().resetForTesting();
        // Earlier tests may have put stand-ins in the factory and the answer table.
        AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaEventStrategyProcesser::sharedInstance());
        AnaProtocolDataRegister::sharedInstance().replaceResponseObjectTypeForTesting<AnaEventStrategy>(
            AnaEventStrategy::kAnswerCmd);
        // Comes after the reset, so that each test starts from settings it can recognise.
        SetBaseline();
    }
    ~AnalyticsEventModuleTest() override {
        Module().resetForTesting();
        AnaModel& model = AnaModel::getDefualtAnaModel();
        model.setLastRecordTime(mSavedTimes[0]);
        model.setAppUseTime(mSavedTimes[1]);
        model.setAppAvaTime(mSavedTimes[2]);
    }

    static AnalyticsEventModule& Module() { return AnalyticsEventModule::sharedInstance(); }
    static AnaMixDataUploader& Uploader() { return AnaMixDataUploader::sharedInstance(); }
    static AnaRealTimeEventHandler& Batch() { return AnaRealTimeEventHandler::sharedInstance(); }
    static AnaSqlitePersistHandler* Store() { return AnaSqlitePersistHandler::getDefaultHandler(); }

    // Settings no strategy of the cases carries, so that every change shows.
    static void SetBaseline() {
        // These three values and kBaseline must be changed together, since the tests compare one
        // with the other. The delay of 5 and the count of 20 are themselves within range, so a new
        // case must not use them.
        Uploader().setMaxPkgSize(AnaMixDataUploader::kDefaultMaxPkgSize);
        Batch().setRealEventDuration(5);
        Batch().setRealEventMaxCount(20);
    }
    static Settings Current() {
        return {Uploader().maxPkgSize(), Batch().realEventDuration(), Batch().realEventMaxCount()};
    }
    static constexpr Settings kBaseline = {AnaMixDataUploader::kDefaultMaxPkgSize, 5, 20};

    // Sets both the user's switch and the module's entry in the common strategy before asking the
    // module to check itself. Turning on is also the moment a stored strategy is loaded, so rows
    // must be written before this call.
    void SwitchOn() {
        Module().setUserEnabled(true);
        Analytics::getDefualtAnalytics().localStrategy()->addModuleStrategy(
            std::make_shared<AnaModuleStrategy>(AnalyticsEventModule::kKey));
        ASSERT_TRUE(Module().checkAndEnable());
        ASSERT_TRUE(Module().isEnabled());
    }
    // Takes back only the user's switch. The entry in the common strategy stays, which shows that
    // the switch alone is enough to turn the module off. checkAndEnable returns true here too, so
    // its result doesn't tell whether the module is on.
    void SwitchOff() {
        Module().setUserEnabled(false);
        ASSERT_TRUE(Module().checkAndEnable());
        ASSERT_FALSE(Module().isEnabled());
    }

    // The setters take values out of range as they are; the limits matter only when a strategy is
    // applied.
    static std::shared_ptr<AnaEventStrategy> Strategy(int32_t maxSize, int32_t realDelay, int32_t realMax) {
        auto strategy = std::make_shared<AnaEventStrategy>();
        strategy->setMaxSize(maxSize);
        strategy->setRealDelay(realDelay);
        strategy->setRealMax(realMax);
        return strategy;
    }
    // Adds a row on each call with a new strategy, so calling it twice leaves two rows behind.
    static void StoreStrategy(const std::shared_ptr<AnaEventStrategy>& strategy) {
        AnaError error;
        ASSERT_TRUE(Store()->saveObject(strategy, &error)) << error.description;
    }
    // Counts in the database file itself instead of asking the store handler, so a row that exists
    // only in the handler's view wouldn't be counted.
    int64_t StoredStrategyRows() const {
        persisttest::RawDatabase db(mHome.Path() + "/Documents/.analytics.db");
        return db.Count("type = 202");
    }

    // A fresh handler instance receives the answer, as the handler queue runs one per query.
    static void Receive(const std::shared_ptr<NSResponsePackage>& response) {
        AnaEventStrategyHandler handler;
        handler.finishWithResponse(response);
    }

    // The usage events waiting in the real-time batch.
    static std::vector<std::string> UsageValues() {
        // Looks only at records still pending, so it has to be read before the batch is sent or
        // flushed.
        std::vector<std::string> values;
        for (const auto& record : Batch().pendingRecords()) {
            if (record->eventName() == AnalyticsEventModule::kUsageEvent) {
                values.push_back(record->eventValue());
            }
        }
        return values;
    }

private:
    std::vector<int64_t> mSavedTimes;
};

// The inputs are int8 because they also go through WireStrategy, which writes one-byte fields; the
// largest value used, 101, still fits.
struct StrategyRangeCase {
    int8_t maxSize;
    int8_t realDelay;
    int8_t realMax;
    Settings expected;
};

TEST_F(AnalyticsEventModuleTest, EachValueAppliesOnlyWithinItsRangeStoredOrReceived) {
    // The first two rows are the inclusive limits: 20 to 100 for the package size, 1 to 10 for the
    // delay and 5 to 50 for the count. The last two lie one step outside at either end, and there
    // each setting must keep its former value instead of being clamped to the limit.
    const std::vector<StrategyRangeCase> cases = {
        {20, 1, 5, {20, 1, 5}},
        {100, 10, 50, {100, 10, 50}},
        {19, 0, 4, kBaseline},
        {101, 11, 51, kBaseline},
    };
    // Stored and loaded at switch-on, the event query's answer, an entry of a combined answer.
    for (const std::string source : {"stored", "answer", "mix"}) {
        for (const StrategyRangeCase& c : cases) {
            SCOPED_TRACE(source + " " + std::to_string(c.maxSize));
            // An ignored value shows only as an unchanged setting, so each case has to begin from
            // the baseline and not from what the last one applied.
            SetBaseline();
            const std::vector<uint8_t> wire = WireStrategy(c.maxSize, c.realDelay, c.realMax);
            const bool stored = source == "stored";
            if (stored) {
                // The row has to exist before the switch-on that loads it.
                StoreStrategy(Strategy(c.maxSize, c.realDelay, c.realMax));
                SwitchOn();
            } else if (source == "answer") {
                Receive(WireAnswer(AnaEventStrategy::kAnswerCmd, wire));
            } else {
                // Decodes the wire bytes by hand, as an entry of a combined answer arrives already
                // decoded. The map key is the answer command, by which the entry finds its way to
                // the event strategy's processer.
                auto entry = std::make_shared<AnaEventStrategy>();
                analyticsvmr::QuellInputStream in(wire.data(), wire.size());
                entry->initLocalObjWithPovaBuffer(&in);
                auto mix = std::make_shared<NSMixPackage>();
                mix->mixMap[AnaEventStrategy::kAnswerCmd] = entry;
                ASSERT_TRUE(AnaMixStrategyQueryHandler::sharedInstance().processMixStrategy(mix));
            }
            EXPECT_TRUE(Current() == c.expected);
            // In force as it came, whatever was applied of it.
            const std::shared_ptr<AnaEventStrategy> inForce = Module().strategy();
            ASSERT_NE(inForce, nullptr);
            // The strategy in force keeps even values that were not applied: after 19, 0, 4 it
            // still holds those numbers while the settings stay at the baseline.
            EXPECT_EQ(inForce->maxSize(), c.maxSize);
            EXPECT_EQ(inForce->realDelay(), c.realDelay);
            EXPECT_EQ(inForce->realMax(), c.realMax);
            // Holds for the three sources alike: a stored strategy keeps its row and a received
            // one is saved, even when none of its values was applied.
            EXPECT_EQ(StoredStrategyRows(), 1);
            if (stored) {
                // The module must be off again, because the next stored case relies on a real
                // switch-on to load its row.
                SwitchOff();
            }
            // Clears both the strategy in force and its row. A row left behind would make the next
            // stored case find two, and two stored strategies are both deleted at switch-on.
            Module().setStrategy(nullptr);
            ASSERT_TRUE(Store()->deleteObjectsByType(AnaEventStrategy::kPersistType, nullptr));
        }
    }
}

TEST_F(AnalyticsEventModuleTest, AReceivedStrategyReplacesTheOneStored) {
    // None in force: saved as a new row, whose id it takes.
    Receive(WireAnswer(AnaEventStrategy::kAnswerCmd, WireStrategy(30, 2, 6)));
    ASSERT_NE(Module().strategy(), nullptr);
    const int32_t firstId = Module().strategy()->id();
    EXPECT_NE(firstId, 0);
    EXPECT_EQ(StoredStrategyRows(), 1);

    // One with id 7 in force: the new one is written over row 7.
    auto old = Strategy(40, 3, 7);
    old->setId(7);
    ASSERT_TRUE(Store()->deleteObjectsByType(AnaEventStrategy::kPersistType, nullptr));
    // Written with updateObject, not saveObject, so that the row carries the id 7 set above; the
    // table was just emptied, and the row is created all the same.
    ASSERT_TRUE(Store()->updateObject(old, nullptr));
    Module().setStrategy(old);
    Receive(WireAnswer(AnaEventStrategy::kAnswerCmd, WireStrategy(30, 2, 6)));
    // A different object with the same id: the new strategy takes over the old one's place instead
    // of changing it.
    ASSERT_NE(Module().strategy(), old);
    EXPECT_EQ(Module().strategy()->id(), 7);
    EXPECT_EQ(StoredStrategyRows(), 1);
    // Reads the row back from the store, to show that the values were written there and not just
    // changed in memory.
    const std::shared_ptr<AnaEventStrategy> row = Module().getCurrDBStrategy();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id(), 7);
    EXPECT_EQ(row->maxSize(), 30);
    EXPECT_EQ(row->realDelay(), 2);
    EXPECT_EQ(row->realMax(), 6);
}

// With two rows nothing tells which one counts, so the module drops both and runs on with the
// settings it had, here the baseline.
TEST_F(AnalyticsEventModuleTest, TwoStoredStrategiesAreBothDeletedAndNeitherLoaded) {
    StoreStrategy(Strategy(30, 2, 6));
    StoreStrategy(Strategy(40, 3, 7));
    SwitchOn();
    EXPECT_EQ(Module().strategy(), nullptr);
    EXPECT_EQ(StoredStrategyRows(), 0);
    EXPECT_TRUE(Current() == kBaseline);
}

TEST_F(AnalyticsEventModuleTest, AStrategyThatFailsToDecodeChangesNothing) {
    auto inForce = Strategy(30, 2, 6);
    // setStrategy only puts the object in force. It neither applies the values nor saves a row,
    // which is why the baseline and a row count of 0 are expected below although 30, 2, 6 is in
    // force.
    Module().setStrategy(inForce);
    // The second body carries 20 and 1, both within range, so the missing third field must keep
    // the readable two from being applied as well. In the third, head 0x06 announces a text of
    // length 1 where a number belongs.
    const std::vector<std::vector<uint8_t>> bodies = {
        {},                              // nothing at all
        {0x00, 0x14, 0x10, 0x01},        // realMax (tag 2) missing
        {0x06, 0x01, 'x', 0x10, 0x01, 0x20, 0x05}, // maxSize is a text
    };
    for (const std::vector<uint8_t>& body : bodies) {
        SCOPED_TRACE(body.size());
        const std::shared_ptr<NSResponsePackage> answer = WireAnswer(AnaEventStrategy::kAnswerCmd, body);
        const auto strategy = std::dynamic_pointer_cast<AnaEventStrategy>(answer->sBuffer);
        // Failed decoding still yields a strategy object, so a null check isn't enough to spot it;
        // decodeFailed() carries the news.
        ASSERT_NE(strategy, nullptr);
        EXPECT_TRUE(strategy->decodeFailed());
        // Tried twice, once directly at the processer and once through the handler, and neither
        // way may change the strategy, the settings or the store.
        EXPECT_FALSE(AnaEventStrategyProcesser::sharedInstance().processStrategy(strategy));
        Receive(answer);
        EXPECT_EQ(Module().strategy(), inForce);
        EXPECT_TRUE(Current() == kBaseline);
        EXPECT_EQ(StoredStrategyRows(), 0);
    }
}

TEST_F(AnalyticsEventModuleTest, TheQueryAnswerAppliesOnlyAnEventStrategy) {
    struct AnswerCase {
        const char* name;
        std::shared_ptr<NSResponsePackage> response;
        // What processStrategy returns, which is not the same as applied: a common strategy is
        // accepted yet leaves the event settings alone.
        bool accepted;
        bool applied;
    };
    auto common = std::make_shared<NSResponsePackage>();
    common->cmd = AnaLocalStrategy::kAnswerCmd;
    common->sBuffer = AnaLocalStrategy::getObjWithDefaultSet();
    const std::vector<AnswerCase> cases = {
        {"none", nullptr, false, false},
        {"a common strategy (300)", common, true, false},
        {"refused by the server", WireAnswer(AnaEventStrategy::kAnswerCmd, WireStrategy(30, 2, 6), 1), true, false},
        {"an event strategy (301)", WireAnswer(AnaEventStrategy::kAnswerCmd, WireStrategy(30, 2, 6)), true, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Module().setStrategy(nullptr);
        SetBaseline();
        AnaEventStrategyHandler handler;
        // The refused answer goes only through finishWithResponse, so for it just applied is
        // compared. The null test comes first because the first case has no response to read a
        // result from.
        if (c.response == nullptr || c.response->result == 0) {
            EXPECT_EQ(handler.processStrategy(c.response), c.accepted);
            // Undoes what the direct call may have applied, so the checks below measure
            // finishWithResponse alone.
            Module().setStrategy(nullptr);
            SetBaseline();
        }
        handler.finishWithResponse(c.response);
        EXPECT_EQ(Module().strategy() != nullptr, c.applied);
        EXPECT_TRUE(Current() == (c.applied ? Settings{30, 2, 6} : kBaseline));
        ASSERT_TRUE(Store()->deleteObjectsByType(AnaEventStrategy::kPersistType, nullptr));
    }
}

TEST_F(AnalyticsEventModuleTest, TheQueryGoesToTheModulesAddressElseTheStrategys) {
    Analytics::getDefualtAnalytics().localStrategy()->setUrl(std::string("http://common/analytics/upload"));
    Module().setUploadUrl(std::string("http://events/analytics/upload"));
    std::shared_ptr<AnaRequestDataPackage> query = AnaEventStrategyHandler::sharedInstance().buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://events/analytics/upload"));
    EXPECT_EQ(query->requestPackage->cmd, AnaEventStrategyHandler::kQueryCmd);
    EXPECT_EQ(query->priority, AnaRequestDataPackage::kPriorityHigh);
    EXPECT_EQ(query->handlerKey, std::optional<std::string>(AnaEventStrategyHandler::kHandlerKey));
    EXPECT_TRUE(query->needRetry);
    // The query is a bare command without a body.
    EXPECT_EQ(query->requestPackage->sBuffer, nullptr);

    // Without an address of its own the module falls back to the one in the common strategy.
    Module().setUploadUrl(std::nullopt);
    query = AnaEventStrategyHandler::sharedInstance().buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://common/analytics/upload"));

    Analytics::getDefualtAnalytics().localStrategy()->setUrl(std::nullopt);
    // With neither address there is nowhere to send, so no query is built and starting one reports
    // false.
    EXPECT_EQ(AnaEventStrategyHandler::sharedInstance().buildStrategyQuery(), nullptr);
    EXPECT_FALSE(AnaEventStrategyHandler::sharedInstance().startStrategyQuery());
}

// Without an entry for the module no strategy is needed, whatever the flags say. With an entry,
// one is needed if none is in force; if there is one, a new query takes both needDetail on the
// entry and enforceQuery on the common strategy.
TEST_F(AnalyticsEventModuleTest, AStrategyIsNeededWithoutOneOrWhenTheCommonStrategyEnforcesIt) {
    struct NeedCase {
        bool entry;
        bool inForce;
        bool needDetail;
        bool enforceQuery;
        bool expected;
    };
    const std::vector<NeedCase> cases = {
        {false, false, true, true, false}, {true, false, false, false, true}, {true, true, true, true, true},
        {true, true, false, true, false},  {true, true, true, false, false},
    };
    for (const NeedCase& c : cases) {
        // Names the case by its four inputs as digits: 1101 is an entry, a strategy in force, no
        // needDetail, and enforceQuery.
        SCOPED_TRACE(std::to_string(c.entry) + std::to_string(c.inForce) + std::to_string(c.needDetail) +
                     std::to_string(c.enforceQuery));
        // A new common strategy in each round, so an entry added for one case can't be seen by the
        // next.
        auto common = AnaLocalStrategy::getObjWithDefaultSet();
        common->setEnforceQuery(c.enforceQuery);
        if (c.entry) {
            auto entry = std::make_shared<AnaModuleStrategy>(AnalyticsEventModule::kKey);
            entry->setNeedDetail(c.needDetail);
            common->addModuleStrategy(entry);
        }
        Analytics::getDefualtAnalytics().setLocalStrategy(common);
        Module().setStrategy(c.inForce ? Strategy(30, 2, 6) : nullptr);
        EXPECT_EQ(Module().needStrategy(), c.expected);
    }
}

TEST_F(AnalyticsEventModuleTest, TheUsageReportAnHourAfterSwitchOnSpansTheHour) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    model.setLastRecordTime(0);
    // Two odd numbers that are easy to find again in the report as A41 and A42.
    model.setAppUseTime(1234);
    model.setAppAvaTime(5678);
    SwitchOn();
    const int64_t switchedOn = AnaWallClock::nowMs();
    EXPECT_EQ(Module().lastUsageReportTime(), switchedOn);
    // One millisecond short of the interval: nothing may have been reported yet.
    mClock.Advance(AnalyticsEventModule::kUsageReportIntervalMs - 1);
    Settle();
    EXPECT_TRUE(UsageValues().empty());
    mClock.Advance(1);
    Settle();
    const int64_t now = switchedOn + AnalyticsEventModule::kUsageReportIntervalMs;
    const std::vector<std::string> values = UsageValues();
    ASSERT_EQ(values.size(), 1u);
    // A43 and A44 are the two ends of the span, the switch-on and the moment the timer fired. The
    // text is searched for, not compared whole, because the event value may hold other pairs
    // around it.
    EXPECT_NE(values[0].find("A41=1234&A42=5678&A43=" + std::to_string(switchedOn) + "&A44=" + std::to_string(now) +
                             "&"),
              std::string::npos)
        << values[0];
    EXPECT_EQ(Module().lastUsageReportTime(), now);
}

TEST_F(AnalyticsEventModuleTest, SwitchingOffStopsBothTimersAndLeavesTheMixedUploadAndQuery) {
    // With a second module the combined query covers the event module exactly while it takes part.
    StandInModule speed(AnalyticsModule::kSpeedModuleKey, 70);
    AnaMixStrategyQueryHandler& mixQuery = AnaMixStrategyQueryHandler::sharedInstance();
    ASSERT_TRUE(mixQuery.registModule(&speed));
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // Asks the uploader and the combined query separately and expects them to agree, so the module
    // can't leave one and stay in the other.
    const auto takesPart = [&] {
        const std::vector<int32_t> types = Uploader().getAllSupportedPersistTypes();
        const bool uploads =
            std::find(types.begin(), types.end(), NSEventRecord::kPersistType) != types.end();
        EXPECT_EQ(uploads, mixQuery.supportMixStrategyQuery(AnalyticsEventModule::kKey));
        return uploads;
    };
    // Puts in a marker, lets one refresh interval pass and returns what is there then. Settle
    // alone isn't enough, as the refresh runs on a queue of its own, which must be empty before
    // the value is read. A result of stale means no refresh took place.
    const auto apnAfterAMinute = [&] {
        model.setApn(std::string("stale"));
        mClock.Advance(AnalyticsEventModule::kNetInfoRefreshIntervalMs);
        Settle();
        AnalyticsOperationCenter::sharedInstance().netInfoRefreshQueue().waitUntilAllOperationsAreFinished();
        return model.apn();
    };

    model.setApn(std::string("stale"));
    SwitchOn();
    AnalyticsOperationCenter::sharedInstance().netInfoRefreshQueue().waitUntilAllOperationsAreFinished();
    // Refreshed at once on switching on, then every minute.
    EXPECT_EQ(model.apn(), std::optional<std::string>(AnaNetworkUtil::getAPN()));
    EXPECT_EQ(apnAfterAMinute(), std::optional<std::string>(AnaNetworkUtil::getAPN()));
    EXPECT_TRUE(takesPart());
    EXPECT_TRUE(Module().appUsageTimerRunning());
    EXPECT_TRUE(Module().netInfoTimerRunning());

    SwitchOff();
    EXPECT_FALSE(takesPart());
    EXPECT_FALSE(Module().appUsageTimerRunning());
    EXPECT_FALSE(Module().netInfoTimerRunning());
    // Zero stands for no report span under way.
    EXPECT_EQ(Module().lastUsageReportTime(), 0);
    EXPECT_EQ(apnAfterAMinute(), std::optional<std::string>("stale"));
    // Two whole intervals pass with the module off, so a usage timer still running would have
    // shown up.
    mClock.Advance(2 * AnalyticsEventModule::kUsageReportIntervalMs);
    Settle();
    EXPECT_TRUE(UsageValues().empty());

    // On again: both timers start afresh.
    SwitchOn();
    EXPECT_TRUE(takesPart());
    EXPECT_TRUE(Module().appUsageTimerRunning());
    EXPECT_TRUE(Module().netInfoTimerRunning());
    // The new span begins at the second switch-on, so the hours spent switched off aren't counted
    // into the next report.
    EXPECT_EQ(Module().lastUsageReportTime(), AnaWallClock::nowMs());
    mClock.Advance(AnalyticsEventModule::kUsageReportIntervalMs);
    Settle();
    EXPECT_EQ(UsageValues().size(), 1u);
    // speed lives on this test's stack while the query handler is shared, so it must be taken out
    // before the test returns.
    mixQuery.removeModule(&speed);
}

TEST(AnaEventStrategyTest, TheStoredFormIsAKeyedArchiveOfTheThreeValues) {
    const std::string archive = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>maxSize</key>\n\t<integer>30</integer>\n"
                                "\t<key>realDelay</key>\n\t<integer>2</integer>\n"
                                "\t<key>realMax</key>\n\t<integer>6</integer>\n"
                                "</dict>\n</plist>\n";
    AnaEventStrategy strategy;
    EXPECT_EQ(strategy.type(), AnaEventStrategy::kPersistType);
    strategy.setMaxSize(30);
    strategy.setRealDelay(2);
    strategy.setRealMax(6);
    // Compared byte for byte, so the order of the keys, the tabs and the line ends belong to the
    // stored form.
    EXPECT_EQ(strategy.encodeData(), std::vector<uint8_t>(archive.begin(), archive.end()));

    AnaEventStrategy read;
    ASSERT_TRUE(read.setEncodeData(std::vector<uint8_t>(archive.begin(), archive.end())));
    EXPECT_EQ(read.maxSize(), 30);
    EXPECT_EQ(read.realDelay(), 2);
    EXPECT_EQ(read.realMax(), 6);
    // Nothing to read: refused, the values stay.
    for (const std::string& bad : {std::string(), std::string("maxSize=30"), archive.substr(0, 60)}) {
        // An empty text, one that isn't an archive, and the archive cut off right after its
        // opening plist tag, before the dictionary begins.
        EXPECT_FALSE(read.setEncodeData(std::vector<uint8_t>(bad.begin(), bad.end()))) << bad;
    }
    EXPECT_EQ(read.maxSize(), 30);
}

TEST(AnaEventStrategyTest, TheWireFormReadsTheThreeValuesAndSkipsTheMap) {
    // maxSize 20000 as an int16, realDelay 0 as a zero, realMax 7, then the map at tag 3 with one
    // entry "k" -> bytes AB CD.
    const std::vector<uint8_t> body = {0x01, 0x4E, 0x20, 0x1C, 0x20, 0x07,
                                       0x38, 0x00, 0x01, 0x06, 0x01, 'k', 0x1D, 0x00, 0x00, 0x02, 0xAB, 0xCD};
    // In the body, 01 4E 20 is tag 0 as an int16 (0x4E20 = 20000), 1C is tag 1 as a zero and 20 07
    // is tag 2 with 7. Head 38 opens the map, whose size, key and byte list follow and must be
    // skipped without making the decoding fail.
    AnaEventStrategy strategy;
    analyticsvmr::QuellInputStream in(body.data(), body.size());
    strategy.initLocalObjWithPovaBuffer(&in);
    EXPECT_FALSE(strategy.decodeFailed());
    // 20000 is far above the limit of 100 and is still read as it stands; decoding doesn't check
    // ranges.
    EXPECT_EQ(strategy.maxSize(), 20000);
    EXPECT_EQ(strategy.realDelay(), 0);
    EXPECT_EQ(strategy.realMax(), 7);
}

} // namespace AnalyticsEventModuleTestCases
