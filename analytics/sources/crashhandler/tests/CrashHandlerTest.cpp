#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaModel.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaStoredNumber.h"
#include "AnaWallClock.h"
#include "CrashHandler.h"
#include "CrashRecordTestSupport.h"
#include "CrashReportData.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "TestSupport.h"

namespace CrashHandlerTestCases {

constexpr int64_t kNowMs = crashrecordtest::kNowMs;

const char* const kCounterKeys[] = {CrashHandler::kCrashCountKey,
                                    CrashHandler::kHandlerCrashCountKey,
                                    CrashHandler::kHandlerFailCrashCountKey,
                                    CrashHandler::kUploadCountKey,
                                    CrashHandler::kUploadTimesKey,
                                    CrashHandler::kUploadSuccessTimesKey};

// Crash records over a store of their own.
class CrashHandlerTest : public crashrecordtest::CrashRecordTest {
protected:
    static CrashReportData Crash(const std::string& type, const std::string& addresses, int64_t time) {
        CrashReportData data;
        data.time = time;
        data.type = type;
        data.error = std::string("SEGV_MAPERR");
        data.address = std::string("0x10");
        data.addresses = addresses;
        data.crashlog = std::string("crash text of ") + addresses;
        data.setAppInfo("halvorn", "x86_64", "0123456789abcdef0123456789abcdef");
        return data;
    }
};

TEST_F(CrashHandlerTest, ANewCrashIsOneTypeThreeRecordWithItsHashAndCrashLog) {
    CrashReportData data = Crash("SIGSEGV", "4096123", kNowMs - 5);
    data.addCrashBinInfo("libc.so.6", "x86_64", "ffee");
    ASSERT_TRUE(mHandler->saveCrashData(data));

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const NSExpUpload& row = *rows[0];
    const std::string hash = AnaEncryptUtil::MD5("app1.07SIGSEGV4096123");
    EXPECT_EQ(row.hash, hash);
    EXPECT_EQ(row.hash.size(), 32u);
    EXPECT_EQ(row.md5(), int64_t(AnaModel::stringHash(hash)));
    EXPECT_EQ(row.count(), 0);
    EXPECT_EQ(row.time(), kNowMs - 5);
    EXPECT_EQ(row.cashTime, kNowMs - 5);
    EXPECT_EQ(row.crashType, "100");
    EXPECT_EQ(row.exceptionType, "SIGSEGV");
    EXPECT_EQ(row.excepitonAddress, "0x10");
    EXPECT_EQ(row.causedBy, "SEGV_MAPERR");
    EXPECT_EQ(row.threadName, "nil");
    EXPECT_EQ(row.callStack, "nil");
    EXPECT_EQ(row.appName, "halvorn");
    EXPECT_EQ(row.appArch, "x86_64");
    ASSERT_EQ(row.appInfoList.size(), 1u);
    EXPECT_EQ(row.appInfoList[0].processName, "libc.so.6");
    EXPECT_EQ(row.appInfoList[0].cpuArchVersion, "x86_64");
    ASSERT_EQ(row.attachmentList.size(), 1u);
    EXPECT_EQ(row.attachmentList[0].type, 11);
    EXPECT_EQ(row.attachmentList[0].fileName, "crash.log");
    EXPECT_EQ(Text(&row.attachmentList[0]), "crash text of 4096123");
    EXPECT_TRUE(mHandler->hasLastCrashNeedReport());
    EXPECT_EQ(mHandler->getLastCrashTime(), kNowMs - 5);
}

TEST_F(CrashHandlerTest, ContactTextsAreEscapedAndAbsentFactsBecomeNil) {
    struct Case {
        AnaModel::Text qua;
        AnaModel::Text deviceName;
        AnaModel::Text contact;
        const char* all;
        const char* qua_;
        const char* other;
    };
    const Case cases[] = {
        {std::string("10000"), std::string("my phone"), std::nullopt, "10000;my%20phone", "10000",
         "my%20phone"},
        {std::string(""), std::nullopt, std::nullopt, "nil;nil", "nil", "nil"},
        {std::nullopt, std::string("Ålf"), std::string("a@b"), "nil;%C3%85lf%23a%40b", "nil",
         "%C3%85lf%23a%40b"},
    };
    int64_t time = kNowMs;
    for (const Case& c : cases) {
        mModel->setQua(c.qua);
        mModel->setDeviceName(c.deviceName);
        mModel->setContact(c.contact);
        auto record = NSExpUpload::initWithReportData(Crash("SIGBUS", "1", ++time), *mModel);
        ASSERT_NE(record->contactInfo, nullptr);
        EXPECT_EQ(record->contactInfo->all, c.all);
        EXPECT_EQ(record->contactInfo->qua, c.qua_);
        EXPECT_EQ(record->contactInfo->other, c.other);
        EXPECT_EQ(record->contactInfo->tel, "unknown");
    }
}

TEST_F(CrashHandlerTest, RepeatsOfOneCrashFoldIntoItsRecordWithTheirTimes) {
    const int64_t t1 = kNowMs - 3000;
    const int64_t t2 = kNowMs - 2000;
    const int64_t t3 = kNowMs - 1000;
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "77", t1)));
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "77", t2)));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->count(), 1);
    EXPECT_EQ(rows[0]->time(), t2);
    EXPECT_EQ(rows[0]->cashTime, t2);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_times.log")),
              std::to_string(t1) + ";" + std::to_string(t2));
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash.log")), "crash text of 77");

    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "77", t3)));
    rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->count(), 2);
    EXPECT_EQ(rows[0]->time(), t3);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_times.log")),
              std::to_string(t1) + ";" + std::to_string(t2) + ";" + std::to_string(t3));

    // Another stack or another kind of crash is a crash of its own.
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "78", t3 + 1)));
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGBUS", "77", t3 + 2)));
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(CrashHandlerTest, WithoutMergeModeEveryCrashKeepsItsOwnRecord) {
    mHandler->setMergeModeProvider([] { return false; });
    for (int64_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "77", kNowMs + i)));
    }
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(row->count(), 0);
        EXPECT_EQ(row->attachmentNamed("crash_times.log"), nullptr);
    }
    EXPECT_TRUE(mHandler->expExist());
    EXPECT_TRUE(mHandler->doUploadPostProcess(rows));
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(mHandler->expExist());
}

