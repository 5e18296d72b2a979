/*
 * Checks the event engine from a report's arguments to the record its holder keeps, against device
 * facts that the shared fixture sets in the process-wide model. The first tests pin the value
 * text, the conversion of host texts and the fields of a new record. The rest send reports down
 * the four recording paths and look where each record lands: the buffered writer, the real-time
 * batch, or the writer that merges by name. Because the model, the handlers and the batch are
 * singletons, expected values rest on the fixture's reset and its virtual clock.
 */
#include "EventRecordHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventTestSupport.h"

namespace EventRecordHandlerTestCases {

using eventtest::EventTest;

// Adds nothing to the shared fixture except the suite's name. Each test therefore starts with user
// 10000, guid G, access point WiFi, version 1.2, no server time and an empty real-time batch.
class EventRecordHandlerTest : public EventTest {};

// The text is built from known device facts, then the caller's parameters in key order, then
// prod_ver, each pair ending in an ampersand. A caller's key that matches a device fact drops the
// fact's own pair, and the caller's pair stands among the parameters. So A2=g and A19=x give
// A1=10000&A19=x&A2=g&, because "A19" sorts before "A2".
TEST_F(EventRecordHandlerTest, TheValueTextEscapesEveryKeyAndValueAsAQueryComponent) {
    struct Case {
        const char* name;
        std::function<void()> facts; // changes to the table's device facts
        // Ignored when nullParams is set, since the call then gets a null pointer instead of this
        // map. Null and an empty map must give the same text.
        EventParams params;
        bool nullParams;
        std::string expected;
    };
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const std::vector<Case> cases = {
        {"no parameters", nullptr, {}, true, "A1=10000&A2=G&A19=WiFi&prod_ver=1.2&"},
        {"empty parameters", nullptr, {}, false, "A1=10000&A2=G&A19=WiFi&prod_ver=1.2&"},
        {"the caller's A1 replaces the user",
         nullptr,
         {{"A1", std::string("7")}},
         false,
         "A2=G&A19=WiFi&A1=7&prod_ver=1.2&"},
        {"the caller's A2, A19 and prod_ver replace theirs",
         nullptr,
         {{"A2", std::string("g")}, {"A19", std::string("x")}, {"prod_ver", std::string("9")}},
         false,
         "A1=10000&A19=x&A2=g&prod_ver=9&"},
        {"a space",
         nullptr,
         {{"k", std::string("a b")}},
         false,
         "A1=10000&A2=G&A19=WiFi&k=a%20b&prod_ver=1.2&"},
        {"structure characters in a value",
         nullptr,
         {{"k", std::string("a&b=c")}},
         false,
         "A1=10000&A2=G&A19=WiFi&k=a%26b%3Dc&prod_ver=1.2&"},
        {"plus, percent and hash",
         nullptr,
         {{"k", std::string("+%#")}},
         false,
         "A1=10000&A2=G&A19=WiFi&k=%2B%25%23&prod_ver=1.2&"},
        {"structure characters in a key",
         nullptr,
         {{"x&y=", std::string("1")}},
         false,
         "A1=10000&A2=G&A19=WiFi&x%26y%3D=1&prod_ver=1.2&"},
        {"non-ASCII as UTF-8",
         nullptr,
         {{"\xC3\xA9", std::string("\xE6\x97\xA5")}},
         false,
         "A1=10000&A2=G&A19=WiFi&%C3%A9=%E6%97%A5&prod_ver=1.2&"},
        {"numbers in decimal",
         nullptr,
         {{"i", int64_t(-5)}, {"r", 2.5}, {"w", 5.0}},
         false,
         "A1=10000&A2=G&A19=WiFi&i=-5&r=2.5&w=5&prod_ver=1.2&"},
        {"user, device and access point escaped too",
         [&] {
             model.setQua(std::string("a&b"));
             model.setGuid(std::string("g=1"));
             model.setApn(std::string("unkown;3G"));
         },
         {},
         true,
         "A1=a%26b&A2=g%3D1&A19=unkown%3B3G&prod_ver=1.2&"},
        {"facts not known are left out",
         [&] {
             model.setQua(std::nullopt);
             model.setGuid(std::nullopt);
             model.setAppVersion(std::nullopt);
         },
         {},
         true,
         "A19=WiFi&"},
    };
    // The model outlives a case, so all four facts are set again before each one. Without this the
    // case that changes the user to a&b would leak into those after it.
    for (const Case& c : cases) {
        model.setQua(std::string("10000"));
        model.setGuid(std::string("G"));
        model.setApn(std::string("WiFi"));
        model.setAppVersion(std::string("1.2"));
        // Most cases leave facts as a null function, and calling an empty std::function throws, so
        // it is tested first. It runs after the defaults so that its changes win.
        if (c.facts) {
            c.facts();
        }
        EXPECT_EQ(Handler().createEventResultFromParam(c.nullParams ? nullptr : &c.params), c.expected)
            << c.name;
    }
}

// A text becomes a number only in a plain spelling: "2" turns into an integer and "2.5" into a
// real. Leading zeros, an exponent, an empty text, a letter or a leading space keep it a string,
// so an identifier such as "007" reaches the record with its zeros intact.
TEST_F(EventRecordHandlerTest, HostTextsThatSpellANumberBecomeNumbers) {
    const EventParams params = EventRecordHandler::paramsFromTexts({{"a", "2"},
                                                                    {"b", "-3"},
                                                                    {"c", "2.5"},
                                                                    {"d", "007"},
                                                                    {"e", "1e3"},
                                                                    {"f", ""},
                                                                    {"g", "x1"},
                                                                    {"h", " 1"}});
    // The type of each value counts in the comparison as well as its digits. An integer 2 and a
    // string "2" would print alike in the value text, yet merging adds the first up and keeps the
    // second as text.
    const EventParams expected = {{"a", int64_t(2)},         {"b", int64_t(-3)},        {"c", 2.5},
                                  {"d", std::string("007")}, {"e", std::string("1e3")}, {"f", std::string()},
                                  {"g", std::string("x1")},  {"h", std::string(" 1")}};
    EXPECT_EQ(params, expected);
}

// The event time is the wall clock plus the server delta, which is given in seconds while the
// clock is in milliseconds. A delta of 3600 moves the time by 3600000 and -2 moves it by -2000.
// The delta counts only once the server time is known, so the first case keeps the plain clock in
// spite of its 3600.
TEST_F(EventRecordHandlerTest, ARecordCarriesTheReportAndTheDeviceFacts) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    model.setGatewayIP(std::string("10.1.2.3"));
    struct Case {
        bool gotServerTime;
        int64_t delta;
        int64_t eventTime;
    };
    for (const Case& c : {Case{false, 3600, kWallStartMs}, Case{true, 3600, kWallStartMs + 3600000},
                          Case{true, -2, kWallStartMs - 2000}}) {
        model.setGotServerTime(c.gotServerTime);
        model.setServerTimeDelta(c.delta);
        NSEventRecord record;
        const EventParams params = {{"k", std::string("v")}};
        // The elapse is negative and the size is above 65535, so a field that lost its sign or was
        // cut to 16 bits would show up below.
        ASSERT_TRUE(Handler().createRecordObject(record, "e", false, -7, 70000, &params));
        EXPECT_EQ(record.eventTime(), c.eventTime) << c.delta;
        // The record's general time and its event time must agree, both with the server correction
        // applied.
        EXPECT_EQ(record.time(), c.eventTime);
        EXPECT_EQ(record.eventName(), "e");
        EXPECT_FALSE(record.isSuccess());
        EXPECT_EQ(record.elapse(), -7);
        EXPECT_EQ(record.packageSize(), 70000);
        EXPECT_EQ(record.srcIp(), "10.1.2.3");
        EXPECT_EQ(record.apn(), "WiFi");
        EXPECT_EQ(record.eventValue(), "A1=10000&A2=G&A19=WiFi&k=v&prod_ver=1.2&");
        EXPECT_EQ(record.type(), NSEventRecord::kPersistType);
        // A new record starts with buffered priority. The real-time and merging paths raise it to
        // upload priority themselves, as the test of the holders shows.
        EXPECT_EQ(record.priority(), NSEventRecord::kPriorityBuffered);
    }
    // The delta of the last case stays in the shared model, but it has no effect while this flag
    // is off.
    model.setGotServerTime(false);
}

