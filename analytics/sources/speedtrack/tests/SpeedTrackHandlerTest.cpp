// The speed runner and the speed module on the SDK clock with a prober of the test's own: the daily
// limit and its midnight reset, the bound of targets a run probes, the gate, the running flag, the
// target set from the speed strategy answer and the store, the host's test lists and their events.

#include "SpeedTrackHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../../eventrecord/netflow/tests/AnaNetFlowTestSupport.h"
#include "../../eventrecord/tests/EventTestSupport.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaModuleStrategy.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRequestDataPackage.h"
#include "AnaSpeedStrategyHandler.h"
#include "AnaSpeedStrategyProcesser.h"
#include "AnaStoredNumber.h"
#include "AnaStrategyProcessFactory.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsInterface.h"
#include "AnalyticsSpeedModule.h"
#include "NSDomainMonitor.h"
#include "NSDomainSource.h"
#include "NSHostMonitor.h"
#include "NSHostSource.h"
#include "NSIPMonitor.h"
#include "NSIPSource.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "NSSpeedMonitorPackage.h"
#include "NSSpeedMonitorSource.h"
#include "ResponsePackage.h"
#include "UrlSpeedTracker.h"
#include "anaNetFlowMonitor.h"

namespace SpeedTrackHandlerTestCases {

// A prober that touches no network: it counts and keeps the targets it is given and answers a
// finished echo (44 bytes, result 0) for IP targets and a finished fetch for the others. Holding
// it makes the next probe wait until it is let go.
class FakeProber : public AnalyticsNetSpeedTest {
public:
    std::shared_ptr<NSIPMonitor> testIPConnection(const std::shared_ptr<NSIPSource>& source,
                                                  AnaError*) override {
        Enter();
        auto record = std::make_shared<NSIPMonitor>();
        record->setType(NSIPMonitor::kPersistType);
        record->setDestIp(source->ip());
        record->setDestPort(source->port());
        record->setConnectTime(3);
        record->setReqSendTime(1);
        record->setRspWaitTime(2);
        record->setRspReadTime(4);
        record->setResultCode(0);
        record->setNetFlowUsed(44);
        record->setUpFlow(22);
        record->setDownFlow(22);
        std::lock_guard<std::mutex> lock(mMutex);
        ips.push_back(source->ip().value_or("") + ":" + std::to_string(source->port()));
        return record;
    }
    std::shared_ptr<NSDomainMonitor> testDomainConnection(const std::shared_ptr<NSDomainSource>& source,
                                                          AnaError*) override {
        Enter();
        auto record = std::make_shared<NSDomainMonitor>();
        record->setType(NSDomainMonitor::kPersistType);
        record->setDestDomain(source->url());
        record->setResultCode(0);
        std::lock_guard<std::mutex> lock(mMutex);
        domains.push_back(source->url().value_or(""));
        return record;
    }
    std::shared_ptr<NSHostMonitor> testHostConnection(const std::shared_ptr<NSHostSource>& source,
                                                      AnaError*) override {
        Enter();
        auto record = std::make_shared<NSHostMonitor>();
        record->setType(NSHostMonitor::kPersistType);
        std::lock_guard<std::mutex> lock(mMutex);
        hosts.push_back(source->host().value_or("") + "|" + source->ip().value_or("") + "|" +
                        std::to_string(source->port()) + "|" + source->url().value_or(""));
        return record;
    }

    void Hold() {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld = false;
        mChanged.notify_all();
    }
    // Waits until a probe waits in the hold.
    bool WaitHeld() {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(20), [this] { return mWaiting > 0; });
    }
    size_t IpCount() {
        std::lock_guard<std::mutex> lock(mMutex);
        return ips.size();
    }

    std::vector<std::string> ips;
    std::vector<std::string> domains;
    std::vector<std::string> hosts;

private:
    void Enter() {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mWaiting;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return !mHeld; });
        --mWaiting;
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    int mWaiting = 0;
};

