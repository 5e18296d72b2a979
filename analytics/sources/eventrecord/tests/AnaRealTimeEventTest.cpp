#include "AnaRealTimeEventHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "AnaError.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRealTimeEventUploader.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerEvents.h"
#include "EventTestSupport.h"
#include "NSEventRecord.h"
#include "NSRequestPackage.h"
#include "TestSupport.h"

namespace AnaRealTimeEventTestCases {

using eventtest::EventTest;

// A listener that packs the batch as a push would and keeps the names of each send.
class PackingListener : public AnaUplaodNotifier {
public:
    // The call carries no records: the listener has to pull them itself, and the pull empties the
    // batch. A call that finds nothing waiting still raises calls but adds no entry to mSends, so
    // Sends() counts real batches.
    void reachMaxsize() override {
        ++calls;
        // A limit of -1 means no byte limit, so the whole batch comes out in one request.
        std::shared_ptr<NSRequestPackage> request =
            AnaRealTimeEventHandler::sharedInstance().getUploadPkg(-1);
        if (!request) {
            return;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        EXPECT_EQ(request->cmd, AnaRealTimeEventHandler::kUploadCmd);
        std::vector<std::string> names;
        for (const auto& record : std::dynamic_pointer_cast<NSEventRecordPackage>(request->sBuffer)->list) {
            names.push_back(record->eventName());
        }
        mSends.push_back(names);
    }
    std::vector<std::vector<std::string>> Sends() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSends;
    }
    std::atomic<int> calls{0};

private:
    mutable std::mutex mMutex;
    std::vector<std::vector<std::string>> mSends;
};

class AnaRealTimeEventTest : public EventTest {
protected:
    AnaRealTimeEventHandler& Batch() { return AnaRealTimeEventHandler::sharedInstance(); }

    // n real-time reports named prefix1..prefixn.
    void Report(int n, const std::string& prefix = "e") {
        // Names start at 1, as in Numbered, so the two lists can be compared directly. A failed
        // ASSERT leaves just this helper, not the test that called it.
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(Handler().recordUserEventAndUpload(prefix + std::to_string(i), true, 0, 0, nullptr));
        }
    }
    static std::vector<std::string> Numbered(int n, const std::string& prefix = "e") {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) {
            names.push_back(prefix + std::to_string(i));
        }
        return names;
    }

    // The fixture only provides it. A test that wants sends recorded must pass it to
    // setMaxSizeDataListener, otherwise a full batch stays where it is.
    PackingListener listener;
};

// Relies on the handler's settings after the fixture's set-up: a count of ten and a delay of one
// minute. Nine records arm the timer, the tenth sends and disarms it, and the next record has to
// arm it anew.
TEST_F(AnaRealTimeEventTest, TheTenthRecordSendsAtOnceAndNineWaitAMinute) {
    Batch().setMaxSizeDataListener(&listener);
    Report(9);
    Settle();
    EXPECT_TRUE(listener.Sends().empty());
    EXPECT_TRUE(Batch().timerArmed());
    Report(1, "x");
    Settle();
    ASSERT_EQ(listener.Sends().size(), 1u);
    std::vector<std::string> ten = Numbered(9);
    ten.push_back("x1");
    EXPECT_EQ(listener.Sends()[0], ten);
    EXPECT_FALSE(Batch().timerArmed());

    // Nine records go one minute after the first on the SDK clock, not before.
    Report(9);
    // The clock stood still while the nine were reported, so the minute runs from here: 59999 ms
    // must send nothing, and one more millisecond makes 60000 and sends.
    mClock.Advance(59999);
    Settle();
    EXPECT_EQ(listener.Sends().size(), 1u);
    mClock.Advance(1);
    Settle();
    ASSERT_EQ(listener.Sends().size(), 2u);
    EXPECT_EQ(listener.Sends()[1], Numbered(9));
    EXPECT_TRUE(Batch().pendingRecords().empty());
}