// Runs one pair of refusals through a table of member pointers, so that all four paths are held to
// the same rule. A refusal returns false, logs its reason and leaves nothing behind in the batch
// or the store.
TEST_F(EventRecordHandlerTest, EveryPathRefusesAnEmptyNameAndAReachedDayLimit) {
    using Path = bool (EventRecordHandler::*)(const std::string&, bool, int32_t, int32_t, const EventParams*);
    const std::vector<std::pair<const char*, Path>> paths = {
        {"buffered", &EventRecordHandler::recordUserEvent},
        {"real time", &EventRecordHandler::recordUserEventAndUpload},
        {"merged", &EventRecordHandler::recordAndMergeUserEvent},
        {"merged real time", &EventRecordHandler::recordAndMergeUserEventAndUpload},
    };
    for (const auto& [name, path] : paths) {
        // A fresh capture for each path, so that a message logged by the path before cannot
        // satisfy this one's check.
        testsupport::LogCapture log;
        EXPECT_FALSE((Handler().*path)("", true, 0, 0, nullptr)) << name;
        EXPECT_TRUE(log.Contains("ERROR: got nil event name when create event reocord object")) << name;
        Handler().setDayFlowRetained(true);
        EXPECT_FALSE((Handler().*path)("e", true, 0, 0, nullptr)) << name;
        EXPECT_TRUE(log.Contains("ERROR: got max day flow set ,will not enable event recortd")) << name;
        // The limit is a flag on the shared handler, so it is lifted before the next path tries
        // its empty name.
        Handler().setDayFlowRetained(false);
    }
    // The batch is looked at first because it lives in memory only. The second check flushes the
    // buffered writer and then reads the store, which would reveal a record that had been accepted
    // and was still waiting.
    EXPECT_TRUE(AnaRealTimeEventHandler::sharedInstance().pendingRecords().empty());
    EXPECT_TRUE(FlushedEvents().empty());
}