// Counts the traffic reports it hears.
class TrafficLog : public AnaCommunicationNetFlowDelegate {
public:
    void onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse, bool,
                           int64_t up, int64_t down, double) override {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(url + " " + status + " " + std::to_string(elapse) + " " + std::to_string(up) + "/" +
                        std::to_string(down));
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

std::shared_ptr<NSSpeedMonitorSource> Targets(int ipCount, int domainCount) {
    auto source = std::make_shared<NSSpeedMonitorSource>();
    NSSpeedMonitorSource::IpList ips;
    for (int i = 0; i < ipCount; ++i) {
        auto ip = std::make_shared<NSIPSource>();
        ip->setIp("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        ip->setPort(80);
        ips.push_back(ip);
    }
    NSSpeedMonitorSource::DomainList domains;
    for (int i = 0; i < domainCount; ++i) {
        auto domain = std::make_shared<NSDomainSource>();
        domain->setUrl("http://d" + std::to_string(i) + ".test/");
        domains.push_back(domain);
    }
    source->setIpList(ips);
    source->setDomainList(domains);
    source->setHostList(NSSpeedMonitorSource::HostList());
    return source;
}

// One IP target 127.0.0.1:7 with the echo, no domain targets, as the server writes it: list at tag
// 0 (count 1) of one struct (ip at tag 0, port 7 at tag 1, protocol 1 at tag 2), empty list at tag 1.
const std::vector<uint8_t> kOneEchoTarget = {0x09, 0x00, 0x01, 0x0A, 0x06, 0x09, '1', '2',
                                             '7',  '.',  '0',  '.',  '0',  '.',  '1', 0x10,
                                             0x07, 0x20, 0x01, 0x0B, 0x19, 0x0C};

class SpeedTrackHandlerTest : public eventtest::EventTest {
protected:
    SpeedTrackHandlerTest() {
        Handler().resetForTesting(netflowtest::UtcCalendar());
        Handler().setTrackerForTesting(&mProber);
        Module().resetForTesting();
        // Earlier tests may have put stand-ins in the factory and the answer table.
        AnaStrategyProcessFactory::sharedInstance().registProcesser(
            &AnaSpeedStrategyProcesser::sharedInstance());
        AnaProtocolDataRegister::sharedInstance().replaceResponseObjectTypeForTesting<NSSpeedMonitorSource>(
            NSSpeedMonitorSource::kAnswerCmd);
        mTraffic = std::make_shared<TrafficLog>();
        setAnaNetFlowMonitor(mTraffic);
        Module().setUserEnabled(true);
        Analytics::getDefualtAnalytics().localStrategy()->addModuleStrategy(
            std::make_shared<AnaModuleStrategy>(AnalyticsSpeedModule::kKey));
        EXPECT_TRUE(Module().checkAndEnable());
    }
    ~SpeedTrackHandlerTest() override {
        mProber.Release();
        Settle();
        setAnaNetFlowMonitor(nullptr);
        Module().resetForTesting();
        AnalyticsEventModule::sharedInstance().resetForTesting();
        Handler().resetForTesting(AnaNetFlowRecorder::Calendar::local());
    }

    static SpeedTrackHandler& Handler() { return SpeedTrackHandler::getDefaultHandler(); }
    static AnalyticsSpeedModule& Module() { return AnalyticsSpeedModule::sharedInstance(); }

    // Time left to the injected calendar's next midnight.
    static int64_t ToMidnightMs() {
        const int64_t now = AnaWallClock::nowMs();
        return netflowtest::UtcCalendar().nextMidnightMs(now) - now;
    }
    static std::string Today() { return netflowtest::UtcCalendar().dayText(AnaWallClock::nowMs()); }

    template <class Record> static size_t StoredRows(int32_t type) {
        AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
        auto rows =
            AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(type, 1000, nullptr);
        size_t count = 0;
        for (const auto& row : rows ? *rows : std::vector<std::shared_ptr<AnalyticsPersistObject>>()) {
            count += std::dynamic_pointer_cast<Record>(row) ? 1 : 0;
        }
        return count;
    }

    FakeProber mProber;
    std::shared_ptr<TrafficLog> mTraffic;
};

TEST_F(SpeedTrackHandlerTest, ALimitOfThreeStopsTheFourthRunUntilTheInjectedMidnightResetsTheCount) {
    Handler().setMaxDaySpeedTrackCount(3);
    Handler().setSpeedsource(Targets(1, 0));
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(Module().executeFunction());
        Settle();
        EXPECT_EQ(mProber.IpCount(), static_cast<size_t>(run));
        EXPECT_EQ(Handler().daySpeedTrackcount(), run);
        EXPECT_EQ(Handler().resetTimerArmed(), run == 3);
    }
    EXPECT_EQ(host::UserDefaultString(SpeedTrackHandler::kCountDayKey), Today());
    EXPECT_EQ(AnaStoredNumber(SpeedTrackHandler::kCountValKey), 3.0);

    // The gate refuses; the call is still answered yes.
    EXPECT_TRUE(Module().executeFunction());
    Settle();
    EXPECT_EQ(mProber.IpCount(), 3u);
    EXPECT_FALSE(Module().isRunning());

    // The reset fires on the SDK timer thread as the clock passes midnight.
    mClock.Advance(ToMidnightMs() - 1);
    Settle();
    EXPECT_EQ(Handler().daySpeedTrackcount(), 3);
    mClock.Advance(1);
    Settle();
    EXPECT_EQ(Handler().daySpeedTrackcount(), 0);
    EXPECT_FALSE(Handler().resetTimerArmed());

    ASSERT_TRUE(Module().executeFunction());
    Settle();
    EXPECT_EQ(mProber.IpCount(), 4u);
    EXPECT_EQ(Handler().daySpeedTrackcount(), 1);
    EXPECT_EQ(Handler().dayStr(), Today());
    EXPECT_EQ(host::UserDefaultString(SpeedTrackHandler::kCountDayKey), Today());
    EXPECT_EQ(AnaStoredNumber(SpeedTrackHandler::kCountValKey), 1.0);
}

TEST_F(SpeedTrackHandlerTest, ALimitOfZeroNeverRunsAndNoLimitAlwaysRunsWithoutTouchingTheCount) {
    Handler().setSpeedsource(Targets(1, 0));
    Handler().setMaxDaySpeedTrackCount(0);
    EXPECT_TRUE(Module().executeFunction());
    Settle();
    EXPECT_EQ(mProber.IpCount(), 0u);

    Handler().setMaxDaySpeedTrackCount(SpeedTrackHandler::kNoLimit);
    for (int run = 0; run < 4; ++run) {
        EXPECT_TRUE(Module().executeFunction());
        Settle();
    }
    EXPECT_EQ(mProber.IpCount(), 4u);
    EXPECT_EQ(Handler().daySpeedTrackcount(), 0);
    EXPECT_FALSE(host::UserDefaultString(SpeedTrackHandler::kCountDayKey).has_value());
}

struct StoredDayCase {
    const char* name;
    std::optional<std::string> storedDay; // nullopt: today
    bool keysStay;
    int32_t count;
};

TEST_F(SpeedTrackHandlerTest, TheFirstGateOfAProcessReadsTodaysCountAndClearsAnotherDay) {
    const std::vector<StoredDayCase> cases = {
        {"same day", std::nullopt, true, 2},
        {"a later start", std::string("2023-11-13"), false, 0},
        {"a clock set back", std::string("2023-11-15"), false, 0},
    };
    for (const StoredDayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Handler().resetForTesting(netflowtest::UtcCalendar());
        Handler().setTrackerForTesting(&mProber);
        Handler().setSpeedsource(Targets(1, 0));
        Handler().setMaxDaySpeedTrackCount(3);
        host::SetUserDefaultString(SpeedTrackHandler::kCountDayKey, c.storedDay.value_or(Today()));
        host::SetUserDefault(SpeedTrackHandler::kCountValKey, host::PlistValue::Real(2.0));
        EXPECT_TRUE(Handler().speedTrackCheck());
        EXPECT_EQ(Handler().daySpeedTrackcount(), c.count);
        EXPECT_EQ(Handler().dayStr(), Today());
        EXPECT_EQ(host::UserDefaultString(SpeedTrackHandler::kCountDayKey).has_value(), c.keysStay);
        EXPECT_EQ(AnaStoredNumber(SpeedTrackHandler::kCountValKey).has_value(), c.keysStay);
        // Read once a process: a count stored later is not read again.
        host::SetUserDefaultString(SpeedTrackHandler::kCountDayKey, Today());
        host::SetUserDefault(SpeedTrackHandler::kCountValKey, host::PlistValue::Real(3.0));
        EXPECT_TRUE(Handler().speedTrackCheck());
        EXPECT_EQ(Handler().daySpeedTrackcount(), c.count);
    }
}

TEST_F(SpeedTrackHandlerTest, ARunProbesAtMostOneHundredTargetsOverItsLists) {
    Handler().setSpeedsource(Targets(150, 5));
    ASSERT_TRUE(Module().executeFunction());
    Settle();
    ASSERT_EQ(mProber.ips.size(), 100u);
    EXPECT_EQ(mProber.ips.front(), "10.0.0.1:80");
    EXPECT_EQ(mProber.ips.back(), "10.0.0.100:80");
    EXPECT_TRUE(mProber.domains.empty());
    // Faster than the writer writes its batches, and none is lost.
    EXPECT_EQ(StoredRows<NSIPMonitor>(NSIPMonitor::kPersistType), 100u);
    {
        std::lock_guard<std::mutex> lock(mTraffic->mutex);
        ASSERT_EQ(mTraffic->lines.size(), 100u);
        // Name, status, the record's elapse (3 + 1 + 2 + 4), bytes up and down.
        EXPECT_EQ(mTraffic->lines.front(), "10.0.0.1:80 OK 10 22/22");
    }

    // Fewer IP targets leave room for the domain targets, then the host targets.
    mProber.ips.clear();
    auto source = Targets(98, 5);
    auto host = std::make_shared<NSHostSource>();
    host->setHost("http://h.test/");
    source->setHostList(NSSpeedMonitorSource::HostList{host});
    Handler().setSpeedsource(source);
    ASSERT_TRUE(Module().executeFunction());
    Settle();
    EXPECT_EQ(mProber.ips.size(), 98u);
    EXPECT_EQ(mProber.domains, (std::vector<std::string>{"http://d0.test/", "http://d1.test/"}));
    EXPECT_TRUE(mProber.hosts.empty());
}

TEST_F(SpeedTrackHandlerTest, ACallDuringARunAnswersNoAndNothingElseWaitsForTheRun) {
    Handler().setMaxDaySpeedTrackCount(1);
    Handler().setSpeedsource(Targets(2, 0));
    mProber.Hold();
    ASSERT_TRUE(Module().executeFunction());
    ASSERT_TRUE(mProber.WaitHeld());
    EXPECT_TRUE(Module().isRunning());
    EXPECT_FALSE(Module().executeFunction());

    // The run holds its lock inside the probe: the host's settings, the target set, the gate and
    // the midnight reset (armed by the run, as it reached the limit) all go on meanwhile.
    EXPECT_TRUE(AnalyticsInterface::setDayMaxSpeedTrackCount(5));
    EXPECT_EQ(Handler().maxDaySpeedTrackCount(), 5);
    Handler().setSpeedsource(Targets(7, 0));
    EXPECT_TRUE(Handler().speedTrackCheck());
    EXPECT_EQ(Handler().daySpeedTrackcount(), 1);
    mClock.Advance(ToMidnightMs());
    ananettest::SyncTimers();
    EXPECT_EQ(Handler().daySpeedTrackcount(), 0);
    EXPECT_TRUE(Module().isRunning());

    mProber.Release();
    Settle();
    EXPECT_FALSE(Module().isRunning());
    // The run kept the set it started with.
    EXPECT_EQ(mProber.IpCount(), 2u);
    EXPECT_TRUE(Module().executeFunction());
    Settle();
    EXPECT_EQ(mProber.IpCount(), 9u);
}

struct GateCase {
    const char* name;
    std::function<void()> arrange;
    const char* log; // nullptr: no line
};

TEST_F(SpeedTrackHandlerTest, TheGateRefusesWithoutModuleNetworkOrTargetsAndStartsNothing) {
    const auto withLists = [](std::optional<NSSpeedMonitorSource::IpList> ips,
                              std::optional<NSSpeedMonitorSource::DomainList> domains) {
        auto source = std::make_shared<NSSpeedMonitorSource>();
        source->setIpList(std::move(ips));
        source->setDomainList(std::move(domains));
        auto host = std::make_shared<NSHostSource>();
        host->setHost("http://h.test/");
        source->setHostList(NSSpeedMonitorSource::HostList{host});
        Handler().setSpeedsource(source);
    };
    const std::vector<GateCase> cases = {
        {"module off",
         [] {
             Module().setUserEnabled(false);
             Module().checkAndEnable();
         },
         nullptr},
        {"no network", [] { host::SetNetworkStatus(host::kNetworkStatusNone); }, "net work not avaliable"},
        {"no target set", [] { Handler().setSpeedsource(nullptr); }, "ERROR: no speed source"},
        {"both lists empty, hosts only",
         [&] { withLists(NSSpeedMonitorSource::IpList(), NSSpeedMonitorSource::DomainList()); },
         "ERROR: no speed source"},
        {"no IP list", [&] { withLists(std::nullopt, Targets(0, 1)->domainList()); },
         "ERROR: no speed source"},
        {"no domain list", [&] { withLists(Targets(1, 0)->ipList(), std::nullopt); },
         "ERROR: no speed source"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Handler().setSpeedsource(Targets(1, 1));
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        Module().setUserEnabled(true);
        Module().checkAndEnable();
        c.arrange();
        testsupport::LogCapture log;
        EXPECT_FALSE(Handler().speedTrackCheck());
        EXPECT_EQ(Module().executeFunction(), Module().isEnabled());
        Settle();
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(c.log));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        EXPECT_EQ(mProber.IpCount(), 0u);
        EXPECT_TRUE(mProber.domains.empty());
        EXPECT_TRUE(mProber.hosts.empty());
    }
    EXPECT_FALSE(host::UserDefaultString(SpeedTrackHandler::kCountDayKey).has_value());
}

struct EntryCase {
    std::string entry;
    const char* probed; // nullptr: refused
    const char* log;
};

TEST_F(SpeedTrackHandlerTest, TheHostsIpEntriesAreProbedOrRefusedWithTheirTexts) {
    const std::vector<EntryCase> cases = {
        {"127.0.0.1:80", "127.0.0.1:80", nullptr},
        {"a", nullptr, "ERROR: parameter is not valid,shoudl be ip:port but is a"},
        {"a:b:c", nullptr, "ERROR: parameter is not valid,shoudl be ip:port but is a:b:c"},
        {"127.0.0.1:0", nullptr, "ERROR: parameter is not valid,port must > 0 but is 0 127.0.0.1:0"},
        {"127.0.0.1:-5", nullptr, "ERROR: parameter is not valid,port must > 0 but is -5 127.0.0.1:-5"},
        {"127.0.0.1:x", nullptr, "ERROR: parameter is not valid,port must > 0 but is 0 127.0.0.1:x"},
        {"127.0.0.1:8080abc", "127.0.0.1:8080", nullptr},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        mProber.ips.clear();
        testsupport::LogCapture log;
        EXPECT_TRUE(AnalyticsInterface::testSpeedIp({c.entry}));
        Settle();
        EXPECT_EQ(mProber.ips, c.probed ? std::vector<std::string>{c.probed} : std::vector<std::string>());
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(c.log)) << testing::PrintToString(log.Lines());
        }
    }
    testsupport::LogCapture log;
    EXPECT_FALSE(AnalyticsInterface::testSpeedIp({}));
    EXPECT_FALSE(AnalyticsInterface::testSpeedDomain({}));
    EXPECT_FALSE(AnalyticsInterface::testSpeedHost({}));
    for (const char* line : {"ERROR: No ipList", "ERROR: No domainList", "ERROR: No hostList"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
}

TEST_F(SpeedTrackHandlerTest, TheHostsHostEntriesNeedFourPartsAndLoseTheirPercentEscapes) {
    testsupport::LogCapture log;
    EXPECT_TRUE(
        AnalyticsInterface::testSpeedHost({"http%3A%2F%2Fh.test%2F;127.0.0.1;8080;%2Fa%20b%3Fq=1",
                                           "h;127.0.0.1;80", "h;127.0.0.1;0;/", "h%zz;1.2.3.4;81;/%"}));
    Settle();
    EXPECT_EQ(mProber.hosts,
              (std::vector<std::string>{"http://h.test/|127.0.0.1|8080|/a b?q=1", "h%zz|1.2.3.4|81|/%"}));
    EXPECT_TRUE(
        log.Contains("ERROR: parameter is not valid,shoudl be host:ip:port:url but is h;127.0.0.1;80"));
    EXPECT_TRUE(log.Contains("ERROR: parameter is not valid,port must > 0 but is 0 h;127.0.0.1;0;/"));
    // Host results are stored, never offered for upload.
    EXPECT_EQ(StoredRows<NSHostMonitor>(NSHostMonitor::kPersistType), 2u);
}

TEST_F(SpeedTrackHandlerTest, TheHostsTestsAreStoredAndReportedAsRealTimeEventsWhileTheEventModuleIsOn) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const AnaModel::Text savedGateway = model.gatewayIP();
    model.setGatewayIP(std::string("10.9.8.7"));
    EXPECT_TRUE(AnalyticsInterface::testSpeedIp({"127.0.0.1:80"}));
    Settle();
    EXPECT_TRUE(AnaRealTimeEventHandler::sharedInstance().pendingRecords().empty())
        << "the event module is off";

    AnalyticsEventModule& events = AnalyticsEventModule::sharedInstance();
    events.setUserEnabled(true);
    Analytics::getDefualtAnalytics().localStrategy()->addModuleStrategy(
        std::make_shared<AnaModuleStrategy>(AnalyticsEventModule::kKey));
    ASSERT_TRUE(events.checkAndEnable());
    EXPECT_TRUE(AnalyticsInterface::testSpeedIp({"127.0.0.1:81"}));
    EXPECT_TRUE(AnalyticsInterface::testSpeedDomain({"http://d.test/x"}));
    Settle();
    // The two lists run as operations of their own, in either order.
    std::vector<std::shared_ptr<NSEventRecord>> sent(2);
    for (const auto& record : AnaRealTimeEventHandler::sharedInstance().pendingRecords()) {
        if (record->eventName() == "vesk_ipSpeed" || record->eventName() == "vesk_domainSpeed") {
            ASSERT_FALSE(sent[record->eventName() == "vesk_ipSpeed" ? 0 : 1]) << record->eventName();
            sent[record->eventName() == "vesk_ipSpeed" ? 0 : 1] = record;
        }
    }
    ASSERT_TRUE(sent[0] && sent[1]);
    EXPECT_TRUE(sent[0]->isSuccess());
    EXPECT_EQ(sent[0]->elapse(), 10);
    EXPECT_EQ(sent[0]->packageSize(), 44);
    for (const char* piece : {"A29=127.0.0.1", "A27=44", "A26=10"}) {
        EXPECT_NE(sent[0]->eventValue().find(piece), std::string::npos)
            << piece << " in " << sent[0]->eventValue();
    }
    // A fetch that finished is a success; its elapse is the sum of its five times (-1 each here).
    EXPECT_TRUE(sent[1]->isSuccess());
    EXPECT_EQ(sent[1]->elapse(), -5);
    EXPECT_NE(sent[1]->eventValue().find("A35=-1"), std::string::npos) << sent[1]->eventValue();
    // The host's tests are no traffic of the runs.
    std::lock_guard<std::mutex> lock(mTraffic->mutex);
    EXPECT_TRUE(mTraffic->lines.empty());

    // Both IP results are stored, finished: whole seconds, the gateway as the source.
    AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
    auto rows = AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(0, 10, nullptr);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    for (const auto& row : *rows) {
        auto ip = std::dynamic_pointer_cast<NSIPMonitor>(row);
        ASSERT_TRUE(ip);
        EXPECT_EQ(ip->srcIp(), "10.9.8.7");
        EXPECT_EQ(ip->testTime() % 1000, 0);
        EXPECT_EQ(ip->testTime() / 1000, kWallStartMs / 1000);
    }
    model.setGatewayIP(savedGateway);
}