TEST_F(CrashHandlerTest, AnEleventhCrashMakesRoomByDeletingTheOldest) {
    // Stored out of time order, so that the store's first row is not the oldest crash.
    const int64_t times[] = {kNowMs - 500, kNowMs - 900, kNowMs - 100, kNowMs - 300, kNowMs - 1000,
                             kNowMs - 200, kNowMs - 800, kNowMs - 400, kNowMs - 700, kNowMs - 600};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", std::to_string(i), times[i])));
    }
    ASSERT_EQ(Rows().size(), 10u);

    // A repeat of a stored crash is folded in: nothing makes room for it.
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "4", kNowMs - 50)));
    ASSERT_EQ(Rows().size(), 10u);

    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "new", kNowMs)));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    std::vector<int64_t> left;
    for (const auto& row : rows) {
        left.push_back(row->time());
    }
    // The crash at kNowMs - 1000 was folded forward to kNowMs - 50; the oldest is now kNowMs - 900.
    EXPECT_EQ(std::count(left.begin(), left.end(), kNowMs - 900), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), kNowMs - 50), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), kNowMs), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), kNowMs - 800), 1);
}

TEST_F(CrashHandlerTest, ExcludedCrashesAreStoredOnlyWhenAskedAndNeverReported) {
    struct Case {
        std::vector<std::string> excluded;
        std::vector<std::string> stack;
        bool excludeSave;
        bool stored;
        bool reported;
    };
    const Case cases[] = {
        {{"libbad.so"}, {"halvorn", "libbad.so"}, false, false, false},
        {{"libbad.so"}, {"halvorn", "libbad.so"}, true, true, false},
        {{"libbad.so"}, {"halvorn", "libc.so.6"}, false, true, true},
        {{}, {"libbad.so"}, false, true, true},
    };
    int64_t time = kNowMs;
    for (const Case& c : cases) {
        Restart();
        mHandler->cleanAllCrashReport();
        mHandler->persistLastCrashNeedReport(false);
        mHandler->setExcludeShortNames(c.excluded);
        mHandler->setExcludeSave(c.excludeSave);
        CrashReportData data = Crash("SIGABRT", "5", ++time);
        data.crashStackShortNames = c.stack;
        EXPECT_EQ(mHandler->saveCrashData(data), c.stored);
        EXPECT_EQ(Rows().size(), c.stored ? 1u : 0u);
        EXPECT_EQ(mHandler->hasLastCrashNeedReport(), c.reported);
        // The crash time is kept either way.
        EXPECT_EQ(mHandler->getLastCrashTime(), time);
    }
}

