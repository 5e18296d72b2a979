/*
 * Drives the crash reporter from the crash itself to the stored record. A forked child dies with
 * the capture on and leaves an entry in the pending file; the parent converts it into a row of the
 * SQLite store and checks the row, the counters and the stored flag. Other tests write the pending
 * file directly, or follow the host's switches, notifications and settings through to the capture.
 * The engine, module, reporter and capture are shared objects, so the fixture resets them around a
 * test. Engine work runs on a queue, so Settle has to come before its results are read.
 */
#include "CrashReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../analytics/persist/tests/AnaPersistTestSupport.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaModuleStrategy.h"
#include "AnaNetworkUtil.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsInterface.h"
#include "AnalyticsOperationCenter.h"
#include "CrashHandler.h"
#include "CrashTextWriter.h"
#include "HostAppNotifications.h"
#include "HostCrashSignals.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "LixBugReport.h"
#include "NSExpUpload.h"
#include "PendingCrashTestBytes.h"
#include "TestSupport.h"

namespace CrashReporterTestCases {

namespace {

// A fixed wall time at the start of a test, so that expected crash times can be written as offsets
// from it and compared exactly.
constexpr int64_t kWallStartMs = 1700000000000LL;

// Runs trigger in a forked child that installed the host's crash dispatcher in dir; returns the
// wait status. Exit code 4: no dispatcher; 5: the trigger returned.
template <class Trigger> int CrashChild(const std::string& dir, Trigger trigger) {
    // The child starts as a copy of the parent, so a capture switched on before this call is on
    // there too. What the child changes in memory dies with it; the parent learns of the crash
    // only from the files and the wait status.
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string pending = dir + "/crash.pending";
        const std::string report = dir + "/crash.report";
        // The dispatcher gets files of its own in dir, apart from the reporter's pending file in
        // Documents, which the tests measure.
        if (!host::InstallCrashSignals(pending.c_str(), report.c_str())) {
            // _exit skips the exit handlers, static destructors and stream buffers that the child
            // copied from the test process; running them here could repeat the parent's output or
            // clean-up.
            _exit(4);
        }
        trigger();
        _exit(5);
    }
    // A child that hangs comes back as kChildTimedOut, so callers must rule that value out before
    // they use the wait macros on the status.
    return testsupport::WaitChild(pid, 20000);
}

std::string Describe(int status) {
    // The timeout marker is no wait status, so it is compared before the macros decode anything. A
    // child whose trigger returned reads "exit code 5", one killed by SIGSEGV "signal 11" on
    // Linux.
    if (status == testsupport::kChildTimedOut) {
        return "timed out";
    }
    if (WIFEXITED(status)) {
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
    return "signal " + std::to_string(WTERMSIG(status));
}

#if defined(__SANITIZE_ADDRESS__)
// With AddressSanitizer an instrumented access is checked before it happens and would end in the
// sanitizer's own report. The attribute keeps the triggers uninstrumented, so that the processor's
// fault arrives as a signal.
#define CRASH_REPORTER_TEST_NO_SANITIZE __attribute__((no_sanitize("null", "address", "undefined")))
#else
#define CRASH_REPORTER_TEST_NO_SANITIZE
#endif

CRASH_REPORTER_TEST_NO_SANITIZE void WriteAt0x10() {
    // Reading the address through a volatile keeps the compiler from seeing a constant bad pointer
    // and reshaping the store. 0x10 lies in the lowest page, normally unmapped, which is why the
    // table expects SEGV_MAPERR at 0x10.
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// The second attribute also holds where the macro is empty, so a build with only the
// undefined-behaviour checks still executes the division instead of diagnosing it.
CRASH_REPORTER_TEST_NO_SANITIZE __attribute__((no_sanitize("undefined"))) void DivideByZero() {
    // Both operands read at run time: a constant dividend of 1 may be compiled without a division.
    volatile int dividend = 7;
    volatile int zero = 0;
    // The volatile result makes the quotient count as used, so the division cannot be dropped.
    volatile int result = dividend / zero;
    (void)result;
}

void Abort() {
    abort();
}

void ThrowBoom() {
    // An exception that leaves a thread's function calls std::terminate, which aborts; on the
    // test's own thread GoogleTest could catch it first. The join keeps the trigger from going on
    // meanwhile: destroying a thread that is still joinable would terminate too, but without
    // "boom".
    std::thread([] { throw std::runtime_error("boom"); }).join();
}

// The shared engine, crash module and reporter over a store and a pending file in a fresh home.
class CrashReporterTest : public ::testing::Test {
protected:
    // The database and the pending file both lie in Documents of the temporary home. The engine is
    // reset before the store is opened there, so nothing of an earlier test works on the new
    // store. Checks here are EXPECT, since GoogleTest's ASSERT macros return and cannot be used in
    // a constructor.
    CrashReporterTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        mDocuments = mHome.Path() + "/Documents";
        host::CreateDirectories(mDocuments);
        AnalyticsInterface::ResetForTesting();
        AnalyticsInterface::setDBPathAndReBuild(mDocuments, nullptr);
        EXPECT_TRUE(g_bugreport.setPendingPath(PendingPath()));
        AnaWallClock::setStartForTesting(kWallStartMs);
    }
    // Queued work is finished first, since it may still use the store that is closed below. The
    // body runs before the members are destroyed, so the temporary home still exists while the
    // database closes.
    ~CrashReporterTest() override {
        Settle();
        AnalyticsInterface::ResetForTesting();
        g_bugreport.setPendingPath("");
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    static void Settle() { AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished(); }

    std::string PendingPath() const { return mDocuments + "/.analytics.crash"; }

    // A missing file gives -1 and an empty one 0, so a test that expects 0 also demands that
    // conversion empties the file rather than removing it.
    long long PendingSize() const {
        struct stat info {};
        return stat(PendingPath().c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    }

    static std::vector<std::shared_ptr<NSExpUpload>> Rows() {
        std::vector<std::shared_ptr<NSExpUpload>> rows;
        // The limit of 100 lies well above the three rows a test here stores at most. A failed
        // read gives the same empty list as a store without crashes.
        auto read = AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(NSExpUpload::kPersistType,
                                                                                          100, nullptr);
        if (read) {
            for (const auto& row : *read) {
                rows.push_back(std::dynamic_pointer_cast<NSExpUpload>(row));
            }
        }
        return rows;
    }

    // The stored flag of a crash waiting to be reported.
    static std::optional<bool> LastCrashReported() {
        const std::optional<host::PlistValue> value = host::UserDefaultValue(CrashHandler::kLastCrashReportedKey);
        // No stored value stays distinct from a stored false: an empty optional equals neither
        // true nor false, so both comparisons in the tests fail on it.
        return value ? value->AsBoolean() : std::nullopt;
    }

    // Capture on at every layer: the module, the reporter and the capture itself.
    static bool CaptureOn() {
        const bool module = AnalyticsCrashModule::sharedInstance().isEnabled();
        const bool reporter = CrashReporter::sharedInstance().installed();
        const bool capture = g_bugreport.installed();
        // The layers are compared pairwise, so asking whether the capture is on also fails the
        // test when one layer was switched without the others.
        EXPECT_EQ(module, reporter);
        EXPECT_EQ(reporter, capture);
        return module && reporter && capture;
    }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
    std::string mDocuments;
};

// The event module's entry is there either way, so the two strategies differ in the crash entry
// alone.
std::shared_ptr<AnaLocalStrategy> StrategyWithCrashKey(bool withKey) {
    auto strategy = std::make_shared<AnaLocalStrategy>();
    strategy->addModuleStrategy(std::make_shared<AnaModuleStrategy>(AnalyticsModule::kEventModuleKey));
    if (withKey) {
        strategy->addModuleStrategy(std::make_shared<AnaModuleStrategy>(AnalyticsModule::kCrashModuleKey));
    }
    return strategy;
}

// The one permission a case takes back after all three were given.
enum class Drop { kNothing, kAnalytics, kUserSwitch, kStrategyKey };

TEST_F(CrashReporterTest, CaptureRunsExactlyWhileAnalyticsTheUserAndTheStrategyAllowIt) {
    struct Case {
        const char* name;
        Drop drop;
        bool on;
    };
    const Case cases[] = {
        {"all three allow it", Drop::kNothing, true},
        {"analytics is off", Drop::kAnalytics, false},
        {"the user switched crash reports off", Drop::kUserSwitch, false},
        {"the strategy has no entry for key 3", Drop::kStrategyKey, false},
    };
    Analytics& engine = Analytics::getDefualtAnalytics();
    AnalyticsCrashModule& module = AnalyticsCrashModule::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left any of the drops behind. The assertion after the reset
        // proves that the capture starts off, so that the switching on below is a real change.
        AnalyticsInterface::ResetForTesting();
        ASSERT_FALSE(CaptureOn());
        // Allowed first: the module switches the capture on.
        engine.enableAnlytics(Analytics::kWorkTypeWithoutNetwork, "7", "gw");
        Settle();
        engine.setLocalStrategy(StrategyWithCrashKey(true));
        module.setUserEnabled(true);
        // The result tells whether the call changed something, not whether the capture is on: the
        // first call switches on and returns true, the second finds it on and returns false.
        EXPECT_TRUE(module.checkAndEnable());
        EXPECT_FALSE(module.checkAndEnable()) << "nothing changed";
        ASSERT_TRUE(CaptureOn());
        EXPECT_TRUE(CrashHandler::sharedInstance().statisticInited());

        // Dropping a permission is not expected to switch the capture off by itself; the
        // checkAndEnable after the switch has to be the call that notices and reports the change.
        switch (c.drop) {
        case Drop::kNothing:
            break;
        case Drop::kAnalytics:
            Analytics::resetForTesting();
            break;
        case Drop::kUserSwitch:
            module.setUserEnabled(false);
            break;
        case Drop::kStrategyKey:
            engine.setLocalStrategy(StrategyWithCrashKey(false));
            break;
        }
        // The capture is on at this point, so a dropped permission means a change (on is false,
        // true expected), while kNothing means none (on is true, false expected).
        EXPECT_EQ(module.checkAndEnable(), !c.on);
        EXPECT_EQ(CaptureOn(), c.on);
    }
}

// The host's switch goes through the module to the capture: switched off, a crash leaves nothing;
// switched on again, the capture writes its entry again.
TEST_F(CrashReporterTest, TheHostsSwitchTurnsTheCaptureOffAndOnAgain) {
    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    ASSERT_TRUE(CaptureOn());
    struct Case {
        const char* name;
        std::vector<bool> switches;
        size_t records;
    };
    const Case cases[] = {
        {"switched off", {false}, 0},
        {"switched off and on again", {false, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool on : c.switches) {
            EXPECT_TRUE(AnalyticsInterface::enableCrashReport(on));
        }
        // The last switch decides: {false} ends off and leaves no record, {false, true} ends on
        // and leaves one.
        EXPECT_EQ(CaptureOn(), c.switches.back());
        testsupport::TempDir dir;
        const int status = CrashChild(dir.Path(), WriteAt0x10);
        // The child must die of the signal also with the capture off; the switch governs what is
        // recorded, not whether the process ends.
        ASSERT_TRUE(status != testsupport::kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        EXPECT_EQ(PendingSize() > 0, c.records > 0);
        EXPECT_EQ(CrashReporter::sharedInstance().convertPendingCrashes(), c.records);
        EXPECT_EQ(Rows().size(), c.records);
        // This expects 0 rather than -1 in the switched-off case as well: the file exists, only
        // without an entry.
        EXPECT_EQ(PendingSize(), 0);
        // The row is removed and the capture switched on again because the next case counts its
        // own rows and starts from an installed capture.
        CrashReporter::sharedInstance().cleanCrashRecord();
        AnalyticsInterface::enableCrashReport(true);
    }
}

// The store refuses some crashes (a trigger in its file): the entries from the first refused one on
// stay in the pending file, byte for byte, and the next start stores them; nothing is stored twice
// and every crash is counted once.
TEST_F(CrashReporterTest, PendingCrashesTheStoreRefusedWaitForTheNextStart) {
    using namespace pendingcrashtest;
    // The three times differ so that the trigger can pick out one entry by its time, and the
    // entries differ so that the bytes left behind show which of them remained.
    const int64_t t1 = kWallStartMs - 3000;
    const int64_t t2 = kWallStartMs - 2000;
    const int64_t t3 = kWallStartMs - 1000;
    const std::string first = Segv(t1, "1");
    const std::string second = Segv(t2, "2");
    const std::string third = Segv(t3, "3");
    struct Case {
        const char* name;
        std::string refused; // the rows the store refuses
        size_t storedFirst;
        std::string keptFirst;
    };
    // Conversion stops at the first refusal. With t2 refused the first entry is stored, and the
    // third stays behind the second although the trigger would have let it in, which keeps the
    // entries in order. The condition "1" is true for any row and refuses all three.
    const Case cases[] = {
        {"the second refused", "NEW.time = " + std::to_string(t2), 1, second + third},
        {"the last refused", "NEW.time = " + std::to_string(t3), 2, third},
        {"all refused", "1", 0, first + second + third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrashReporter::sharedInstance().cleanCrashRecord();
        CrashHandler& handler = CrashHandler::sharedInstance();
        // The counter is compared with a reading taken in this case, so the result does not depend
        // on what earlier cases added.
        const int32_t crashesBefore = handler.getCrashCount();
        ASSERT_TRUE(host::WritePrivateFile(PendingPath(), first + second + third, "test"));
        persisttest::RawDatabase raw(mDocuments + "/" + AnaSqlitePersistHandler::kDBFileName);
        // The trigger is part of the database file, so it also acts on inserts made over the
        // store's own connection. RAISE(ABORT) makes the insert fail, and the store sees an
        // ordinary SQLite error.
        raw.Column("CREATE TRIGGER refuse BEFORE INSERT ON ana_persist WHEN NEW.type = 3 AND " + c.refused +
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");

        EXPECT_EQ(CrashReporter::sharedInstance().convertPendingCrashes(), c.storedFirst);
        EXPECT_EQ(Rows().size(), c.storedFirst);
        EXPECT_EQ(mHome.Read("Documents/.analytics.crash"), c.keptFirst);
        // A crash is counted when it is stored, not when it is read: with the second refused the
        // count rises by 1 here and by the other 2 after the retry, 3 in total.
        EXPECT_EQ(handler.getCrashCount(), crashesBefore + static_cast<int32_t>(c.storedFirst));

        // Without the trigger the same call stands in for the next start and returns only the
        // remainder, 3 - 1 = 2 in the first case.
        raw.Column("DROP TRIGGER refuse");
        EXPECT_EQ(CrashReporter::sharedInstance().convertPendingCrashes(), 3 - c.storedFirst);
        EXPECT_EQ(PendingSize(), 0);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        for (const auto& row : rows) {
            // Three rows for three entries, with a count still at 0, show that the retry neither
            // added a row nor raised a count.
            EXPECT_EQ(row->count(), 0) << row->time();
        }
        EXPECT_EQ(handler.getCrashCount(), crashesBefore + 3);
    }
}

// The capture takes its facts anew as the application goes to the background and comes back, and
// as the network changes, so that a crash after them names the times and the network of then.
TEST_F(CrashReporterTest, TheCaptureFollowsTheLifeCycleAndTheNetwork) {
    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    // The engine follows the application as with the server strategy, and the capture is installed
    // after it, as at a start.
    AnalyticsInterface::enableCrashReport(false);
    Analytics& engine = Analytics::getDefualtAnalytics();
    engine.registObserver();
    AnalyticsInterface::enableCrashReport(true);
    ASSERT_TRUE(CaptureOn());
    AnaModel& model = AnaModel::getDefualtAnaModel();
    EXPECT_EQ(g_bugreport.facts().backGroundTime, 0);

    // Time passes before the application leaves the foreground, so that the foreground time
    // checked below can be above zero.
    mClock.Advance(5000);
    host::PostAppNotification(host::AppNotification::kWillResignActive);
    Settle();
    EXPECT_GT(engine.backGroundTime(), 0);
    EXPECT_EQ(g_bugreport.facts().backGroundTime, engine.backGroundTime());
    EXPECT_GT(model.appAvaTime(), 0);
    EXPECT_EQ(g_bugreport.facts().appAvaTime, model.appAvaTime());

    mClock.Advance(3000);
    host::PostAppNotification(host::AppNotification::kDidBecomeActive);
    // There is no Settle between the notification and this check, so the capture has to take the
    // resume time in while the notification is being posted.
    EXPECT_EQ(g_bugreport.facts().resumeTime, engine.resumeTime());
    // Exactly the 3000 ms of the last Advance, since the virtual clock stands still between the
    // steps.
    EXPECT_EQ(engine.resumeTime() - engine.backGroundTime(), 3000);
    EXPECT_EQ(g_bugreport.facts().appUseTime, model.appUseTime());

    const std::string wifi = AnaNetworkUtil::getAPN();
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    const std::string cellular = AnaNetworkUtil::getAPN();
    // A further round over Wi-Fi ends on cellular again, so the fact must come from the latest
    // change and not from the first one seen.
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    EXPECT_NE(cellular, wifi);
    EXPECT_EQ(g_bugreport.facts().apn.get(), cellular);

    // The crash text of then.
    std::vector<char> buffer(1 << 16);
    CrashTextWriter out(buffer.data(), buffer.size());
    LixBugReport::CrashContext context;
    // Time and signal are enough to build the text in the running process, without a crash.
    context.timeMs = AnaWallClock::nowMs();
    context.signal = SIGSEGV;
    g_bugreport.generateCrashText(context, out);
    const std::string text(out.data(), out.length());
    EXPECT_NE(text.find("\nSDK enter background time: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nSDK resume time: "), std::string::npos) << text;
    // The line break before the label and the " ms" after the number make the whole value match,
    // so 5000 would not pass for 15000. The line named forground carries appAvaTime, the one named
    // background appUseTime.
    EXPECT_NE(text.find("\nApp forground time : " + std::to_string(model.appAvaTime()) + " ms\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nApp background time : " + std::to_string(model.appUseTime()) + " ms\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nNetwork Type: " + cellular + "\n"), std::string::npos) << text;
    // The network status is shared by the process and the fixture does not restore it, so it is
    // put back here for the tests that follow.
    host::SetNetworkStatus(host::kNetworkStatusWiFi);

    // Switched off, the capture no longer follows.
    AnalyticsInterface::enableCrashReport(false);
    // The clock moves before the next notification, so a capture that still followed would show a
    // different background time than this one.
    const int64_t before = g_bugreport.facts().backGroundTime;
    mClock.Advance(1000);
    host::PostAppNotification(host::AppNotification::kWillResignActive);
    Settle();
    EXPECT_EQ(g_bugreport.facts().backGroundTime, before);
}

// The calling thread's stack on standard error: its count, then a line a frame.
TEST_F(CrashReporterTest, PrintCrashStackWritesTheCallersStack) {
    ::testing::internal::CaptureStderr();
    CrashReporter::sharedInstance().printCrashStack();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    std::istringstream lines(printed);
    std::string first;
    ASSERT_TRUE(std::getline(lines, first));
    int count = 0;
    // sscanf counts conversions, so 1 means that the number was read after "obtain "; the words
    // behind it do not affect the result.
    ASSERT_EQ(std::sscanf(first.c_str(), "obtain %d stack frames.", &count), 1) << printed;
    EXPECT_GE(count, 3);
    EXPECT_LE(count, CrashReporter::kMaxPrintedFrames);
    int frames = 0;
    bool namesTheTests = false;
    for (std::string line; std::getline(lines, line); ++frames) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for the prefix "0x".
        EXPECT_EQ(line.rfind("0x", 0), 0u) << line;
        EXPECT_NE(line.find(" -- "), std::string::npos) << line;
        // One frame in the test program is enough; others may lie in system libraries.
        namesTheTests = namesTheTests || line.find("analytics_tests") != std::string::npos;
    }
    EXPECT_EQ(frames, count) << printed;
    EXPECT_TRUE(namesTheTests) << printed;
}

TEST_F(CrashReporterTest, SymbolsInProcessAreOffUntilTheHostTurnsThemOn) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    EXPECT_FALSE(reporter.isEnableSymbolicateInProcess());
    reporter.setEnableSymbolicateInProcess(true);
    EXPECT_TRUE(reporter.isEnableSymbolicateInProcess());
    // The reporter's switch also reaches the static one of LixBugReport, which outlives this test;
    // the reset below puts the default back.
    EXPECT_TRUE(LixBugReport::SymbolicateInProcess());
    reporter.resetForTesting();
    EXPECT_FALSE(reporter.isEnableSymbolicateInProcess());
}

// One way to crash and what must be stored of it. For a signal, type and error are the names of
// the signal and its code; for an uncaught C++ exception they are the exception's type and its
// what() text.
struct CrashCase {
    const char* name;
    void (*trigger)();
    int signalNumber;
    const char* type;
    const char* error;
    const char* address;      // null: not checked
    const char* textFragment; // in the crash text
};

// GoogleTest finds this by its name and argument types and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

class CrashTableTest : public CrashReporterTest, public ::testing::WithParamInterface<CrashCase> {};

// A child crashes with the capture on; the next start in the parent finds one entry and stores
// one crash record of it.
TEST_P(CrashTableTest, TheNextStartLeavesOneRecordOfTheCrash) {
    const CrashCase& c = GetParam();
    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    ASSERT_TRUE(CaptureOn());
    testsupport::TempDir dir;
    const int status = CrashChild(dir.Path(), c.trigger);
    ASSERT_TRUE(status != testsupport::kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);

    // Both counters are read after the child has died and before the conversion, because it is the
    // conversion in the parent that raises the crash count.
    CrashHandler& handler = CrashHandler::sharedInstance();
    const int32_t crashesBefore = handler.getCrashCount();
    const int32_t handlerCrashesBefore = handler.getCrashHandlerCrashCount();
    EXPECT_EQ(CrashReporter::sharedInstance().convertPendingCrashes(), 1u);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    NSExpUpload& row = *rows[0];
    EXPECT_EQ(row.exceptionType, c.type);
    EXPECT_EQ(row.causedBy, c.error);
    if (c.address != nullptr) {
        EXPECT_EQ(row.excepitonAddress, c.address);
    }
    const NSExpAttachment* log = row.attachmentNamed("crash.log");
    ASSERT_NE(log, nullptr);
    const std::string text(log->data.begin(), log->data.end());
    EXPECT_NE(text.find(c.textFragment), std::string::npos) << text;
    EXPECT_EQ(handler.getCrashCount(), crashesBefore + 1);
    EXPECT_EQ(handler.getCrashHandlerCrashCount(), handlerCrashesBefore) << "the capture finished";
    EXPECT_EQ(LastCrashReported(), true);
    EXPECT_EQ(PendingSize(), 0);

    // The host asks the reporter of the crash that ended the last run.
    CrashReporter& reporter = CrashReporter::sharedInstance();
    EXPECT_EQ(reporter.getCrashStack(), std::optional<std::string>(row.callStack));
    const std::optional<std::vector<std::string>> names = reporter.getCrashStackShortNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_FALSE(names->empty());
    const std::exception_ptr exception = reporter.getCurrentException();
    // An exception is offered only when the type is not a signal's name. For "SIGSEGV" rfind gives
    // 0 and null is expected; for "std::runtime_error" it gives npos and an object is expected.
    EXPECT_EQ(exception != nullptr, std::string(c.type).rfind("SIG", 0) != 0);
    if (exception != nullptr) {
        // An exception_ptr can only be looked into by rethrowing it. The thrown object died with
        // the child, so what arrives is a CrashedException carrying the recorded type name and
        // message.
        try {
            std::rethrow_exception(exception);
        } catch (const CrashedException& crashed) {
            EXPECT_EQ(crashed.typeName(), c.type);
            EXPECT_STREQ(crashed.what(), c.error);
        }
    }
}

// Abort and the uncaught exception both end in SIGABRT and are told apart by type and error alone.
// The division is listed for x86-64 only, where a zero divisor traps; on ARM64, for example, it
// yields 0 and the trigger would return. The case names become test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashTableTest,
    ::testing::Values(
        CrashCase{"SegvAt0x10", WriteAt0x10, SIGSEGV, "SIGSEGV", "SEGV_MAPERR", "0x10",
                  "Exception Code: SIGSEGV,SEGV_MAPERR"},
#if defined(__x86_64__)
        CrashCase{"IntegerDivideByZero", DivideByZero, SIGFPE, "SIGFPE", "FPE_INTDIV", nullptr,
                  "SIGFPE,FPE_INTDIV"},
#endif
        CrashCase{"Abort", Abort, SIGABRT, "SIGABRT", "-6", nullptr, "SIGABRT,-6"},
        CrashCase{"UncaughtRuntimeError", ThrowBoom, SIGABRT, "std::runtime_error", "boom", nullptr,
                  "std::runtime_error"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// What a start left in the pending file becomes a record as the engine starts, before anything is
// sent and whether or not the crash module is on.
TEST_F(CrashReporterTest, TheEnginesStartTakesThePendingCrashesInWithTheModuleOff) {
    using namespace pendingcrashtest;
    // The path given by the fixture is withdrawn before the file is written, so the engine's start
    // has to lead the capture to the file by itself.
    ASSERT_TRUE(g_bugreport.setPendingPath(""));
    const int32_t crashesBefore = CrashHandler::sharedInstance().getCrashCount();
    const std::string bytes = Segv(kWallStartMs - 60000);
    mHome.Write("Documents/.analytics.crash", bytes);
    // Networked, with no stored strategy and no server: the module stays off.
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    EXPECT_FALSE(AnalyticsCrashModule::sharedInstance().isEnabled());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->exceptionType, "SIGSEGV");
    // The row keeps the time of the crash, one minute before the start, and not the time of its
    // conversion.
    EXPECT_EQ(rows[0]->time(), kWallStartMs - 60000);
    EXPECT_EQ(PendingSize(), 0);
    EXPECT_EQ(CrashHandler::sharedInstance().getCrashCount(), crashesBefore + 1);

    // Asked twice: the same answer, and the waiting flag is cleared by the first. (A start of a new
    // application version, as the test process may be, reports no earlier crash.)
    EXPECT_EQ(LastCrashReported(), true);
    const bool waiting = !AnaModel::getDefualtAnaModel().isVersionChanged();
    CrashReporter& reporter = CrashReporter::sharedInstance();
    EXPECT_EQ(reporter.isLastCloseByCrash(), waiting);
    // The stored flag is already false here, so when a crash was waiting the repeated answer of
    // true must come from what the reporter remembered.
    EXPECT_EQ(LastCrashReported(), false);
    EXPECT_EQ(reporter.isLastCloseByCrash(), waiting);
}

TEST_F(CrashReporterTest, TheHostsSettingsReachTheModelAndTheCrashRecords) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The model is shared by the whole process, so its guid is kept here and put back once the
    // test has replaced it.
    const AnaModel::Text guidBefore = model.guid();
    struct UserCase {
        std::optional<std::string> installWith;
        std::string qua;
    };
    // The real id comes last on purpose: the calls with empty and absent values that follow then
    // have something they could wrongly overwrite.
    for (const UserCase& c : {UserCase{std::nullopt, ""}, UserCase{std::string(""), ""},
                              UserCase{std::string("42"), "42"}}) {
        reporter.install(c.installWith);
        EXPECT_EQ(model.qua(), c.qua);
    }
    EXPECT_TRUE(reporter.installed());
    reporter.setUserId(std::string(""));
    reporter.setGUID(std::nullopt);
    EXPECT_EQ(model.qua(), "42") << "an empty id is ignored";
    reporter.setUserId(std::string("43"));
    reporter.setGUID(std::string("g-1"));
    EXPECT_EQ(model.qua(), "43");
    EXPECT_EQ(model.guid(), "g-1");
    model.setGuid(guidBefore);
    // The loop above installed three times, and a single uninstall is enough to switch the capture
    // off: installs are not counted.
    reporter.uninstall();
    EXPECT_FALSE(g_bugreport.installed());

    // The attach log keeps its first 20,480 characters, never splitting one.
    CrashHandler& handler = CrashHandler::sharedInstance();
    struct LogCase {
        std::string log;
        std::string kept;
    };
    std::string accents;
    for (int i = 0; i < 30000; ++i) {
        accents += "\xC3\xA9";
    }
    // The limit counts characters, not bytes. The accented letter takes two bytes in UTF-8, so
    // 30,000 of them are cut to 20,480 letters or 40,960 bytes. The log of exactly 20,480
    // characters marks the boundary and stays whole.
    const LogCase logs[] = {
        {std::string(30000, 'a'), std::string(20480, 'a')},
        {std::string(20480, 'b'), std::string(20480, 'b')},
        {accents, accents.substr(0, 2 * 20480)},
        {"short", "short"},
    };
    for (const LogCase& c : logs) {
        reporter.setAttachLog(c.log);
        EXPECT_EQ(handler.attachLog(), c.kept);
    }
    reporter.setAttachLog(std::nullopt);
    EXPECT_EQ(handler.attachLog(), "short") << "an absent log is ignored";

    EXPECT_TRUE(reporter.setExcludeShortName({"libc.so.6"}, true));
    EXPECT_EQ(handler.excludeShortNames(), std::vector<std::string>{"libc.so.6"});
    EXPECT_TRUE(handler.excludeSave());

    // Merge mode is the reporter's.
    EXPECT_TRUE(handler.isExpMergeUpload());
    reporter.setExpMergeUpload(false);
    EXPECT_FALSE(handler.isExpMergeUpload());
    // The reset brings merging back on; the handler is shared, so a mode left off would change how
    // later tests store and upload crashes.
    reporter.resetForTesting();
    EXPECT_TRUE(handler.isExpMergeUpload());
}

} // namespace

} // namespace CrashReporterTestCases