// An answer as the transport hands it over: decoded from its body bytes by the answer table.
std::shared_ptr<NSResponsePackage> SpeedAnswer(int32_t cmd, std::vector<uint8_t> body) {
    common::ResponsePackage wire;
    wire.cmd = cmd;
    wire.result = 0;
    wire.sBuffer = std::move(body);
    return NSResponsePackage::initWithPOVAModel(&wire);
}

TEST_F(SpeedTrackHandlerTest, ASpeedStrategyAnswerReplacesTheStoredTargetSetAndStartsARun) {
    {
        AnaSpeedStrategyHandler handler;
        handler.finishWithResponse(SpeedAnswer(303, kOneEchoTarget));
    }
    Settle();
    ASSERT_EQ(mProber.ips, (std::vector<std::string>{"127.0.0.1:7"}));
    const std::shared_ptr<NSSpeedMonitorSource> first = Handler().speedsource();
    ASSERT_TRUE(first);
    EXPECT_NE(first->id(), 0);
    EXPECT_EQ(first->ipList()->front()->protocolType(), 1);

    // A second set goes over the same row; an answer of another command changes nothing but
    // still lets a run start.
    {
        AnaSpeedStrategyHandler handler;
        handler.finishWithResponse(SpeedAnswer(303, kOneEchoTarget));
    }
    Settle();
    EXPECT_EQ(Handler().speedsource()->id(), first->id());
    const std::shared_ptr<NSSpeedMonitorSource> second = Handler().speedsource();
    {
        AnaSpeedStrategyHandler handler;
        handler.finishWithResponse(SpeedAnswer(301, {0x0C}));
    }
    Settle();
    EXPECT_EQ(Handler().speedsource(), second);
    EXPECT_EQ(mProber.IpCount(), 3u);

    // The stored copy is what a new process takes when the module switches on.
    Handler().setSpeedsource(nullptr);
    Module().setUserEnabled(false);
    ASSERT_TRUE(Module().checkAndEnable());
    Module().setUserEnabled(true);
    ASSERT_TRUE(Module().checkAndEnable());
    ASSERT_TRUE(Handler().speedsource());
    EXPECT_EQ(Handler().speedsource()->id(), first->id());

    // Two stored copies cannot be told apart: both go.
    AnaError error;
    ASSERT_TRUE(AnaSqlitePersistHandler::getDefaultHandler()->saveObject(Targets(1, 0), &error))
        << error.description;
    EXPECT_EQ(Module().getCurrDBStrategy(), nullptr);
    EXPECT_EQ(Module().getCurrDBStrategy(), nullptr);
    Handler().setSpeedsource(nullptr);
    EXPECT_TRUE(Module().fetchSpeedStrategyFormDB());
    EXPECT_EQ(Handler().speedsource(), nullptr);
}