TEST_F(AnaRealTimeEventTest, TheCountDecidesWhenTheBatchIsFull) {
    struct Case {
        int32_t count;
        int reports;
        // For a positive count this is reports divided by count, rounded down: 7 reports at a
        // count of 3 give 2 sends and leave 1 record for the timer.
        size_t sendsAtOnce;
        int32_t durationMinutes;
    };
    // A count of 0 sends each record; a negative count never fills the batch.
    const Case cases[] = {{0, 3, 3, 1}, {1, 2, 2, 1}, {-1, 20, 0, 2}, {3, 7, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        AnaRealTimeEventHandler::resetForTesting();
        PackingListener counting;
        Batch().setMaxSizeDataListener(&counting);
        Batch().setRealEventMaxCount(c.count);
        Batch().setRealEventDuration(c.durationMinutes);
        Report(c.reports);
        Settle();
        EXPECT_EQ(counting.Sends().size(), c.sendsAtOnce);
        const size_t left = Batch().pendingRecords().size();
        // The delay is set in minutes and the clock moves in milliseconds, so 2 becomes 120000.
        mClock.Advance(int64_t(c.durationMinutes) * 60000);
        Settle();
        // One more send is due only if something was left over. With count 1 both records have
        // gone already and the timer must not produce an empty send; with count -1 all 20 go
        // together now.
        EXPECT_EQ(counting.Sends().size(), c.sendsAtOnce + (left > 0 ? 1 : 0));
        // Reset while counting is still alive, because the handler was given its address and the
        // object ends with this round.
        AnaRealTimeEventHandler::resetForTesting();
    }
}

TEST_F(AnaRealTimeEventTest, WithoutAListenerAFullBatchWaitsAndWithoutNetworkItGoesToTheWriter) {
    Report(10);
    Settle();
    EXPECT_EQ(Batch().pendingRecords().size(), 10u);
    // The handler itself listens without network: the waiting full batch goes to the writer with
    // the next record, which starts a batch of its own.
    Batch().setMaxSizeDataListener(&Batch());
    Report(1, "x");
    Settle();
    EXPECT_EQ(Names(Batch().pendingRecords()), (std::vector<std::string>{"x1"}));
    EXPECT_EQ(Names(FlushedEvents()), Numbered(10));
    // The timer takes the same way as the full count: x1 alone is handed to the writer, behind the
    // ten already there.
    mClock.Advance(60000);
    Settle();
    EXPECT_TRUE(Batch().pendingRecords().empty());
    std::vector<std::string> all = Numbered(10);
    all.push_back("x1");
    EXPECT_EQ(Names(FlushedEvents()), all);
}

// The limit counts each record's encoded size, so records never stored are split too.
TEST_F(AnaRealTimeEventTest, TheByteLimitKeepsBackRecordsIntoTheStore) {
    Report(3);
    const auto records =
        std::dynamic_pointer_cast<NSEventRecordPackage>(Batch().getUploadPkg(-1)->sBuffer)->list;
    // The names e1, e2 and e3 are equally long, so the first record's size stands for the other
    // two.
    const int64_t each = static_cast<int64_t>(records[0]->encodeData()->size());
    // A record that was never stored has no stored length yet, so the limit can't be computed from
    // this field.
    ASSERT_EQ(records[0]->encLength(), 0);
    struct Case {
        int32_t limit;
        size_t sent;
    };
    // The sum must stay below the limit, not reach it. If a record takes 100 bytes, a limit of 201
    // lets two through, 200 only one and 100 none. Zero and negative limits switch the check off.
    for (const Case& c :
         {Case{static_cast<int32_t>(2 * each + 1), 2}, Case{static_cast<int32_t>(2 * each), 1},
          Case{static_cast<int32_t>(each), 0}, Case{0, 3}, Case{-1, 3}}) {
        SCOPED_TRACE(c.limit);
        // Removes what the previous case kept back, so the count of stored events below belongs to
        // this case alone.
        AnaSqlitePersistHandler::getDefaultHandler()->deleteObjectsByType(NSEventRecord::kPersistType,
                                                                          nullptr);
        for (const auto& record : records) {
            // The same objects go through each case, and being kept back in the store may have
            // given them an id. Id 0 lets them enter as new records.
            record->setId(0);
            Batch().saveObject(record);
        }
        std::shared_ptr<NSRequestPackage> request = Batch().getUploadPkg(c.limit);
        // No request at all counts as zero sent, which covers the case where not even the first
        // record fits.
        const size_t sent =
            request ? std::dynamic_pointer_cast<NSEventRecordPackage>(request->sBuffer)->list.size() : 0;
        EXPECT_EQ(sent, c.sent);
        // Sent and stored records add up to three and the batch is empty, so the limit neither
        // loses a record nor leaves one waiting.
        EXPECT_EQ(StoredEvents().size(), 3 - c.sent);
        EXPECT_TRUE(Batch().pendingRecords().empty());
    }
    EXPECT_EQ(Batch().getUploadPkg(-1), nullptr) << "nothing waits";
}

// There is no Settle between the flush and the checks: the rows must be in the store by the time
// flushObjectsToDB returns.
TEST_F(AnaRealTimeEventTest, FlushingWritesTheBatchStraightIntoTheStore) {
    Report(2);
    Batch().flushObjectsToDB();
    EXPECT_FALSE(Batch().timerArmed());
    EXPECT_EQ(Names(StoredEvents()), Numbered(2));
}

// The push against the analytics peer: delivered records are gone; refused or failed ones wait in
// the writer for the mixed upload.
TEST_F(AnaRealTimeEventTest, APushSendsCommandElevenAndAFailureKeepsItsRecords) {
    ananettest::Peer peer(AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey());
    ASSERT_TRUE(peer.StartThread());
    AnalyticsEventModule::sharedInstance().setUploadUrl(peer.Url());
    Batch().setMaxSizeDataListener(&AnaRealTimeEventUploader::sharedInstance());
    struct Case {
        const char* name;
        testpeers::AnalyticsHttpPeer::Mode mode;
        int64_t result;
        size_t kept;
    };
    // The failed case also has result 0, but its body is empty, so a result code alone can't make
    // a delivery count as taken.
    const Case cases[] = {
        {"taken", testpeers::AnalyticsHttpPeer::Mode::kAnswer, 0, 0},
        {"refused", testpeers::AnalyticsHttpPeer::Mode::kAnswer, 1, 5},
        {"failed", testpeers::AnalyticsHttpPeer::Mode::kEmptyBody, 0, 5},
    };
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnaSqlitePersistHandler::getDefaultHandler()->deleteObjectsByType(NSEventRecord::kPersistType,
                                                                          nullptr);
        testpeers::AnalyticsHttpPeer::Script script;
        script.mode = c.mode;
        script.answer.result = c.result;
        peer.SetDefaultScript(script);
        // With a count of 5 the fifth report below starts the push, with no need for the timer.
        Batch().setRealEventMaxCount(5);
        const EventParams params = {{"k", std::string("a&b")}};
        const int64_t reportedAt = AnaWallClock::nowMs();
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(
                Handler().recordUserEventAndUpload("p" + std::to_string(i), i != 2, i, 10 * i, &params));
        }
        Settle();
        // Waits for the first request beyond those of earlier cases; requests holds their total
        // until it is raised here.
        ASSERT_TRUE(peer.WaitForRequests(++requests, testsupport::kHangGuard));
        // A failed exchange is retried after delays on the SDK clock.
        bool finished = false;
        for (int step = 0; step < 10 && !finished; ++step) {
            finished = AnaNetWorkHandlerQueue::sharedInstance().waitUntilAllOperationsAreFinished(
                std::chrono::milliseconds(200));
            mClock.Advance(60000);
            Settle();
        }
        ASSERT_TRUE(finished);
        // Retries may have added requests, so the total is taken again. Otherwise the next case
        // would be satisfied by an old one.
        requests = peer.Requests().size();
        EXPECT_EQ(FlushedEvents().size(), c.kept);

        const auto logged = peer.Requests().back();
        ASSERT_TRUE(logged.decoded) << logged.problem;
        EXPECT_EQ(logged.request.cmd, 11);
        const auto events = testpeers::DecodeAnalyticsPeerEvents(logged.request.buffer);
        ASSERT_EQ(events.size(), 5u);
        // The second event is the one reported as unsuccessful (i != 2 is false), with elapse i =
        // 2 and size 10 * i = 20.
        EXPECT_EQ(events[1].eventName, "p2");
        EXPECT_EQ(events[1].isSuccess, 0);
        EXPECT_EQ(events[1].elapse, 2);
        EXPECT_EQ(events[1].packageSize, 20);
        EXPECT_EQ(events[1].apn, "WiFi");
        // The & inside the parameter value is escaped as %26, since a plain & separates the pairs.
        EXPECT_EQ(events[1].eventValue, "A1=10000&A2=G&A19=WiFi&k=a%26b&prod_ver=1.2&");
        EXPECT_EQ(events[1].eventTime, reportedAt);
        EXPECT_EQ(events[1].eventType, 0);
    }
    AnalyticsEventModule::sharedInstance().setUploadUrl(std::nullopt);
    peer.Stop();
}