// One report goes down each path, and each of the three holders is then checked for exactly what
// belongs to it. The distinct names make a record in the wrong place visible.
TEST_F(EventRecordHandlerTest, EachPathHandsItsRecordToItsHolder) {
    const EventParams params = {{"k", std::string("v")}};
    ASSERT_TRUE(Handler().recordUserEvent("buffered", true, 1, 2, &params));
    ASSERT_TRUE(Handler().recordUserEventAndUpload("direct", true, 1, 2, &params));
    ASSERT_TRUE(Handler().recordAndMergeUserEvent("merged", true, 1, 2, &params));
    ASSERT_TRUE(Handler().recordAndMergeUserEventAndUpload("merged direct", true, 1, 2, &params));

    const auto batch = AnaRealTimeEventHandler::sharedInstance().pendingRecords();
    // Both real-time paths share one batch, in the order of the reports. The size is asserted
    // through the names before the elements are indexed.
    ASSERT_EQ(Names(batch), (std::vector<std::string>{"direct", "merged direct"}));
    EXPECT_EQ(batch[0]->priority(), NSEventRecord::kPriorityUpload);
    EXPECT_EQ(batch[0]->eventType(), NSEventRecord::kEventTypePlain);
    EXPECT_EQ(batch[1]->eventType(), NSEventRecord::kEventTypeMerged);
    EXPECT_EQ(batch[1]->priority(), NSEventRecord::kPriorityUpload);

    // The merging writer is a holder of its own, separate from the plain buffered writer, and is
    // asked by name.
    auto merged =
        AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->findMergedObjectByName("merged");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->priority(), NSEventRecord::kPriorityUpload);
    // A merged record keeps its parameters as typed values besides the text, because later reports
    // have to be added to them.
    EXPECT_EQ(merged->params().at("k"), EventParamValue(std::string("v")));

    // This flushes the plain writer only. The merged record is still held by the merging writer,
    // so "buffered" is the one name in the store.
    const auto stored = FlushedEvents();
    ASSERT_EQ(Names(stored), (std::vector<std::string>{"buffered"}));
    EXPECT_EQ(stored[0]->priority(), NSEventRecord::kPriorityBuffered);
}