TEST_F(SpeedTrackHandlerTest, ATargetSetInAMixAnswerGoesInForceThroughTheProcesserFactory) {
    auto mix = std::make_shared<NSMixPackage>();
    mix->mixMap[NSSpeedMonitorSource::kAnswerCmd] = SpeedAnswer(303, kOneEchoTarget)->sBuffer;
    ASSERT_TRUE(AnaMixStrategyQueryHandler::sharedInstance().processMixStrategy(mix));
    Settle();
    ASSERT_TRUE(Handler().speedsource());
    EXPECT_EQ(Handler().speedsource()->ipList()->size(), 1u);
}

TEST_F(SpeedTrackHandlerTest, TheSpeedQueryGoesToTheModulesAddressElseTheStrategys) {
    Analytics::getDefualtAnalytics().localStrategy()->setUrl(std::string("http://common/analytics/upload"));
    Module().setUploadUrl(std::string("http://speed/analytics/upload"));
    std::shared_ptr<AnaRequestDataPackage> query =
        AnaSpeedStrategyHandler::sharedInstance().buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://speed/analytics/upload"));
    EXPECT_EQ(query->requestPackage->cmd, 203);
    EXPECT_EQ(query->priority, AnaRequestDataPackage::kPriorityHigh);
    EXPECT_EQ(query->handlerKey, std::optional<std::string>("AnaSpeedStrategyHandler"));
    EXPECT_TRUE(query->needRetry);
    EXPECT_EQ(query->requestPackage->sBuffer, nullptr);

    Module().setUploadUrl(std::nullopt);
    query = AnaSpeedStrategyHandler::sharedInstance().buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://common/analytics/upload"));
    Analytics::getDefualtAnalytics().localStrategy()->setUrl(std::nullopt);
    EXPECT_FALSE(AnaSpeedStrategyHandler::sharedInstance().startStrategyQuery());
}

