#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Launch step 2: offers the report of the previous run's crash as a mail to support (once), then
// installs the crash dispatcher whose report the next start offers. The handlers only write a
// file; the mail is built and opened in a healthy process. offerMail false (headless and scripted
// runs) leaves a pending report for a later windowed start.
void InstallUncaughtExceptionHandler(bool offerMail = true);

namespace shell {

// A saved crash report as read back at the next start.
struct CrashReport {
    bool isSignal = false;
    int32_t signalNumber = 0;
    std::string name;        // exception type (the signal name for signals)
    std::string reason;      // exception's what() (empty for signals)
    std::string subjectLine; // account id and login platform at the time of the crash
    std::string appInfo;     // "App : ...\nDevice : ...\nOS Version : ...\n"
    std::vector<std::string> stack;
};

// The mail keeps this many call-stack lines.
constexpr size_t kCrashMailStackLines = 15;
// A report larger than this is read only this far.
constexpr size_t kMaxCrashReportBytes = 256 * 1024;

// Reads a report written by the crash dispatcher; false when the text is not one. Only the first
// kMaxCrashReportBytes are read and each line is cut at 1024 bytes.
bool ParseCrashReport(const std::string& text, CrashReport& out);

// The subject line of the mail body: the account id, then " Platform: Zimo" or
// " Platform: Ostrell" for a platform login.
std::string CrashSubjectLine(const std::string& accountId, int32_t loginPlatform);

std::string CrashMailSubject();
std::string BuildCrashMailBody(const CrashReport& report);
// "mailto:" address "?subject=" ... "&body=" ..., subject and body percent-encoded as UTF-8.
std::string BuildCrashMailURL(const std::string& address, const CrashReport& report);

// $HALVORN_SUPPORT_MAIL when it is a plain address (local@domain of ordinary characters), else
// "support@halvorn.invalid".
std::string SupportMailAddress();

// Sets the text every crash report carries (subject line and application lines) from the current
// account, login platform, version code and device. Called again once the game is up, after
// every login and logout, and whenever the login platform changes.
void RefreshCrashReportContext();

// Reads logDir/crash.report, moves it aside (crash.report.sent) so it is offered once, and opens
// the mail. True when a report was found and consumed; one that is not a regular file (a link, a
// FIFO) is removed unread.
bool OfferPendingCrashReport(const std::string& logDir);

} // namespace shell
