#include "CrashReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaCrashUploadHandler.h"
#include "AnaError.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaModuleStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsHttpPeer.h"
#include "AnalyticsInterface.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsPeerCrashStrategy.h"
#include "CrashHandler.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "NSExpUpload.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "TestSupport.h"

namespace CrashUploadTestCases {

namespace {

using Peer = testpeers::AnalyticsHttpPeer;

constexpr int64_t kNowMs = 1700000000000LL;
constexpr int64_t kMinuteMs = 60 * 1000;
constexpr int64_t kDayMs = 24 * 60 * kMinuteMs;

// A stored crash record: its name is its type; time and count as given.
struct StoredCrash {
    const char* type;
    int64_t age; // milliseconds before now
    int32_t count;
    size_t memoBytes = 0;
};

// What the delegate heard.
class RecordingDelegate : public CrashUploadResultDelegete {
public:
    void onUploadCrashSuccess() override {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeard.push_back("success");
    }
    void onUploadCrashFail(const std::string& message) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeard.push_back("fail: " + message);
    }
    std::vector<std::string> heard() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mHeard;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mHeard;
};

// The shared engine, crash module and reporter over a store in a fresh home, the crash module's
// address a loopback analytics server, and a cellular network unless a test says otherwise.
class CrashUploadTest : public ::testing::Test {
protected:
    CrashUploadTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        const std::string documents = mHome.Path() + "/Documents";
        host::CreateDirectories(documents);
        AnalyticsInterface::ResetForTesting();
        AnalyticsInterface::setDBPathAndReBuild(documents, nullptr);
        AnaWallClock::setStartForTesting(kNowMs);
        host::SetNetworkStatus(host::kNetworkStatusCellular);
        EXPECT_TRUE(mPeer.StartThread());
        AnalyticsCrashModule::sharedInstance().setUploadUrl(mPeer.Url());
        CrashHandler::sharedInstance().initStatistics();
        CrashReporter::sharedInstance().cleanCrashRecord();
    }
    ~CrashUploadTest() override {
        Settle();
        mPeer.Stop();
        AnalyticsInterface::ResetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    // Every queued upload built, sent and answered.
    static void Settle() {
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(AnaNetWorkHandlerQueue::sharedInstance().waitUntilAllOperationsAreFinished(
            testsupport::kHangGuard));
    }

    static void Store(const std::vector<StoredCrash>& crashes) {
        for (const StoredCrash& c : crashes) {
            auto record = std::make_shared<NSExpUpload>();
            record->exceptionType = c.type;
            record->hash = c.type;
            record->setMd5(NSExpUpload::md5OfHash(c.type));
            record->setTime(kNowMs - c.age);
            record->cashTime = kNowMs - c.age;
            record->setCount(c.count);
            record->memo = std::string(c.memoBytes, 'm');
            AnaError error;
            ASSERT_TRUE(AnaSqlitePersistHandler::getDefaultHandler()->saveObject(record, &error))
                << error.description;
        }
    }

    // The stored crash records: type -> count.
    static std::map<std::string, int32_t> Rows() {
        std::map<std::string, int32_t> rows;
        auto read = AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(
            NSExpUpload::kPersistType, 100, nullptr);
        for (const auto& row : read.value_or(AnaSqlitePersistHandler::Records())) {
            auto crash = std::dynamic_pointer_cast<NSExpUpload>(row);
            rows[crash ? crash->exceptionType : "(not a crash)"] = row->count();
        }
        return rows;
    }

    static std::vector<std::string> Types(const std::vector<std::shared_ptr<NSExpUpload>>& records) {
        std::vector<std::string> types;
        for (const auto& record : records) {
            types.push_back(record->exceptionType);
        }
        return types;
    }

    // The crash list of a request.
    static std::vector<std::shared_ptr<NSExpUpload>> Sent(const std::shared_ptr<NSRequestPackage>& request) {
        auto package =
            request ? std::dynamic_pointer_cast<NSExceptionUploadPackage>(request->sBuffer) : nullptr;
        return package ? package->list : std::vector<std::shared_ptr<NSExpUpload>>();
    }

    // The crash types of every crash upload the server read, one list per upload.
    std::vector<std::vector<std::string>> Uploads() const {
        std::vector<std::vector<std::string>> uploads;
        for (const Peer::Logged& logged : mPeer.Requests()) {
            EXPECT_TRUE(logged.crashesProblem.empty()) << logged.crashesProblem;
            if (logged.crashes) {
                std::vector<std::string> types;
                for (const auto& crash : *logged.crashes) {
                    types.push_back(crash.exceptionType);
                }
                uploads.push_back(types);
            }
        }
        return uploads;
    }

    // Crash uploads get an answer of command 206 with this result.
    void AnswerUploads(int64_t result) {
        Peer::Script script;
        script.answer.cmd = CrashReporter::kUploadCmd;
        script.answer.result = result;
        mPeer.SetCommandScript(CrashReporter::kUploadCmd, script);
    }

    struct Counters {
        int32_t uploadCount;
        int32_t uploadTimes;
        int32_t successTimes;
    };
    static Counters Read() {
        CrashHandler& handler = CrashHandler::sharedInstance();
        return {handler.getCrashUploadCount(), handler.getCrashUploadTimes(),
                handler.getCrashUploadSuccessTimes()};
    }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
    Peer mPeer{AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey()};
};

// The answer handler's other outcomes: no answer does nothing; a transport failure and a refusal
// both tell the delegate "unknown err"; an accepted answer to a request without a crash package
// counts nothing but still tells of the success.
TEST_F(CrashUploadTest, TheHandlersOtherOutcomesTouchNoCounter) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    auto delegate = std::make_shared<RecordingDelegate>();
    AnswerUploads(0);
    reporter.uploadCrashes(delegate);
    Settle();
    ASSERT_EQ(delegate->heard(), std::vector<std::string>{"success"}) << "an empty upload is still taken";
    const Counters before = Read();

