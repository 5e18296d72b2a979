/*
 * Checks how the mix uploader sizes, limits and sends its requests, and when the combined strategy
 * query applies. Most tests walk a table of cases against the shared uploader and the default
 * store, whose state outlives a row, so rows clear or reset what the next one must not see. The
 * upload test adds a peer that records what it receives and a confirmer that holds the upload
 * still while the test looks at it. The answer test calls finishWithResponse directly and needs no
 * network.
 */
#include "AnaMixDataUploader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "../../../common/network/tests/AnaNetworkTestSupport.h"
#include "../../strategy/tests/AnaStrategyTestSupport.h"
#include "AnaCipherKeys.h"
#include "AnaMixStrategyQueryHandler.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"

namespace AnaMixDataUploaderTestCases {

namespace {

using anastrattest::AnaStrategyTest;
using anastrattest::CountingProcesser;
using anastrattest::StandInModule;
using persisttest::kOtherTestType;
using persisttest::kTestType;

// mEvents has key 1 and draws on records of kTestType, mSpeed has key 2 and draws on
// kOtherTestType. The two types keep their records apart, so a count shows which module's records
// were taken.
class AnaMixDataUploaderTest : public AnaStrategyTest {
protected:
    AnaMixDataUploader& Uploader() { return AnaMixDataUploader::sharedInstance(); }
    AnaSqlitePersistHandler* Store() { return AnaSqlitePersistHandler::getDefaultHandler(); }

    void StoreRecords(int32_t type, int count, const std::string& text = "r") {
        AnaSqlitePersistHandler::Records records;
        for (int i = 0; i < count; ++i) {
            records.push_back(persisttest::MakeRecord(type, text, i));
        }
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(Store()->saveObjects(records, nullptr));
    }
    int32_t Stored(int32_t type = kTestType) { return Store()->getObjectCountOfType(type, nullptr); }
    void Clear() {
        Store()->deleteObjectsByType(kTestType, nullptr);
        Store()->deleteObjectsByType(kOtherTestType, nullptr);
    }

    StandInModule mEvents{1, kTestType};
    StandInModule mSpeed{2, kOtherTestType};
};

TEST_F(AnaMixDataUploaderTest, WiFiHalvesTheTriggerAndDoublesTheTake) {
    struct Case {
        int32_t network;
        int stored;
        bool trigger;
        size_t taken;
    };
    // The rows sit on both sides of each trigger: 24 and 25 records on Wi-Fi, 49 and 50 on
    // cellular. The 120 stored in the last two exceed either take, so they show the caps of 100
    // and 50.
    const Case cases[] = {
        {host::kNetworkStatusWiFi, 24, false, 24},     {host::kNetworkStatusWiFi, 25, true, 25},
        {host::kNetworkStatusCellular, 49, false, 49}, {host::kNetworkStatusCellular, 50, true, 50},
        {host::kNetworkStatusWiFi, 120, true, 100},    {host::kNetworkStatusCellular, 120, true, 50},
    };
    Uploader().registMixUploadModule(1, &mEvents);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + " " + std::to_string(c.stored));
        Clear();
        StoreRecords(kTestType, c.stored);
        host::SetNetworkStatus(c.network);
        EXPECT_EQ(Uploader().checkMixSizeForUpload(), c.trigger);
        std::vector<int32_t> ids;
        ASSERT_NE(Uploader().getUploadPkg(AnaMixDataUploader::kMaxUploadBytes, false, &ids), nullptr);
        EXPECT_EQ(ids.size(), c.taken);
        EXPECT_EQ(Stored(), c.stored) << "built without cleaning";
    }
}

