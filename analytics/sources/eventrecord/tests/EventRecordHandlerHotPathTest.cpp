#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "AnaCipherKeys.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsHttpPeer.h"
#include "EventTestSupport.h"
#include "TestSupport.h"

namespace EventRecordHandlerHotPathTestCases {

class EventRecordHandlerHotPathTest : public eventtest::EventTest {};

// The read and write calls this thread has made, files and sockets alike (the kernel's per-thread
// I/O accounting); -1 each where the kernel keeps none.
struct HotPathThreadIo {
    long long reads = -1;
    long long writes = -1;
};

HotPathThreadIo ReadHotPathThreadIo() {
    HotPathThreadIo io;
    std::ifstream in("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "syscr:") {
            io.reads = value;
        } else if (key == "syscw:") {
            io.writes = value;
        }
    }
    return io;
}

// Every recording path, over the thresholds that start a store write and a real-time upload,
// makes no read or write call on the caller's thread: the records are handed over, and the
// writes and the uploads happen on the client's own threads.
TEST_F(EventRecordHandlerHotPathTest, RecordingMakesNoReadOrWriteCallOnTheCallersThread) {
    testpeers::AnalyticsHttpPeer peer(AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey());
    ASSERT_TRUE(peer.StartThread());
    AnalyticsEventModule::sharedInstance().setUploadUrl(peer.Url());
    AnaRealTimeEventHandler::sharedInstance().setMaxSizeDataListener(
        &AnaRealTimeEventUploader::sharedInstance());
    const EventParams params = {
        {"level", std::string("12")}, {"role", std::string("runner")}, {"score", std::string("48213")}};

    // Made once per process on first use (bundle, user defaults, device facts), and logged
    // then: one report of each kind before counting.
    Handler().recordUserEvent("warm", true, 0, 0, &params);
    Handler().recordUserEventAndUpload("warm", true, 0, 0, &params);
    Handler().recordAndMergeUserEvent("warm", true, 0, 0, &params);
    Handler().recordAndMergeUserEventAndUpload("warm", true, 0, 0, &params);
    Settle();

    const HotPathThreadIo first = ReadHotPathThreadIo();
    if (first.reads < 0 || first.writes < 0) {
        GTEST_SKIP() << "the kernel keeps no per-thread I/O accounting";
    }
    // What reading the counters costs by itself.
    const HotPathThreadIo calibrated = ReadHotPathThreadIo();
    for (int i = 0; i < 25; ++i) {
        const std::string name = "hot" + std::to_string(i % 3);
        Handler().recordUserEvent(name, true, i, 100, &params);
        Handler().recordUserEventAndUpload(name, i % 2 == 0, i, 100, &params);
        Handler().recordAndMergeUserEvent(name, true, i, 100, &params);
        Handler().recordAndMergeUserEventAndUpload(name, true, i, 100, &params);
    }
    const HotPathThreadIo after = ReadHotPathThreadIo();
    // At most what one reading of the counters shows by itself (the sanitizers' runtime may
    // add a call or two there); a hundred reports that each wrote would show a hundred.
    EXPECT_LE(after.reads - calibrated.reads, calibrated.reads - first.reads);
    EXPECT_LE(after.writes - calibrated.writes, calibrated.writes - first.writes);

    // The work was handed over, not dropped: the full batches went out from another thread.
    Settle();
    EXPECT_TRUE(peer.WaitForRequests(1, testsupport::kHangGuard));
    AnaNetWorkHandlerQueue::sharedInstance().waitUntilAllOperationsAreFinished(testsupport::kHangGuard);
    AnalyticsEventModule::sharedInstance().setUploadUrl(std::nullopt);
    peer.Stop();
}

} // namespace EventRecordHandlerHotPathTestCases