    auto refused = std::make_shared<NSResponsePackage>();
    refused->result = 5;
    auto accepted = std::make_shared<NSResponsePackage>();
    AnaError failure;
    failure.code = 11;
    failure.description = "timed out";
    {
        AnaCrashUploadHandler handler;
        handler.finishWithResponse(nullptr);
        handler.failWithResponse(failure);
        handler.failWithResponse(AnaError());
        handler.finishWithResponse(refused);
        handler.finishWithResponse(accepted); // no request at all
    }
    EXPECT_EQ(delegate->heard(),
              (std::vector<std::string>{"success", "fail: unknown err", "fail: unknown err",
                                        "fail: unknown err", "success"}));
    const Counters after = Read();
    EXPECT_EQ(after.uploadCount, before.uploadCount);
    EXPECT_EQ(after.successTimes, before.successTimes);
    EXPECT_EQ(after.uploadTimes, before.uploadTimes);
}

// Merge mode, three records per upload off Wi-Fi and ten on it; the never-uploaded ones first,
// newest first, then repeats from before today; the first record however large, later ones while
// the upload stays below 30,720 bytes.
TEST_F(CrashUploadTest, AnUploadTakesTheNewestNewCrashesThenOlderRepeatsWithinItsSize) {
    std::vector<StoredCrash> twelve;
    static const char* const kTwelve[] = {"n1", "n2", "n3", "n4",  "n5",  "n6",
                                          "n7", "n8", "n9", "n10", "n11", "n12"};
    for (int i = 0; i < 12; ++i) {
        twelve.push_back({kTwelve[i], (12 - i) * kMinuteMs, 0});
    }
    struct Case {
        const char* name;
        bool wifi;
        std::vector<StoredCrash> stored;
        size_t sent;
        std::vector<std::string> first; // the leading types expected
    };
    const Case cases[] = {
        {"four new crashes give the three newest",
         false,
         {{"a", 4 * kMinuteMs, 0}, {"b", 3 * kMinuteMs, 0}, {"c", 2 * kMinuteMs, 0}, {"d", kMinuteMs, 0}},
         3,
         {"d", "c", "b"}},
        {"two new crashes and three older repeats give the two and the first repeat",
         false,
         {{"new1", 2 * kMinuteMs, 0},
          {"new2", kMinuteMs, 0},
          {"old1", 3 * kDayMs, 2},
          {"old2", 4 * kDayMs, 2},
          {"old3", 5 * kDayMs, 3}},
         3,
         {"new2", "new1"}},
        {"twelve new crashes on Wi-Fi give ten", true, twelve, 10, {"n12", "n11"}},
        {"the first record goes however large",
         false,
         {{"huge", kMinuteMs, 0, 40000}, {"small", 2 * kMinuteMs, 0}},
         1,
         {"huge"}},
        {"a large second record waits",
         false,
         {{"small", kMinuteMs, 0}, {"big", 2 * kMinuteMs, 0, 31000}},
         1,
         {"small"}},
        {"records that fit all go",
         false,
         {{"x", kMinuteMs, 0, 9000}, {"y", 2 * kMinuteMs, 0, 9000}},
         2,
         {"x", "y"}},
        {"nothing waits: an empty list", false, {}, 0, {}},
    };
    CrashReporter& reporter = CrashReporter::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.cleanCrashRecord();
        host::SetNetworkStatus(c.wifi ? host::kNetworkStatusWiFi : host::kNetworkStatusCellular);
        Store(c.stored);
        CrashHandler::Records taken;
        const std::shared_ptr<NSRequestPackage> request =
            reporter.getUploadPkg(CrashReporter::kMaxUploadBytes, false, &taken);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->cmd, CrashReporter::kUploadCmd);
        const std::vector<std::string> sent = Types(Sent(request));
        ASSERT_EQ(sent.size(), c.sent);
        EXPECT_EQ(Types(taken), sent);
        EXPECT_EQ(std::vector<std::string>(sent.begin(),
                                           sent.begin() + static_cast<std::ptrdiff_t>(c.first.size())),
                  c.first);
        if (std::string(c.name).find("repeat") != std::string::npos) {
            const auto repeats = CrashHandler::sharedInstance().getCrashBeforeTodayWithMoreThanOneCount(3);
            ASSERT_TRUE(repeats && !repeats->empty());
            EXPECT_EQ(sent[2], repeats->front()->exceptionType);
        }
        EXPECT_EQ(Rows().size(), c.stored.size()) << "building the package leaves the store as it is";
    }
}