TEST_F(CrashHandlerTest, DataWithoutACrashTypeStoresNothing) {
    CrashReportData data = Crash("SIGSEGV", "1", kNowMs);
    data.type.reset();
    EXPECT_FALSE(mHandler->saveCrashData(data));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(mHandler->getLastCrashTime(), 0);
}

TEST_F(CrashHandlerTest, AStoreFailureIsReportedAndLeavesNoCrashWaiting) {
    mStore->closeDB(nullptr);
    EXPECT_FALSE(mHandler->saveCrashData(Crash("SIGSEGV", "1", kNowMs)));
    EXPECT_FALSE(mHandler->hasLastCrashNeedReport());
    ASSERT_TRUE(mStore->initDB(nullptr));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(CrashHandlerTest, TheHostsAttachLogGoesWithTheCrash) {
    mHandler->setAttachLog(std::string("last scene: hall"));
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "9", kNowMs)));
    ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "9", kNowMs + 1)));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Text(rows[0]->attachmentNamed("crash_attach.log")), "last scene: hall");
    int attachLogs = 0;
    for (const auto& attachment : rows[0]->attachmentList) {
        attachLogs += attachment.fileName == "crash_attach.log" ? 1 : 0;
    }
    EXPECT_EQ(attachLogs, 1);
}

TEST_F(CrashHandlerTest, EveryCrashCountsAlsoTwiceInOneProcess) {
    EXPECT_EQ(mHandler->getCrashCount(), 0);
    mHandler->countHandlerEntry(1);
    mHandler->countHandlerEntry(1);
    EXPECT_EQ(mHandler->getCrashCount(), 2);
    EXPECT_EQ(AnaStoredNumber(CrashHandler::kCrashCountKey).value_or(-1.0), 2.0);

    mHandler->countHandlerEntry(2);
    mHandler->countHandlerEntry(3);
    mHandler->countHandlerEntry(4);
    EXPECT_EQ(mHandler->getCrashHandlerCrashCount(), 1);
    EXPECT_EQ(mHandler->getCrashHandlerFailCrashCount(), 2);

    // The next start reads them back and counts on.
    Restart();
    EXPECT_EQ(mHandler->getCrashCount(), 2);
    mHandler->countHandlerEntry(1);
    EXPECT_EQ(mHandler->getCrashCount(), 3);
    EXPECT_EQ(mHandler->getCrashHandlerFailCrashCount(), 2);
}

TEST_F(CrashHandlerTest, SaversWriteOnlyPositiveCounts) {
    mHandler->saveCrashUploadCount(5);
    mHandler->saveCrashUploadCount(0);
    mHandler->saveCrashUploadCount(-3);
    EXPECT_EQ(mHandler->getCrashUploadCount(), 5);
    EXPECT_EQ(AnaStoredNumber(CrashHandler::kUploadCountKey).value_or(-1.0), 5.0);
    EXPECT_FALSE(AnaStoredNumber(CrashHandler::kUploadTimesKey).has_value());
}

TEST_F(CrashHandlerTest, AStoredCounterOutsideAnIntsRangeReadsAsZero) {
    host::SetUserDefault(CrashHandler::kCrashCountKey, host::PlistValue::Real(1e12));
    host::SetUserDefault(CrashHandler::kUploadTimesKey, host::PlistValue::Real(-4.0));
    host::SetUserDefault(CrashHandler::kUploadCountKey, host::PlistValue::Real(6.9));
    EXPECT_EQ(mHandler->getCrashCount(), 0);
    EXPECT_EQ(mHandler->getCrashUploadTimes(), 0);
    EXPECT_EQ(mHandler->getCrashUploadCount(), 6);
}