TEST_F(AnaMixDataUploaderTest, OneModuleSendsUnderItsKeyAndSeveralAsAMix) {
    StoreRecords(kTestType, 3);
    StoreRecords(kOtherTestType, 2);
    struct Case {
        std::vector<std::pair<int32_t, AnalyticsModule*>> modules;
        int32_t cmd;
        size_t records;
        bool mix;
    };
    // A single module's own key becomes the command, with its 3 or 2 records in a plain body. Both
    // modules together give command 207 and 3 + 2 = 5 records in a mix package.
    const Case cases[] = {
        {{{1, &mEvents}}, 1, 3, false},
        {{{2, &mSpeed}}, 2, 2, false},
        {{{1, &mEvents}, {2, &mSpeed}}, 207, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        // Without the reset, key 1 of the first row would still be taken in the third and its
        // registration would be refused.
        Uploader().resetForTesting();
        for (const auto& [key, module] : c.modules) {
            EXPECT_TRUE(Uploader().registMixUploadModule(key, module));
        }
        std::vector<int32_t> ids;
        // A byte limit of 0 means no limit, so the record counts depend on the modules alone.
        const std::shared_ptr<NSRequestPackage> request = Uploader().getUploadPkg(0, false, &ids);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->cmd, c.cmd);
        EXPECT_EQ(ids.size(), c.records);
        if (c.mix) {
            EXPECT_NE(std::dynamic_pointer_cast<NSMixPackage>(request->sBuffer), nullptr);
        } else {
            auto body = std::dynamic_pointer_cast<povatest::RequestBody>(request->sBuffer);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->getPkgElements().size(), c.records);
        }
    }
    // The last row left key 1 registered, which is what makes this attempt a duplicate.
    EXPECT_FALSE(Uploader().registMixUploadModule(1, &mSpeed)) << "a key taken";
    Uploader().resetForTesting();
    EXPECT_EQ(Uploader().getUploadPkg(0, false), nullptr) << "no module";
}

TEST_F(AnaMixDataUploaderTest, TheFirstRecordGoesHoweverLarge) {
    struct Case {
        std::vector<int32_t> lengths;
        int32_t maxByte;
        size_t kept;
    };
    // The running total must stay below the limit: 100 + 200 = 300 fits under 301 but not under
    // 300, where only the first record is kept. 40960 exceeds 30720 on its own and is still kept,
    // as otherwise it could never leave the store. A limit of 0 keeps everything.
    const Case cases[] = {
        {{100, 200, 300}, 301, 2}, {{100, 200, 300}, 300, 1}, {{100, 200, 300}, 601, 3},
        {{40960, 10, 10}, 30720, 1}, {{100, 200}, 0, 2},      {{}, 100, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<AnalyticsPersistObject>> records;
        for (int32_t length : c.lengths) {
            records.push_back(persisttest::MakeRecord(kTestType, "r"));
            // The length is set by hand, so the limit can be tested without records that are
            // really that large.
            records.back()->setEncLength(length);
        }
        EXPECT_EQ(AnaMixDataUploader::doSizeProtect(records, c.maxByte).size(), c.kept) << c.maxByte;
    }

    // A stored 40 KB record: alone off Wi-Fi, with the small ones after it on Wi-Fi.
    Uploader().registMixUploadModule(1, &mEvents);
    // The large record is stored before the small ones because the outcome depends on it being the
    // first one taken.
    StoreRecords(kTestType, 1, std::string(40960, 'x'));
    StoreRecords(kTestType, 2);
    for (const auto& [network, taken] : {std::pair<int32_t, size_t>{host::kNetworkStatusCellular, 1},
                                         std::pair<int32_t, size_t>{host::kNetworkStatusWiFi, 3}}) {
        host::SetNetworkStatus(network);
        std::vector<int32_t> ids;
        ASSERT_NE(Uploader().getUploadPkg(AnaMixDataUploader::kMaxUploadBytes, false, &ids), nullptr);
        EXPECT_EQ(ids.size(), taken) << network;
    }
}

TEST_F(AnaMixDataUploaderTest, MaxPkgSizeTakesTwentyToAHundred) {
    // Nothing is reset between rows, so a refused value must leave the size as it was: 19 leaves
    // the initial 50, while 101, 0 and -5 leave the 100 set just before.
    for (const auto& [size, after] : {std::pair<int32_t, int32_t>{19, 50}, {20, 20}, {21, 21}, {99, 99},
                                      {100, 100}, {101, 100}, {0, 100}, {-5, 100}}) {
        Uploader().setMaxPkgSize(size);
        EXPECT_EQ(Uploader().maxPkgSize(), after) << size;
    }
}

TEST_F(AnaMixDataUploaderTest, TheUploadRuleDecidesWhenToSend) {
    struct Case {
        int32_t rule;
        int stored;
        bool afterWrite;
        bool atStart;
    };
    // Off Wi-Fi: 50 records fill a request.
    const Case cases[] = {
        {0, 1, true, true},  {1, 1, false, false}, {1, 50, true, false}, {2, 50, false, true},
        {3, 1, false, true}, {3, 50, true, true},  {3, 0, false, false}, {7, 50, false, false},
    };
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    Uploader().registMixUploadModule(1, &mEvents);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rule) + " " + std::to_string(c.stored));
        Clear();
        StoreRecords(kTestType, c.stored);
        // The rule is set on the engine's own local strategy, and both checks below must follow it
        // without being told.
        Analytics::getDefualtAnalytics().localStrategy()->setUploadStrategy(c.rule);
        EXPECT_EQ(Uploader().checkMaxSizeWithStrategy(), c.afterWrite);
        EXPECT_EQ(Uploader().checkOnstartUploadWithStrategy(), c.atStart);
    }
}