// Three reports of one name, the second failed, at three times.
TEST_F(EventRecordHandlerTest, MergedReportsAddUpTheirCounters) {
    // One report's arguments. The three rows differ by powers of two in elapse and size, so a sum
    // tells which reports went into it: 50 is 10 + 40, the two successes, and 70 is all three.
    struct Report {
        bool success;
        int32_t elapse;
        int32_t size;
        EventParams params;
    };
    const Report reports[] = {
        {true, 10, 100, {{"n", int64_t(2)}, {"t", std::string("first")}}},
        {false, 20, 200, {{"n", int64_t(3)}, {"t", std::string("second")}, {"veskEC", int64_t(99)}}},
        {true, 40, 400, {{"m", 1.5}}},
    };
    using Path = bool (EventRecordHandler::*)(const std::string&, bool, int32_t, int32_t, const EventParams*);
    // A merging path together with the way to look up the record it keeps, so that the same
    // expectations run against both merging holders.
    struct Holder {
        const char* name;
        Path path;
        std::function<std::shared_ptr<NSEventRecord>()> kept;
    };
    const std::vector<Holder> holders = {
        {"in the batch", &EventRecordHandler::recordAndMergeUserEventAndUpload,
         [] { return AnaRealTimeMergeEventHandler::sharedInstance().findMergedObjectByName("m"); }},
        {"before the writer", &EventRecordHandler::recordAndMergeUserEvent,
         [] {
             return AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->findMergedObjectByName("m");
         }},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        // The clock moves only when told to, so the reports fall at first, first + 1000 and first
        // + 2000.
        const int64_t first = AnaWallClock::nowMs();
        for (const Report& report : reports) {
            ASSERT_TRUE(
                (Handler().*holder.path)("m", report.success, report.elapse, report.size, &report.params));
            mClock.Advance(1000);
        }
        // The loop also advances after the last report, so one step is taken back: first + 3000 -
        // 1000 is the time of the third.
        const int64_t third = AnaWallClock::nowMs() - 1000;
        auto kept = holder.kept();
        ASSERT_NE(kept, nullptr);
        // Integers under one key are added (n is 2 + 3), while a text keeps its first value and a
        // new key such as m joins in. The counters belong to the engine: veskEC is 3, the number
        // of reports, although the second report passed 99 under that name. Failures go to veskFC,
        // veskFE and veskFS, and successes to veskTE and veskTS.
        const EventParams expected = {
            {"m", 1.5},
            {"n", int64_t(5)},
            {"t", std::string("first")},
            {"veskEC", int64_t(3)},
            {"veskFC", int64_t(1)},
            {"veskFE", int64_t(20)},
            {"veskFS", int64_t(200)},
            {"veskTE", int64_t(50)},
            {"veskTS", int64_t(500)},
            {"veskUT", third},
        };
        EXPECT_EQ(kept->params(), expected);
        // The text is rebuilt from the merged parameters after each merge, so the counters appear
        // among the caller's keys, between the device facts and prod_ver.
        EXPECT_EQ(kept->eventValue(), "A1=10000&A2=G&A19=WiFi&m=1.5&n=5&t=first&veskEC=3&veskFC=1&veskFE=20&"
                                      "veskFS=200&veskTE=50&veskTS=500&veskUT=" +
                                          std::to_string(third) + "&prod_ver=1.2&");
        // The record's own elapse and size add up every report, failed or not: 10 + 20 + 40 and
        // 100 + 200 + 400. The event time remains that of the first report, while veskUT follows
        // the latest.
        EXPECT_EQ(kept->elapse(), 70);
        EXPECT_EQ(kept->packageSize(), 700);
        EXPECT_EQ(kept->eventTime(), first);
        EXPECT_TRUE(kept->isSuccess());
    }
    // Three reports made one record in the batch. The second holder's record is kept by the
    // merging writer and does not count here.
    EXPECT_EQ(AnaRealTimeEventHandler::sharedInstance().pendingRecords().size(), 1u) << "merging never grows";
}

// Starting a merge from a failure fills the failure counters with its elapse 5 and size 6 and sets
// the success sums to zero rather than leaving them out. The update time starts as the record's
// own event time.
TEST_F(EventRecordHandlerTest, AFailedFirstReportStartsTheFailureCounters) {
    NSEventRecord record;
    ASSERT_TRUE(Handler().createRecordObject(record, "f", false, 5, 6, nullptr));
    ASSERT_TRUE(Handler().initMergeEvent(&record));
    const EventParams expected = {
        {"veskEC", int64_t(1)}, {"veskFC", int64_t(1)}, {"veskFE", int64_t(5)},        {"veskFS", int64_t(6)},
        {"veskTE", int64_t(0)}, {"veskTS", int64_t(0)}, {"veskUT", record.eventTime()}};
    EXPECT_EQ(record.params(), expected);

    testsupport::LogCapture log;
    // A null record and a pair with different names are refused with false and a log line.
    EXPECT_FALSE(Handler().initMergeEvent(nullptr));
    EXPECT_TRUE(log.Contains("ERROR:  event is nil, will not init merge event"));
    NSEventRecord other;
    ASSERT_TRUE(Handler().createRecordObject(other, "g", true, 1, 1, nullptr));
    // Taken before the refused merge, to show that the refusal leaves the target's text and elapse
    // as they were.
    const std::string before = record.eventValue();
    EXPECT_FALSE(Handler().mergeEvent(&record, &other));
    EXPECT_TRUE(log.Contains("ERROR: two event has not same name, will not merge"));
    EXPECT_EQ(record.eventValue(), before);
    EXPECT_EQ(record.elapse(), 5);
}