struct AnswerCase {
    const char* name;
    bool merge;
    int64_t result;
    std::vector<StoredCrash> stored;
    std::map<std::string, int32_t> rowsAfter;
    int32_t uploadCountGain;
    int32_t successGain;
    const char* heard;
};

// The answer decides: a result-0 answer post-processes the uploaded records (merge mode marks
// today's with count 1 and deletes older ones; otherwise all go), counts them (each record's count,
// less 1 above 1) and the successful upload; a refusal leaves records and counters as they were.
TEST_F(CrashUploadTest, OnlyAnAcceptedUploadPostProcessesAndCountsItsRecords) {
    const AnswerCase cases[] = {
        {"merge mode, accepted",
         true,
         0,
         {{"today1", kMinuteMs, 0}, {"today2", 2 * kMinuteMs, 0}, {"older", 3 * kDayMs, 3}},
         {{"today1", 1}, {"today2", 1}},
         4, // 1 + 1 + (3 - 1)
         1,
         "success"},
        {"outside merge mode, accepted",
         false,
         0,
         {{"a", kMinuteMs, 0}, {"b", 2 * kMinuteMs, 0}},
         {},
         0,
         1,
         "success"},
        {"merge mode, refused", true, 1, {{"a", kMinuteMs, 0}}, {{"a", 0}}, 0, 0, "fail: unknown err"},
        {"outside merge mode, refused",
         false,
         -3,
         {{"a", kMinuteMs, 0}, {"b", 2 * kMinuteMs, 0}},
         {{"a", 0}, {"b", 0}},
         0,
         0,
         "fail: unknown err"},
    };
    CrashReporter& reporter = CrashReporter::sharedInstance();
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.cleanCrashRecord();
        reporter.setExpMergeUpload(c.merge);
        AnswerUploads(c.result);
        Store(c.stored);
        const Counters before = Read();
        auto delegate = std::make_shared<RecordingDelegate>();
        EXPECT_TRUE(reporter.uploadCrashes(delegate));
        Settle();
        EXPECT_EQ(Rows(), c.rowsAfter);
        const Counters after = Read();
        EXPECT_EQ(after.uploadCount - before.uploadCount, c.uploadCountGain);
        EXPECT_EQ(after.successTimes - before.successTimes, c.successGain);
        EXPECT_EQ(after.uploadTimes - before.uploadTimes, 1) << "every queued upload counts";
        EXPECT_EQ(delegate->heard(), std::vector<std::string>{c.heard});
    }
    reporter.setExpMergeUpload(true);
}