// Records leave the store only once the server has taken them.
TEST_F(AnaMixDataUploaderTest, AFailedUploadKeepsItsRecordsForTheNext) {
    ananettest::Peer peer(AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey());
    ASSERT_TRUE(peer.StartThread());
    Uploader().registMixUploadModule(1, &mEvents);
    Uploader().setUploadUrl(peer.Url());
    StoreRecords(kTestType, 3);

    // Holds the upload at the host's confirmation until the test has seen that a second upload
    // is refused meanwhile; then gives its answer.
    class GatedConfirmer : public AnaUploadConformer {
    public:
        explicit GatedConfirmer(bool answer) : mAnswer(answer) {}
        bool confirmUpload() override {
            std::unique_lock<std::mutex> lock(mMutex);
            // The predicate looks at mOpen itself, so an Open that comes before the wait is not
            // lost and a spurious wakeup does not let the upload through.
            mOpened.wait(lock, [this] { return mOpen; });
            return mAnswer;
        }
        void Open() {
            {
                // Setting the flag under the mutex keeps it from changing between the waiter's
                // check and its sleep, when the notification would be missed.
                std::lock_guard<std::mutex> lock(mMutex);
                mOpen = true;
            }
            mOpened.notify_all();
        }

    private:
        const bool mAnswer;
        std::mutex mMutex;
        std::condition_variable mOpened;
        bool mOpen = false;
    };
    struct Case {
        const char* name;
        bool decline;
        int64_t result;
        int32_t storedAfter;
        size_t requestsAfter;
    };
    // The rows build on one another, and requestsAfter is a running total. A decline sends nothing
    // and keeps the 3 records; result 1 from the server makes the first request and keeps them
    // too; result 0 makes the second and empties the store.
    const Case cases[] = {
        {"declined by the host", true, 0, 3, 0},
        {"refused by the server", false, 1, 3, 1},
        {"taken", false, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a gate of its own, since one that was opened stays open.
        auto gate = std::make_shared<GatedConfirmer>(!c.decline);
        AnalyticsNetwokHandler::setUploadConfirmer(gate);
        testpeers::AnalyticsHttpPeer::Script script;
        script.answer.result = c.result;
        peer.SetDefaultScript(script);
        ASSERT_TRUE(Uploader().doUpload());
        // The first upload is still held at the closed gate, so this call is sure to meet one
        // under way.
        EXPECT_FALSE(Uploader().doUpload()) << "one at a time";
        gate->Open();
        // The upload ends on another thread; the store and the request count are settled only once
        // isUploading turns false.
        ASSERT_TRUE(ananettest::WaitUntil([&] { return !Uploader().isUploading(); }));
        EXPECT_EQ(Stored(), c.storedAfter);
        EXPECT_EQ(peer.Requests().size(), c.requestsAfter);
    }
    // The confirmer is set for the whole class, so it is removed here to keep it out of later
    // uploads.
    AnalyticsNetwokHandler::setUploadConfirmer(nullptr);
    const auto requests = peer.Requests();
    // Fatal, because requests[1] is read below.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_TRUE(request.decoded) << request.problem;
        EXPECT_EQ(request.request.cmd, 1);
    }
    EXPECT_EQ(requests[1].request.buffer, requests[0].request.buffer) << "the same records again";
    EXPECT_FALSE(Uploader().doUpload()) << "nothing left";
    peer.Stop();
}

