#include "PendingCrashImport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaModel.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "CrashHandler.h"
#include "CrashRecordTestSupport.h"
#include "CrashReportData.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "NSExpUpload.h"
#include "PendingCrashFile.h"
#include "PendingCrashTestBytes.h"
#include "TestSupport.h"

namespace PendingCrashImportTestCases {

using namespace pendingcrashtest;

constexpr int64_t kNowMs = crashrecordtest::kNowMs;
// The time a file's entries without one of their own take.
constexpr int64_t kFileTimeMs = 1699999999000LL;

std::vector<PendingCrash> Read(const std::string& bytes) {
    return ReadPendingCrashes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Crash records over a store of their own, and the entries of a pending file.
class PendingCrashImportTest : public crashrecordtest::CrashRecordTest {
protected:
    size_t Import(const std::string& bytes) {
        return PendingCrashImport::importEntries(Read(bytes), *mHandler, kFileTimeMs).stored;
    }
};

TEST_F(PendingCrashImportTest, AnEntryBecomesARecordOfTheFactsAndDeviceStateCapturedAtTheCrash) {
    ASSERT_EQ(Import(Segv(kNowMs - 5000)), 1u);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    NSExpUpload& row = *rows[0];
    EXPECT_EQ(row.time(), kNowMs - 5000);
    EXPECT_EQ(row.cashTime, kNowMs - 5000);
    EXPECT_EQ(row.count(), 0);
    EXPECT_EQ(row.exceptionType, "SIGSEGV");
    EXPECT_EQ(row.causedBy, "SEGV_MAPERR");
    EXPECT_EQ(row.excepitonAddress, "0x10");
    EXPECT_EQ(row.threadName, "2");
    EXPECT_EQ(row.callStack, "0   halvorn    0x0000000000401000 0x0000000000400000 + 4096\n");
    EXPECT_EQ(row.hash, AnaEncryptUtil::MD5("app1.07SIGSEGV4096123"));
    EXPECT_EQ(row.appName, "halvorn");
    EXPECT_EQ(row.appArch, "x86_64");
    EXPECT_EQ(row.appUUID, kAppUuid);
    ASSERT_EQ(row.appInfoList.size(), 1u);
    EXPECT_EQ(row.appInfoList[0].processName, "libc.so.6");
    EXPECT_EQ(row.appInfoList[0].processUUID, kLibcUuid);
    // The lines that frame the text in the pending file are not reported.
    EXPECT_EQ(Text(row.attachmentNamed("crash.log")), "Exception Code: SIGSEGV,SEGV_MAPERR\n");
    // The device as the capture read it when the process died, not the device of this start.
    ASSERT_NE(row.runInfo, nullptr);
    EXPECT_EQ(row.runInfo->cpu, 12.5f);
    EXPECT_EQ(row.runInfo->battery, 80.0f);
    EXPECT_EQ(row.runInfo->freeMem, int64_t(float(123456789)));
    EXPECT_EQ(row.runInfo->freeStorage, int64_t(float(987654321)));
    EXPECT_EQ(row.runInfo->freeSDCard, -1);

    EXPECT_TRUE(mHandler->hasLastCrashNeedReport());
    EXPECT_EQ(mHandler->getLastCrashTime(), kNowMs - 5000);
}

TEST_F(PendingCrashImportTest, OneCrashTakenInAtTwoStartsIsOneRecordWithBothTimes) {
    const int64_t t1 = kNowMs - 60000;
    const int64_t t2 = kNowMs - 30000;
    const int64_t t3 = kNowMs - 10000;
    ASSERT_EQ(Import(Segv(t1)), 1u);
    Restart();
    ASSERT_EQ(Import(Segv(t2)), 1u);

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->count(), 1);
    EXPECT_EQ(rows[0]->time(), t2);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_times.log")), std::to_string(t1) + ";" + std::to_string(t2));

    // A third, and another stack, in one file.
    Restart();
    ASSERT_EQ(Import(Segv(t3) + Segv(t3 + 1, "4096124")), 2u);
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->count(), 2);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_times.log")),
              std::to_string(t1) + ";" + std::to_string(t2) + ";" + std::to_string(t3));
    EXPECT_EQ(rows[1]->count(), 0);
    EXPECT_EQ(mHandler->getCrashCount(), 4);
}