TEST_F(SpeedTrackHandlerTest, ATargetSetIsNeededWithoutOneOrWhenTheCommonStrategyEnforcesIt) {
    const struct {
        bool entry;
        bool inForce;
        bool needDetail;
        bool enforceQuery;
        bool expected;
    } cases[] = {
        {false, false, true, true, false}, {true, false, false, false, true}, {true, true, true, true, true},
        {true, true, false, true, false},  {true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + std::to_string(c.inForce) + std::to_string(c.needDetail) +
                     std::to_string(c.enforceQuery));
        auto common = AnaLocalStrategy::getObjWithDefaultSet();
        common->setEnforceQuery(c.enforceQuery);
        if (c.entry) {
            auto entry = std::make_shared<AnaModuleStrategy>(AnalyticsSpeedModule::kKey);
            entry->setNeedDetail(c.needDetail);
            common->addModuleStrategy(entry);
        }
        Analytics::getDefualtAnalytics().setLocalStrategy(common);
        Handler().setSpeedsource(c.inForce ? Targets(1, 0) : nullptr);
        EXPECT_EQ(Module().needStrategy(), c.expected);
    }
}

TEST_F(SpeedTrackHandlerTest, IpDomainAndHostResultsAreUploadedInOnePackage) {
    EXPECT_EQ(Module().getModuleUploadPersistTypes(), (std::vector<int32_t>{0, 1, 5}));
    EXPECT_EQ(Module().getModuleUploadPackage({}), nullptr);
    auto ip = std::make_shared<NSIPMonitor>();
    auto domain = std::make_shared<NSDomainMonitor>();
    auto host = std::make_shared<NSHostMonitor>();
    auto package =
        std::dynamic_pointer_cast<NSSpeedMonitorPackage>(Module().getModuleUploadPackage({ip, domain, host}));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getPkgElements().size(), 3u);
    EXPECT_EQ(package->hostList.size(), 1u);
}

} // namespace SpeedTrackHandlerTestCases