TEST_F(AnaMixDataUploaderTest, AMixAnswerAppliesTheEventAndSpeedStrategiesOnly) {
    // The processer for 302 is registered too, so its zero calls prove that the entry was skipped,
    // not that nobody could take it.
    CountingProcesser events(301), crash(302), speed(303);
    for (CountingProcesser* processer : {&events, &crash, &speed}) {
        AnaStrategyProcessFactory::sharedInstance().registProcesser(processer);
    }
    auto mix = std::make_shared<NSMixPackage>();
    for (int32_t cmd : {301, 302, 303}) {
        mix->mixMap[cmd] = std::make_shared<povatest::TestAnswer>();
    }
    auto response = std::make_shared<NSResponsePackage>();
    response->cmd = 304;
    response->sBuffer = mix;
    // The speed module is looked up among the engine's modules, not among those registered with
    // the uploader or the query handler.
    Analytics::getDefualtAnalytics().addModule(&mSpeed);
    {
        // Two separate objects, the uploader here and the query handler below, receive the same
        // answer; each applies it once, which gives the 2 calls expected for 301 and 303.
        AnaMixDataUploader answer;
        answer.finishWithResponse(response);
    }
    {
        AnaMixStrategyQueryHandler answer;
        answer.finishWithResponse(response);
    }
    EXPECT_EQ(events.calls, 2);
    EXPECT_EQ(crash.calls, 0);
    EXPECT_EQ(speed.calls, 2);
    // The same pointer is expected: the entry is passed on as it is, not copied.
    EXPECT_EQ(events.last, mix->mixMap[301]);
    EXPECT_EQ(mSpeed.functionRuns, 2) << "the speed module runs after each answer";
    EXPECT_FALSE(Uploader().processMixStrategy(std::make_shared<NSMixPackage>()));
}

TEST_F(AnaMixDataUploaderTest, TheCombinedQueryNeedsEveryModuleItCovers) {
    AnaMixStrategyQueryHandler& query = AnaMixStrategyQueryHandler::sharedInstance();
    StandInModule crash(3, kOtherTestType);
    struct Case {
        std::vector<AnalyticsModule*> modules;
        int32_t key;
        int32_t cmd;
    };
    // Events alone falls short of two modules. Events with crash makes two, but speed, which 204
    // also covers, is missing. In the last row both are registered, yet key 3 belongs to no
    // combined query.
    const Case cases[] = {
        {{&mEvents, &mSpeed}, 1, 204}, {{&mEvents, &mSpeed}, 2, 204}, {{&mEvents}, 1, -1},
        {{&mEvents, &crash}, 1, -1},   {{&mEvents, &mSpeed}, 3, -1},
    };
    for (const Case& c : cases) {
        query.resetForTesting();
        for (AnalyticsModule* module : c.modules) {
            EXPECT_TRUE(query.registModule(module));
        }
        EXPECT_EQ(query.getMixQueryKey(c.key), c.cmd) << c.modules.size() << " " << c.key;
        EXPECT_EQ(query.supportMixStrategyQuery(c.key), c.cmd != -1);
    }
    // From here on the checks rely on the last row having left the events and speed modules
    // registered.
    EXPECT_FALSE(query.registModule(&mEvents)) << "registered already";
    EXPECT_FALSE(query.registModule(nullptr));
    EXPECT_TRUE(query.removeModule(&mEvents));
    EXPECT_FALSE(query.removeModule(&mEvents));
}

} // namespace

} // namespace AnaMixDataUploaderTestCases