TEST_F(CrashHandlerTest, AVersionChangeZeroesTheSixCountersAndTheWaitingFlag) {
    mHandler->saveCrashCount(4);
    mHandler->saveCrashHandlerCrashCount(3);
    mHandler->saveCrashHandlerFailCrashCount(2);
    mHandler->saveCrashUploadCount(6);
    mHandler->saveCrashUploadTimes(7);
    mHandler->saveCrashUploadSuccessTimes(8);
    mHandler->persistLastCrashNeedReport(true);
    mHandler->persistLastCrashTime(kNowMs);

    Restart(true);
    EXPECT_EQ(mHandler->getCrashCount(), 0);
    EXPECT_EQ(mHandler->getCrashHandlerCrashCount(), 0);
    EXPECT_EQ(mHandler->getCrashHandlerFailCrashCount(), 0);
    EXPECT_EQ(mHandler->getCrashUploadCount(), 0);
    EXPECT_EQ(mHandler->getCrashUploadTimes(), 0);
    EXPECT_EQ(mHandler->getCrashUploadSuccessTimes(), 0);
    for (const char* key : kCounterKeys) {
        EXPECT_EQ(AnaStoredNumber(key).value_or(-1.0), 0.0) << key;
    }
    EXPECT_FALSE(mHandler->hasLastCrashNeedReport());
    EXPECT_EQ(mHandler->getLastCrashTime(), 0);

    // A crash counted after the change counts from zero.
    mHandler->countHandlerEntry(1);
    EXPECT_EQ(mHandler->getCrashCount(), 1);
    Restart(false);
    EXPECT_EQ(mHandler->getCrashCount(), 1);
    EXPECT_EQ(mHandler->getCrashUploadSuccessTimes(), 0);
}

TEST_F(CrashHandlerTest, UploadSelectionTakesNewCrashesFirstThenOlderRepeats) {
    const int64_t todayStart = mHandler->getTimeOfTodayStart();
    ASSERT_LE(todayStart, kNowMs);
    ASSERT_GT(todayStart, kNowMs - 86400000LL);
    // Two crashes of today never uploaded, three of yesterday that repeated after their upload.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(mHandler->saveCrashData(Crash("SIGSEGV", "today" + std::to_string(i), kNowMs - i)));
    }
    for (int i = 0; i < 3; ++i) {
        auto record = NSExpUpload::initWithReportData(
            Crash("SIGSEGV", "old" + std::to_string(i), todayStart - 1000 * (i + 1)), *mModel);
        record->setCount(2);
        ASSERT_TRUE(mStore->saveObject(record, nullptr));
    }
    // One uploaded crash of yesterday that did not repeat: stale.
    auto stale = NSExpUpload::initWithReportData(Crash("SIGSEGV", "stale", todayStart - 5000), *mModel);
    stale->setCount(1);
    ASSERT_TRUE(mStore->saveObject(stale, nullptr));

    EXPECT_TRUE(mHandler->expExist()); // drops the stale one first
    EXPECT_EQ(Rows().size(), 5u);

    auto picked = mHandler->getCrashedNeedUpload(3);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0]->time(), kNowMs);
    EXPECT_EQ(picked[1]->time(), kNowMs - 1);
    EXPECT_EQ(picked[2]->time(), todayStart - 1000);

    // After the upload today's crashes stay marked, yesterday's repeat goes.
    EXPECT_TRUE(mHandler->doUploadPostProcess(picked));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        if (row->time() >= todayStart) {
            EXPECT_EQ(row->count(), 1);
        } else {
            EXPECT_NE(row->time(), todayStart - 1000);
        }
    }
    EXPECT_TRUE(mHandler->expExist()); // two older repeats still wait
    auto rest = mHandler->getCrashedNeedUpload(5);
    EXPECT_EQ(rest.size(), 2u);
}

} // namespace CrashHandlerTestCases
