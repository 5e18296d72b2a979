/*
 * Checks the way from a crash to the mail offered at the next start. The mail tests feed report
 * text to the parser and compare the body and URL built from it. The handler tests crash for real:
 * a forked child installs the handlers under a temporary home and writes through null, and the
 * parent waits for it, then offers the report found in that home's Log directory. FakeSpawner
 * catches the command that would open the mail, so no mail program starts. Settings made in the
 * child die with it and do not touch the parent.
 */
#include "CrashHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameConfig.h"
#include "HostOpenURL.h"
#include "HostPaths.h"
#include "ProfileManager.h"
#include "TPlatformObserver.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"

namespace CrashHandlerTestCases {

namespace {

// Records each command line instead of running it. The installed callback holds this object's
// address, so the object must stay in place for as long as it is installed.
struct FakeSpawner {
    FakeSpawner() {
        host::SetURLSpawnerForTesting([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            // Tells the caller that the launch succeeded.
            return true;
        });
    }
    // Runs before calls is destroyed, so the callback cannot write into a dead vector.
    ~FakeSpawner() { host::SetURLSpawnerForTesting(nullptr); }
    std::vector<std::vector<std::string>> calls;
};

// A complete signal report, with one line no field claims. That line and the signal's name do not
// show up in the expected body, which gives the number instead.
const char* const kSignalReport = "Kind: signal\n"
                                  "Signal: 11\n"
                                  "Name: SIGSEGV\n"
                                  "Subject: 1234 Platform: Zimo\n"
                                  "App : Halvorn(0.0.0.1)\n"
                                  "Device : x86_64\n"
                                  "OS Version : Linux 6.1.0\n"
                                  "extra line from a reporter\n"
                                  "Stack:\n"
                                  "./halvorn(+0x10)[0x5000]\n"
                                  "./halvorn(main+0x20)[0x5010]\n";

TEST(CrashMailTest, SignalReportBecomesTheMailBody) {
    shell::CrashReport report;
    ASSERT_TRUE(shell::ParseCrashReport(kSignalReport, report));
    EXPECT_EQ(shell::BuildCrashMailBody(report),
              "感谢您的配合!<br><br><br>错误详情:<br>1234 Platform: Zimo<br>------------------<br>"
              "UncaughtExceptionHandlerSignalExceptionName<br>----------------<br>"
              "Signal 11 was raised.\nApp : Halvorn(0.0.0.1)\nDevice : x86_64\nOS Version : Linux 6.1.0\n<br>"
              "--------------<br>./halvorn(+0x10)[0x5000]<br>./halvorn(main+0x20)[0x5010]");
}

// An empty subject leaves its place in the body blank. The first and last dashed separators differ
// in length from those of a signal report.
TEST(CrashMailTest, ExceptionReportUsesItsNameReasonAndSeparators) {
    shell::CrashReport report;
    ASSERT_TRUE(shell::ParseCrashReport("Kind: exception\nName: std::runtime_error\nReason: a&b=c?\n"
                                        "Subject: \nStack:\nf0\n",
                                        report));
    EXPECT_EQ(shell::BuildCrashMailBody(report),
              "感谢您的配合!<br><br><br>错误详情:<br><br>-------------------<br>"
              "std::runtime_error<br>----------------<br>a&b=c?<br>"
              "------------------<br>f0");
    // The reason's '&', '=' and '?' stay inside the body instead of starting new URL fields.
    std::string url = shell::BuildCrashMailURL("support@halvorn.invalid", report);
    // rfind from position 0 can match only at the start, so a result of 0 means that the URL
    // begins with this text.
    EXPECT_EQ(
        url.rfind(
            "mailto:support@halvorn.invalid?subject=%E8%87%AA%E5%8A%A8Bug%E6%8A%A5%E5%91%8A&body=%E6%84%9F",
            0),
        0u)
        << url;
    EXPECT_NE(url.find("std%3A%3Aruntime_error%3Cbr%3E----------------%3Cbr%3Ea%26b%3Dc%3F%3Cbr%3E"),
              std::string::npos)
        << url;
    // The first raw '&' is the one that opens the body field, so the subject before it brings
    // none.
    EXPECT_EQ(url.find('&'), url.find("&body="));
}

TEST(CrashMailTest, StackIsCutToFifteenLines) {
    // Below, at and above the limit. With 8 frames, frame7 must be there and frame8 not; with 40,
    // frame14 is the last one shown and frame15 is cut.
    for (int frames : {8, 15, 40}) {
        std::string text = "Kind: signal\nSignal: 6\nStack:\n";
        for (int i = 0; i < frames; ++i) {
            text += "frame" + std::to_string(i) + "\n";
        }
        shell::CrashReport report;
        ASSERT_TRUE(shell::ParseCrashReport(text, report));
        std::string body = shell::BuildCrashMailBody(report);
        int shown = frames < 15 ? frames : 15;
        EXPECT_NE(body.find("frame" + std::to_string(shown - 1)), std::string::npos) << frames;
        EXPECT_EQ(body.find("frame" + std::to_string(shown)), std::string::npos) << frames;
    }
}

// Of the platform numbers tried, 1 and 2 add a name; 0 and 7 add nothing, and an empty id stays
// empty.
TEST(CrashMailTest, SubjectLineNamesOnlyALoginPlatform) {
    EXPECT_EQ(shell::CrashSubjectLine("42", 0), "42");
    EXPECT_EQ(shell::CrashSubjectLine("42", 1), "42 Platform: Ostrell");
    EXPECT_EQ(shell::CrashSubjectLine("42", 2), "42 Platform: Zimo");
    EXPECT_EQ(shell::CrashSubjectLine("", 7), "");
}

// Fails on empty text, on a missing kind, and on a signal report whose number has trailing
// characters, does not fit in 32 bits or is absent.
TEST(CrashMailTest, RejectsTextThatIsNoReport) {
    shell::CrashReport report;
    EXPECT_FALSE(shell::ParseCrashReport("", report));
    EXPECT_FALSE(shell::ParseCrashReport("hello\nStack:\n", report));
    EXPECT_FALSE(shell::ParseCrashReport("Kind: signal\nSignal: 1x\n", report));
    EXPECT_FALSE(shell::ParseCrashReport("Kind: signal\nSignal: 99999999999\n", report));
    EXPECT_FALSE(shell::ParseCrashReport("Kind: signal\n", report));
}

TEST(CrashMailTest, SupportAddressSettingMustBeAPlainAddress) {
    const char* saved = getenv("HALVORN_SUPPORT_MAIL");
    // Copied before the environment changes, since setenv and unsetenv may invalidate the pointer
    // getenv returned. Afterwards saved only tells whether the variable was set.
    std::string keep = saved ? saved : "";
    unsetenv("HALVORN_SUPPORT_MAIL");
    EXPECT_EQ(shell::SupportMailAddress(), "support@halvorn.invalid");
    setenv("HALVORN_SUPPORT_MAIL", "help+bugs@game.example", 1);
    EXPECT_EQ(shell::SupportMailAddress(), "help+bugs@game.example");
    // '?' and '&' would open further fields in the mailto URL. The others lack an '@' or one of
    // its sides, hold a space, or have two '@'. Each falls back to the default address.
    for (const char* bad : {"a@b?cc=x@y", "a@b&body=x", "no-at-sign", "@b", "a@", "a b@c", "a@b@c"}) {
        setenv("HALVORN_SUPPORT_MAIL", bad, 1);
        EXPECT_EQ(shell::SupportMailAddress(), "support@halvorn.invalid") << bad;
    }
    if (saved) {
        setenv("HALVORN_SUPPORT_MAIL", keep.c_str(), 1);
    } else {
        unsetenv("HALVORN_SUPPORT_MAIL");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Keeps the sanitizers from checking the write below, so that it ends in a plain SIGSEGV and not
// in a sanitizer's own report.
#define HALVORN_NO_SANITIZE_NULL __attribute__((no_sanitize("null", "address")))
#else
#define HALVORN_NO_SANITIZE_NULL
#endif

HALVORN_NO_SANITIZE_NULL void WriteThroughNull() {
    // Reading the address from a volatile hides from the compiler that it is null; otherwise it
    // could drop the store or put a trap with another signal in its place.
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// A crashed run followed by the next start: the report is offered once by mail, then gone.
TEST(CrashHandlerTest, NextStartOffersTheCrashOnce) {
    testsupport::TempDir home;
    // The crash must happen in a process of its own, since it kills the process it happens in.
    pid_t pid = fork();
    if (pid == 0) {
        // The home is replaced first, so that the report lands in the temporary directory and not
        // in the user's own.
        host::SetHomeOverride(home.Path());
        InstallUncaughtExceptionHandler(false);
        WriteThroughNull();
        // Reached only if the write did not crash. The child then exits normally and the check for
        // a signal fails; _exit also skips the exit handlers inherited from the test program.
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The handlers must not swallow the signal: after the report is written the process still dies
    // of SIGSEGV.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::string logDir = home.Path() + "/Log";
    FakeSpawner spawner;
    testsupport::LogCapture log;
    EXPECT_TRUE(shell::OfferPendingCrashReport(logDir));
    ASSERT_EQ(spawner.calls.size(), 1u);
    ASSERT_EQ(spawner.calls[0].size(), 2u);
    EXPECT_EQ(spawner.calls[0][0], "xdg-open");
    const std::string& url = spawner.calls[0][1];
    EXPECT_EQ(
        url.rfind("mailto:support@halvorn.invalid?subject=%E8%87%AA%E5%8A%A8Bug%E6%8A%A5%E5%91%8A&body=", 0),
        0u);
    EXPECT_NE(url.find("UncaughtExceptionHandlerSignalExceptionName"), std::string::npos);
    // The report names the game by the build's version (dots are not escaped).
    EXPECT_NE(url.find("Signal%2011%20was%20raised.%0AApp%20%3A%20Halvorn%28" +
                       HalvornGame::GameConfig::BuildVersion() + "%29%0ADevice%20%3A%20"),
              std::string::npos)
        << url;
    // The mail body never reaches the log.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("body"), std::string::npos) << line;
    }

    // The first offer used the report up, so the second finds nothing and starts no command.
    EXPECT_FALSE(shell::OfferPendingCrashReport(logDir));
    EXPECT_EQ(spawner.calls.size(), 1u);
}

// Something else than a report the handlers wrote at the report's name (a link to a file that
// reads like a report, a FIFO) is removed unread and never mailed.
TEST(CrashHandlerTest, ReportThatIsNoRegularFileIsRemovedUnread) {
    for (bool fifo : {false, true}) {
        testsupport::TempDir logDir;
        testsupport::TempDir outside;
        std::string target = outside.Write("notes", kSignalReport);
        std::string reportPath = logDir.Path() + "/crash.report";
        if (fifo) {
            // Opening a FIFO for reading blocks until a writer comes, so code that simply opened
            // the report would hang here.
            ASSERT_EQ(mkfifo(reportPath.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(symlink(target.c_str(), reportPath.c_str()), 0);
        }
        FakeSpawner spawner;
        testsupport::LogCapture log;
        // True does not mean that a mail was offered: the spawner stays unused here.
        EXPECT_TRUE(shell::OfferPendingCrashReport(logDir.Path()));
        EXPECT_TRUE(spawner.calls.empty()) << fifo;
        struct stat st;
        // lstat looks at the name itself; stat would follow a link and could miss one left behind
        // with its target gone.
        EXPECT_NE(lstat(reportPath.c_str(), &st), 0) << fifo;
        EXPECT_NE(lstat((reportPath + ".sent").c_str(), &st), 0) << fifo;
        // Removing the link must leave the file it points to as it was.
        EXPECT_EQ(outside.Read("notes"), kSignalReport);
        EXPECT_TRUE(log.Contains("crash.report is refused (" +
                                 std::string(fifo ? "not a regular file" : "a symbolic link") +
                                 ") and removed"));
    }
}

// The mail URL offered at the next start after a crashed run in which the handlers were
// installed with a profile, then beforeCrash ran; empty when no single mail was offered.
std::string MailAfterCrash(const std::function<void()>& beforeCrash) {
    testsupport::TempDir home;
    pid_t pid = fork();
    if (pid == 0) {
        host::SetHomeOverride(home.Path());
        // The profile exists before beforeCrash runs, because the callers set the account through
        // ProfileManager::self.
        HalvornGame::ProfileManager::Create();
        InstallUncaughtExceptionHandler(false);
        // Runs in the child, on its copy of the memory, so the account and platform it sets never
        // reach the parent or the next case.
        beforeCrash();
        WriteThroughNull();
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
        // The callers search the result for a non-empty text, so an empty string makes their check
        // fail.
        return "";
    }
    FakeSpawner spawner;
    shell::OfferPendingCrashReport(home.Path() + "/Log");
    return spawner.calls.size() == 1 && spawner.calls[0].size() == 2 ? spawner.calls[0][1] : "";
}

// The report names the account the player logged in with after the handlers were installed; a
// line break in the id cannot add lines of its own to the report.
TEST(CrashHandlerTest, TheReportNamesTheAccountOfTheLatestLogin) {
    struct Case {
        const char* account;
        const char* inMail; // as it stands in the mail URL
    };
    // The breaks on both sides show that the subject line holds nothing else. In the second case
    // the line break in the id arrives as '?', %3F in the URL, and "Name: forged" stays within the
    // subject.
    const Case cases[] = {
        {"acct_42", "%3Cbr%3Eacct_42%3Cbr%3E"},
        {"acct_7\nName: forged", "%3Cbr%3Eacct_7%3FName%3A%20forged%3Cbr%3E"},
    };
    for (const Case& c : cases) {
        const std::string mail =
            MailAfterCrash([&c] { HalvornGame::ProfileManager::self->SetAccountId(c.account); });
        EXPECT_NE(mail.find(c.inMail), std::string::npos) << mail;
    }
}

// A platform login names its platform in the report as soon as it is delivered, before the game
// server has answered it with an account; the platform logout takes it away again.
TEST(CrashHandlerTest, TheReportNamesThePlatformAsSoonAsItIsSet) {
    using HalvornGame::TPlatformUtil;
    struct Case {
        int32_t platform;
        bool logout;
        const char* inMail; // the subject line as it stands in the mail URL
    };
    // The third case logs in like the first and then out, so only the account is left on the line.
    const Case cases[] = {
        {TPlatformUtil::kPlatformZimo, false, "%3Cbr%3Eacct_9%20Platform%3A%20Zimo%3Cbr%3E"},
        {TPlatformUtil::kPlatformOstrell, false, "%3Cbr%3Eacct_9%20Platform%3A%20Ostrell%3Cbr%3E"},
        {TPlatformUtil::kPlatformZimo, true, "%3Cbr%3Eacct_9%3Cbr%3E"},
    };
    for (const Case& c : cases) {
        const std::string mail = MailAfterCrash([&c] {
            HalvornGame::ProfileManager::self->SetAccountId("acct_9");
            TPlatformUtil* platform = TPlatformUtil::GetIns();
            HalvornGame::TPlatformObserver* observer = platform->GetObserver();
            // The observer is told which platform to wait for, then given the result, then polled.
            // The account is set directly above, so no server answer plays a part.
            observer->WaitLoginBack(c.platform);
            LoginRet login;
            login.flag = eNuboResult_Succ;
            login.platform = c.platform;
            login.open_id = "open-9";
            observer->OnLoginNotify(login);
            observer->OnDataPolling();
            if (c.logout) {
                platform->LogoutPlatform();
            }
        });
        EXPECT_NE(mail.find(c.inMail), std::string::npos) << mail;
    }
}

} // namespace

} // namespace CrashHandlerTestCases