// A refused upload loses nothing: the next upload sends the same records, and its acceptance
// marks them.
TEST_F(CrashUploadTest, ARefusedUploadIsSentAgainByTheNextOne) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    Store({{"first", kMinuteMs, 0}, {"second", 2 * kMinuteMs, 0}});
    AnswerUploads(2);
    reporter.uploadCrashes(nullptr);
    Settle();
    EXPECT_EQ(Rows(), (std::map<std::string, int32_t>{{"first", 0}, {"second", 0}}));
    EXPECT_TRUE(CrashHandler::sharedInstance().expExist());

    AnswerUploads(0);
    reporter.uploadCrashes(nullptr);
    Settle();
    const std::vector<std::string> both = {"first", "second"};
    EXPECT_EQ(Uploads(), (std::vector<std::vector<std::string>>{both, both}));
    EXPECT_EQ(Rows(), (std::map<std::string, int32_t>{{"first", 1}, {"second", 1}}));
    EXPECT_FALSE(CrashHandler::sharedInstance().expExist()) << "nothing waits once they were taken";
}

// A host that installs with uploadAtomatic sends the waiting crashes at once; without it, nothing
// goes until a start asks.
TEST_F(CrashUploadTest, InstallingWithUploadAtomaticSendsTheWaitingCrashesAtOnce) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    Store({{"first", kMinuteMs, 0}});
    AnswerUploads(0);
    reporter.install(std::string("u"), false);
    Settle();
    ASSERT_TRUE(reporter.installed());
    EXPECT_TRUE(Uploads().empty());
    reporter.uninstall();

    reporter.install(std::string("u"), true);
    Settle();
    EXPECT_EQ(Uploads(), (std::vector<std::vector<std::string>>{{"first"}}));
    reporter.uninstall();
}

// A host that cleans before upload gets the records post-processed as the package is built,
// whatever the answer.
TEST_F(CrashUploadTest, CleaningBeforeUploadPostProcessesAsThePackageIsBuilt) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    EXPECT_FALSE(reporter.isCleanBeforeUpload());
    reporter.setCleanBeforeUpload(true);
    Store({{"today", kMinuteMs, 0}, {"older", 3 * kDayMs, 2}});
    AnswerUploads(1);
    const Counters before = Read();
    reporter.uploadCrashes(nullptr);
    Settle();
    EXPECT_EQ(Rows(), (std::map<std::string, int32_t>{{"today", 1}}));
    EXPECT_EQ(Read().uploadCount, before.uploadCount);

    Store({{"next", kMinuteMs / 2, 0}});
    AnswerUploads(0);
    reporter.uploadCrashes(nullptr);
    Settle();
    EXPECT_EQ(Rows(), (std::map<std::string, int32_t>{{"today", 1}, {"next", 1}}));
    EXPECT_EQ(Read().uploadCount, before.uploadCount + 1);
    EXPECT_EQ(Read().successTimes, before.successTimes + 1);
}

// The host's attach log goes with the first record of an upload, joined to the record's own; the
// stored record keeps only its own, also after post-processing writes it back.
TEST_F(CrashUploadTest, TheAttachLogTravelsWithTheFirstRecordOnly) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    CrashHandler& handler = CrashHandler::sharedInstance();
    Store({{"plain", kMinuteMs, 0}});
    handler.setAttachLog(std::string("host log"));
    std::vector<std::shared_ptr<NSExpUpload>> sent = Sent(reporter.getUploadPkg(0, false));
    ASSERT_EQ(sent.size(), 1u);
    const NSExpAttachment* attached = sent[0]->attachmentNamed("crash_attach.log");
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(std::string(attached->data.begin(), attached->data.end()), "host log");
    EXPECT_EQ(attached->type, 11);

    // A record that has its own attach log gets the host's appended.
    reporter.cleanCrashRecord();
    auto own = std::make_shared<NSExpUpload>();
    own->exceptionType = "own";
    own->setMd5(NSExpUpload::md5OfHash("own"));
    own->setTime(kNowMs - kMinuteMs);
    NSExpAttachment log;
    log.type = 11;
    log.fileName = "crash_attach.log";
    log.data = {'o', 'l', 'd'};
    own->attachmentList.push_back(log);
    ASSERT_TRUE(AnaSqlitePersistHandler::getDefaultHandler()->saveObject(own, nullptr));
    sent = Sent(reporter.getUploadPkg(0, false));
    ASSERT_EQ(sent.size(), 1u);
    attached = sent[0]->attachmentNamed("crash_attach.log");
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(std::string(attached->data.begin(), attached->data.end()), "old;\nhost log");

    AnswerUploads(0);
    reporter.uploadCrashes(nullptr);
    Settle();
    auto rows = AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(
        NSExpUpload::kPersistType, 10, nullptr);
    ASSERT_TRUE(rows && rows->size() == 1u);
    auto stored = std::dynamic_pointer_cast<NSExpUpload>(rows->front());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->count(), 1);
    ASSERT_EQ(stored->attachmentList.size(), 1u);
    EXPECT_EQ(std::string(stored->attachmentList[0].data.begin(), stored->attachmentList[0].data.end()),
              "old");
    handler.setAttachLog(std::nullopt);
}