// Merging holders merge only into merged records: a plain record of the name is left alone.
TEST_F(EventRecordHandlerTest, APlainRecordOfTheNameStaysAsItWas) {
    ASSERT_TRUE(Handler().recordUserEventAndUpload("p", true, 1, 1, nullptr));
    // Copied as text at this point, since the batch hands out shared pointers and a later change
    // to the record would show through them.
    const std::string plainValue =
        AnaRealTimeEventHandler::sharedInstance().pendingRecords()[0]->eventValue();
    ASSERT_TRUE(Handler().recordAndMergeUserEventAndUpload("p", true, 2, 2, nullptr));
    ASSERT_TRUE(Handler().recordAndMergeUserEventAndUpload("p", true, 3, 3, nullptr));
    // Two records share the name: the plain one, and one merged record that took both merging
    // reports. Its veskEC is 2 because the plain report is not counted.
    auto batch = AnaRealTimeEventHandler::sharedInstance().pendingRecords();
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]->eventType(), NSEventRecord::kEventTypePlain);
    EXPECT_EQ(batch[0]->eventValue(), plainValue);
    EXPECT_EQ(batch[0]->elapse(), 1);
    EXPECT_EQ(batch[1]->params().at("veskEC"), EventParamValue(int64_t(2)));

    // The same before the writer.
    auto* writer = AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance();
    auto plain = std::make_shared<NSEventRecord>();
    ASSERT_TRUE(Handler().createRecordObject(*plain, "q", true, 1, 1, nullptr));
    // The qualified call skips the merging writer's own saveObject, which is how a plain record
    // gets into this holder at all.
    writer->AnaLocalDataRecordInterface::saveObject(plain);
    ASSERT_TRUE(Handler().recordAndMergeUserEvent("q", true, 2, 2, nullptr));
    EXPECT_EQ(plain->elapse(), 1);
    EXPECT_TRUE(plain->params().empty());
    auto merged = writer->findMergedObjectByName("q");
    ASSERT_NE(merged, nullptr);
    // The lookup must pass over the plain record of the same name and find the one that the
    // merging report created.
    EXPECT_NE(merged, plain);

    testsupport::LogCapture log;
    // The merging writer needs a name and parameters to merge by, so an object of the base type is
    // logged and not saved.
    writer->saveObject(std::make_shared<AnalyticsPersistObject>());
    EXPECT_TRUE(log.Contains("ERROR: obj is not a eventrecord ,will not save using "
                             "AnaLocalDataRecordInterfaceWithEventMerge"));
}

// Facts that are unset, and some that are empty, produce no key at all. A10 is expected with an
// empty text, so emptiness alone does not decide it. The two booleans become Y and N.
TEST_F(EventRecordHandlerTest, LaunchParametersLeaveOutWhatThisDeviceDoesNotHave) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    model.setCollectDataInited(true);
    model.setNuvid(std::string("nv"));
    model.setImsi(std::string());
    model.setMacadd(std::nullopt);
    model.setHardwareModel(std::string());
    model.setCountry(std::string("CN"));
    model.setLanguage(std::nullopt);
    // 8589934592 does not fit in 32 bits, so A14 shows that the size stays a 64-bit integer.
    model.setRomSize(int64_t(1) << 33);
    model.setRamSize(4096);
    model.setCpuType(std::string("x86_64"));
    model.setResolution(std::string("1280*720"));
    model.setWifiMac(std::string());
    model.setIsnew(true);
    model.setChannel_id(std::string("ch"));
    model.setIsNewWithVer(false);
    model.setAdvUid(std::nullopt);
    EventParams params = Handler().createAppLaunchEventParam();
    // The value differs between runs, so only its presence is checked, and the key is then erased
    // to let the rest be compared as a whole map.
    ASSERT_EQ(params.count("A5"), 1u);
    params.erase("A5"); // the device id, made on first use
    const EventParams expected = {
        {"A3", std::string("nv")}, {"A8", std::string("10000")},   {"A9", std::string("Linux")},
        {"A10", std::string()},    {"A11", std::string("CN")},     {"A14", int64_t(1) << 33},
        {"A15", int64_t(4096)},    {"A16", std::string("x86_64")}, {"A17", std::string("1280*720")},
        {"A21", std::string("Y")}, {"A23", std::string("ch")},     {"A45", std::string("N")},
    };
    EXPECT_EQ(params, expected);
}

} // namespace EventRecordHandlerTestCases