// Passing false leaves the pulled data open until uploadFinishWithResult is called. Until then a
// further pull repeats the first bytes and reports an error, and records added meanwhile keep
// waiting in the batch.
TEST_F(AnaRealTimeEventTest, ASecondPullWithoutAnAnswerGivesTheSameBytesAndCodeEight) {
    AnaRealTimeEventUploader& uploader = AnaRealTimeEventUploader::sharedInstance();
    AnaError error;
    EXPECT_FALSE(uploader.getUploadData(false, &error).has_value()) << "nothing waits";
    Report(3);
    const auto first = uploader.getUploadData(false, &error);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(error.code, 0);

    const auto decoded = testpeers::AnalyticsPeerEnvelope::DecodeRequest(
        std::string(first->begin(), first->end()), AnaCipherKeys::UploadKey());
    EXPECT_EQ(decoded.cmd, 11);
    EXPECT_EQ(decoded.zipType, 2);
    EXPECT_EQ(decoded.encryType, 1);
    EXPECT_EQ(testpeers::DecodeAnalyticsPeerEvents(decoded.buffer).size(), 3u);

    Report(1, "later");
    testsupport::LogCapture log;
    const auto second = uploader.getUploadData(false, &error);
    EXPECT_EQ(second, first);
    EXPECT_EQ(error.code, AnaRealTimeEventUploader::kUploadDataErrorCode);
    EXPECT_EQ(error.description,
              "invalid callable, set cleanDataAtomatic to NO must call uploadFinishWithResult "
              "before another call of  getUploadData");
    EXPECT_TRUE(log.Contains("call uploadFinishWithResult first"));

    // A failed send puts the pulled records into the writer; the next pull takes the rest.
    EXPECT_TRUE(uploader.uploadFinishWithResult(false, nullptr));
    EXPECT_EQ(Names(FlushedEvents()), Numbered(3));
    AnaError next;
    const auto third = uploader.getUploadData(false, &next);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(next.code, 0);
    EXPECT_TRUE(uploader.uploadFinishWithResult(true, nullptr));
    // The three are those from the failed pull; the later record was delivered and must not join
    // them.
    EXPECT_EQ(FlushedEvents().size(), 3u) << "a delivered pull keeps nothing";
}

} // namespace AnaRealTimeEventTestCases