// The host's own sending: the bytes wait for its word; a second call before it gives the same bytes
// with error 8; its yes removes exactly the records it sent, its no keeps them.
TEST_F(CrashUploadTest, TheHostDrivenUploadConfirmsTheRecordsItSent) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    struct Case {
        const char* name;
        bool result;
        std::map<std::string, int32_t> rowsAfter;
    };
    const Case cases[] = {
        {"the host sent them", true, {{"later", 0}}},
        {"the host failed", false, {{"a", 0}, {"b", 0}, {"c", 0}, {"later", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.cleanCrashRecord();
        Store({{"a", kMinuteMs, 0}, {"b", 2 * kMinuteMs, 0}, {"c", 3 * kMinuteMs, 0}});
        AnaError error;
        const std::optional<std::vector<uint8_t>> bytes = reporter.getUploadData(false, &error);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_FALSE(bytes->empty());
        EXPECT_EQ(error.code, 0);
        // A record stored meanwhile is not part of what the host sent.
        Store({{"later", 30 * 1000, 0}});
        AnaError again;
        EXPECT_EQ(reporter.getUploadData(false, &again), bytes);
        EXPECT_EQ(again.code, CrashReporter::kUploadDataErrorCode);
        EXPECT_TRUE(reporter.uploadFinishWithResult(c.result, nullptr));
        EXPECT_EQ(Rows(), c.rowsAfter);
        AnaError fresh;
        EXPECT_TRUE(reporter.getUploadData(true, &fresh).has_value());
        EXPECT_EQ(fresh.code, 0) << "nothing was pending any more";
    }
}

// The crash strategy an accepted upload's answer carries is put in force before its records are
// post-processed: a server that switches merging off has them deleted rather than marked.
TEST_F(CrashUploadTest, TheAnswersCrashStrategyDecidesHowItsRecordsArePostProcessed) {
    auto common = std::make_shared<AnaLocalStrategy>();
    common->addModuleStrategy(std::make_shared<AnaModuleStrategy>(AnalyticsCrashModule::kKey));
    common->setUseServer(true);
    Analytics::getDefualtAnalytics().setLocalStrategy(common);
    CrashReporter& reporter = CrashReporter::sharedInstance();
    ASSERT_TRUE(reporter.isExpMergeUpload());
    Peer::Script script;
    script.answer.cmd = 302;
    script.answer.buffer = testpeers::BuildAnalyticsPeerCrashStrategy(0);
    mPeer.SetCommandScript(CrashReporter::kUploadCmd, script);
    Store({{"today", kMinuteMs, 0}});
    reporter.uploadCrashes(nullptr);
    Settle();
    EXPECT_FALSE(reporter.isExpMergeUpload());
    EXPECT_TRUE(Rows().empty()) << "deleted outside merge mode";
}

// At a start the crash module uploads the waiting crashes; when none wait it asks for its crash
// strategy instead (it has none yet), to its own address.
TEST_F(CrashUploadTest, AStartUploadsWaitingCrashesOrAsksForTheCrashStrategy) {
    struct Case {
        const char* name;
        std::vector<StoredCrash> stored;
        int64_t sent;
        int64_t notSent;
    };
    const Case cases[] = {
        {"a crash waits", {{"waiting", kMinuteMs, 0}}, 206, 202},
        {"nothing waits", {}, 202, 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsInterface::ResetForTesting();
        CrashReporter::sharedInstance().cleanCrashRecord();
        AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
        Settle();
        auto common = std::make_shared<AnaLocalStrategy>();
        common->addModuleStrategy(std::make_shared<AnaModuleStrategy>(AnalyticsCrashModule::kKey));
        Analytics::getDefualtAnalytics().setLocalStrategy(common);
        AnalyticsCrashModule& module = AnalyticsCrashModule::sharedInstance();
        ASSERT_TRUE(module.isEnabled());
        module.setUploadUrl(mPeer.Url());
        AnswerUploads(0);
        Store(c.stored);
        const size_t before = mPeer.Requests().size();
        EXPECT_TRUE(module.uploadModuleHistoryData());
        Settle();
        std::vector<int64_t> commands;
        const std::vector<Peer::Logged> requests = mPeer.Requests();
        for (size_t i = before; i < requests.size(); ++i) {
            commands.push_back(requests[i].request.cmd);
        }
        EXPECT_NE(std::find(commands.begin(), commands.end(), c.sent), commands.end());
        EXPECT_EQ(std::find(commands.begin(), commands.end(), c.notSent), commands.end());
    }
}

// At a start after a crash whose count is at least 1, the crash module reports the statistics
// event with its seven counters; without a waiting crash flag it does not, nor at the first start
// of a new application version (the counters and the flag belong to the version before; the test
// process may be such a start).
TEST_F(CrashUploadTest, TheStatisticsEventFollowsAStartAfterACrash) {
    CrashHandler& handler = CrashHandler::sharedInstance();
    handler.saveCrashCount(std::max(handler.getCrashCount(), 1));
    struct Case {
        const char* name;
        bool crashed;
        size_t events;
    };
    const Case cases[] = {{"after a crash", true, 1}, {"after a normal close", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsInterface::ResetForTesting();
        handler.persistLastCrashNeedReport(c.crashed);
        AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
        Settle();
        AnalyticsCrashModule& module = AnalyticsCrashModule::sharedInstance();
        ASSERT_TRUE(module.isEnabled());
        module.setUploadUrl(mPeer.Url());
        EXPECT_TRUE(module.uploadModuleHistoryData());
        Settle();
        std::vector<AnalyticsInterface::Call> events;
        for (const AnalyticsInterface::Call& call : AnalyticsInterface::CallsForTesting()) {
            if (call.text == "vesk_CrashStatistics") {
                events.push_back(call);
            }
        }
        const bool newVersion = AnaModel::getDefualtAnaModel().isVersionChanged();
        ASSERT_EQ(events.size(), newVersion ? 0u : c.events);
        if (events.empty()) {
            continue;
        }
        EXPECT_EQ(events[0].operation, "onDirectUserAction");
        EXPECT_TRUE(events[0].flag);
        const AnalyticsInterface::Params expected = {
            {"CrashCount", std::to_string(handler.getCrashCount())},
            {"CrashUploadSucessCount", std::to_string(handler.getCrashUploadCount())},
            {"CrashHandlerCrashCount", std::to_string(handler.getCrashHandlerCrashCount())},
            {"CrashHandlerFailCount", std::to_string(handler.getCrashHandlerFailCrashCount())},
            {"CrashUploadTimes", std::to_string(handler.getCrashUploadTimes())},
            {"CrashUploadSuccessTimes", std::to_string(handler.getCrashUploadSuccessTimes())},
            {"AppStartCount", std::to_string(AnaModel::getDefualtAnaModel().appStartCountCurrVersion())},
        };
        EXPECT_EQ(events[0].params, expected);
        EXPECT_NE(events[0].params.at("CrashCount"), "0");
        // The flag was cleared by the first question; set again, it stays: a process asks once.
        EXPECT_EQ(handler.hasLastCrashNeedReport(), false);
        handler.persistLastCrashNeedReport(true);
        EXPECT_TRUE(CrashReporter::sharedInstance().isLastCloseByCrash());
        EXPECT_TRUE(handler.hasLastCrashNeedReport());
    }
}

} // namespace

} // namespace CrashUploadTestCases