// The counters the dying process could not save: every entry was one entry of the capture, and a
// capture that died before its end mark, without a re-entry telling of it, crashed itself.
TEST_F(PendingCrashImportTest, EachEntryCountsAsTheHandlerEntryItWas) {
    const std::string died = Start(1) + SegvFields(kNowMs - 100, "1");
    struct Case {
        const char* name;
        std::string bytes;
        int32_t crashes;
        int32_t handlerCrashes;
        int32_t handlerFailures;
    };
    const Case cases[] = {
        {"a finished capture", Segv(kNowMs - 100), 1, 0, 0},
        {"a capture that died on the way", died, 1, 1, 0},
        {"a capture cut right after its start mark", Start(1), 1, 1, 0},
        {"a capture that died and whose re-entry finished", died + Start(2) + SegvFields(kNowMs - 99, "2") + kEnd,
         1, 1, 0},
        {"a capture that died twice", died + Start(2) + SegvFields(kNowMs - 99, "2"), 1, 1, 1},
        {"a capture entered a third time", died + Start(2) + SegvFields(kNowMs - 99, "2") + Start(3), 1, 1, 1},
        {"a capture entered a fourth time",
         died + Start(2) + SegvFields(kNowMs - 99, "2") + Start(3) + Start(4), 1, 1, 2},
        {"crashes of two runs", Segv(kNowMs - 200, "3") + Segv(kNowMs - 100, "4"), 2, 0, 0},
        {"no entry at all", "not a pending file", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // User defaults of their own, so that every case counts from zero.
        testsupport::TempDir defaults;
        host::SetHomeOverride(defaults.Path());
        host::ResetUserDefaultsForTesting();
        Restart();
        Import(c.bytes);
        Restart();
        EXPECT_EQ(mHandler->getCrashCount(), c.crashes);
        EXPECT_EQ(mHandler->getCrashHandlerCrashCount(), c.handlerCrashes);
        EXPECT_EQ(mHandler->getCrashHandlerFailCrashCount(), c.handlerFailures);
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
    }
}

TEST_F(PendingCrashImportTest, CutEntriesKeepWhatWasWritten) {
    // Cut inside the crash text: the record keeps the text up to the cut.
    const std::string text = "=== crash text start ===\nException Code: SIGBUS,BUS_ADRERR\nThread 0";
    const std::string cutText = Start(1) + Field(1, Le64(kNowMs - 10)) + Field(4, "SIGBUS") +
                                Field(5, "BUS_ADRERR") + Field(10, "77") + std::string(1, '\x12') + Le32(4000) +
                                text;
    // Cut before the time: the file's time stands in for it.
    const std::string noTime = Start(1) + Field(4, "SIGILL") + Field(5, "ILL_ILLOPC") + Field(10, "78");
    // Cut before the type: nothing to store, but the crash still counts.
    const std::string noType = Start(1) + Field(1, Le64(kNowMs - 20));

    EXPECT_EQ(Import(cutText), 1u);
    EXPECT_EQ(Import(noTime), 1u);
    EXPECT_EQ(Import(noType), 0u);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->exceptionType, "SIGBUS");
    EXPECT_EQ(rows[0]->time(), kNowMs - 10);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash.log")), "Exception Code: SIGBUS,BUS_ADRERR\nThread 0");
    EXPECT_EQ(rows[0]->threadName, "nil");
    EXPECT_EQ(rows[1]->exceptionType, "SIGILL");
    EXPECT_EQ(rows[1]->time(), kFileTimeMs);
    EXPECT_EQ(rows[1]->attachmentNamed("crash.log"), nullptr);
    EXPECT_EQ(mHandler->getCrashCount(), 3);
    EXPECT_EQ(mHandler->getCrashHandlerCrashCount(), 3);
}

TEST_F(PendingCrashImportTest, ExcludedCrashesCountButAreNotReported) {
    mHandler->setExcludeShortNames({"libc.so.6"});
    EXPECT_EQ(Import(Segv(kNowMs - 100)), 0u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(mHandler->hasLastCrashNeedReport());
    EXPECT_EQ(mHandler->getCrashCount(), 1);

    mHandler->setExcludeSave(true);
    EXPECT_EQ(Import(Segv(kNowMs - 50)), 1u);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(mHandler->hasLastCrashNeedReport());
}

// A start that stored the crashes but ended before the file lost them hands them over again: a
// crash a record holds already, as its own time or as a repeat folded in, is not stored twice.
TEST_F(PendingCrashImportTest, ACrashARecordHoldsAlreadyIsNotStoredAgain) {
    const int64_t t1 = kNowMs - 300;
    const int64_t t2 = kNowMs - 200;
    const int64_t t3 = kNowMs - 100;
    const std::string twoCrashes = Segv(t1) + Segv(t2, "4096124");
    ASSERT_EQ(Import(twoCrashes), 2u);
    EXPECT_EQ(Import(twoCrashes), 0u);
    // A repeat of the first folds into its record; the first handed over again still is held.
    ASSERT_EQ(Import(Segv(t3)), 1u);
    EXPECT_EQ(Import(Segv(t1) + Segv(t3)), 0u);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->count(), 1);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_times.log")),
              std::to_string(t1) + ";" + std::to_string(t3));
    EXPECT_EQ(rows[1]->count(), 0);
}

} // namespace PendingCrashImportTestCases
