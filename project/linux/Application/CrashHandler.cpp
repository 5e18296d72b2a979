/*
 * Carries a crash from one run into the next and offers it as a support mail.
 * InstallUncaughtExceptionHandler drives this at launch: a leftover report is read, moved aside,
 * parsed into a CrashReport and turned into a mailto URL, and then the crash dispatcher gets the
 * paths for this run. RefreshCrashReportContext supplies header lines for a future report, and
 * ParseCrashReport matches the same prefixes when reading them back, so the two must change
 * together. The offer comes before the dispatcher is installed because both use the same report
 * path.
 */
#include "CrashHandler.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "GameConfig.h"
#include "HostCrashSignals.h"
#include "HostDevice.h"
#include "HostOpenURL.h"
#include "HostPaths.h"
#include "ProfileManager.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

namespace shell {

namespace {

const char* const kReportName = "crash.report";
const char* const kPendingName = "crash.pending";
const char* const kSentName = "crash.report.sent";
const char* const kDefaultSupportMail = "support@halvorn.invalid";
const char* const kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
const char* const kAppDisplayName = "Halvorn";
constexpr size_t kMaxLineBytes = 1024;

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Accepts one to three decimal digits, so the value stays at or below 999 and cannot overflow.
// "11" gives 1, then 1 * 10 + 1 = 11. On failure out keeps its old value.
bool ParseSignalNumber(const std::string& digits, int32_t& out) {
    if (digits.empty() || digits.size() > 3) {
        return false;
    }
    int32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

std::string Hyphens(size_t count) {
    return std::string(count, '-');
}

bool IsMailAddressChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '+';
}

// Nothing in the address may end it early (a '?' or '&' would let the setting write the mail).
bool IsPlainMailAddress(const std::string& address) {
    size_t at = address.find('@');
    // Both sides of the '@' need at least one character: "a@b" passes, "@b" and "a@" do not.
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.size() > 254) {
        return false;
    }
    for (size_t i = 0; i < address.size(); ++i) {
        // Only the first '@' is skipped, so a second one fails the character test.
        if (i != at && !IsMailAddressChar(address[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Walks the text line by line into a local report and assigns out only on success, so a failed
// parse leaves the caller's object as it was. For a repeated single-value line the last one wins.
bool ParseCrashReport(const std::string& text, CrashReport& out) {
    CrashReport report;
    bool haveKind = false;
    bool inStack = false;
    size_t limit = text.size() < kMaxCrashReportBytes ? text.size() : kMaxCrashReportBytes;
    size_t pos = 0;
    while (pos < limit) {
        size_t end = text.find('\n', pos);
        // A last line without a newline, or one that crosses the size limit, ends at the limit;
        // pos then lands past it and the loop stops.
        if (end == std::string::npos || end > limit) {
            end = limit;
        }
        std::string line = text.substr(pos, end - pos < kMaxLineBytes ? end - pos : kMaxLineBytes);
        pos = end + 1;
        // After "Stack:" there is no way back: later lines count as frames even when they look
        // like header fields. Blank ones are dropped.
        if (inStack) {
            if (!line.empty()) {
                report.stack.push_back(line);
            }
        } else if (line == "Kind: signal" || line == "Kind: exception") {
            report.isSignal = line == "Kind: signal";
            haveKind = true;
        } else if (StartsWith(line, "Signal: ")) {
            if (!ParseSignalNumber(line.substr(8), report.signalNumber)) {
                return false;
            }
        } else if (StartsWith(line, "Name: ")) {
            report.name = line.substr(6);
        } else if (StartsWith(line, "Reason: ")) {
            report.reason = line.substr(8);
        } else if (StartsWith(line, "Subject: ")) {
            report.subjectLine = line.substr(9);
        } else if (StartsWith(line, "App : ") || StartsWith(line, "Device : ") ||
                   StartsWith(line, "OS Version : ")) {
            report.appInfo += line + "\n";
        } else if (line == "Stack:") {
            inStack = true;
        }
        // Anything else (lines of an older or newer report layout) is passed over.
    }
    // Signal number 0 is the field's default, so here it also means that no "Signal: " line was
    // found.
    if (!haveKind || (report.isSignal && report.signalNumber == 0)) {
        return false;
    }
    out = std::move(report);
    return true;
}

std::string CrashSubjectLine(const std::string& accountId, int32_t loginPlatform) {
    if (loginPlatform == HalvornGame::TPlatformUtil::kPlatformZimo) {
        return accountId + " Platform: Zimo";
    }
    if (loginPlatform == HalvornGame::TPlatformUtil::kPlatformOstrell) {
        return accountId + " Platform: Ostrell";
    }
    return accountId;
}

std::string CrashMailSubject() {
    return "自动Bug报告";
}

// Joins the parts with <br>: subject line, name and reason, each followed by a row of hyphens
// whose length depends on the kind of crash, then the first stack lines.
std::string BuildCrashMailBody(const CrashReport& report) {
    std::string name;
    std::string reason;
    size_t separators[3];
    if (report.isSignal) {
        name = kSignalExceptionName;
        // A signal has no what() text, so the reason is composed here. Signal 11 gives "Signal 11
        // was raised." followed by the App, Device and OS Version lines.
        reason = "Signal " + std::to_string(report.signalNumber) + " was raised.\n" + report.appInfo;
        separators[0] = 18;
        separators[1] = 16;
        separators[2] = 14;
    } else {
        name = report.name;
        reason = report.reason;
        separators[0] = 19;
        separators[1] = 16;
        separators[2] = 18;
    }
    std::string body = "感谢您的配合!<br><br><br>错误详情:<br>";
    body += report.subjectLine + "<br>" + Hyphens(separators[0]) + "<br>" + name + "<br>" +
            Hyphens(separators[1]) + "<br>" + reason + "<br>" + Hyphens(separators[2]) + "<br>";
    size_t lines = report.stack.size() < kCrashMailStackLines ? report.stack.size() : kCrashMailStackLines;
    for (size_t i = 0; i < lines; ++i) {
        // The break goes before each line but the first, so the body does not end in one.
        if (i > 0) {
            body += "<br>";
        }
        body += report.stack[i];
    }
    return body;
}

// The address goes in unencoded, which is why SupportMailAddress admits only plain ones. Subject
// and body are encoded so that a '&' or a line break in the report text cannot end a field.
std::string BuildCrashMailURL(const std::string& address, const CrashReport& report) {
    return "mailto:" + address + "?subject=" + host::PercentEncode(CrashMailSubject()) +
           "&body=" + host::PercentEncode(BuildCrashMailBody(report));
}

std::string SupportMailAddress() {
    const char* setting = getenv("HALVORN_SUPPORT_MAIL");
    // An empty variable counts as unset and falls through to the default without a log line.
    if (setting != nullptr && setting[0] != '\0') {
        if (IsPlainMailAddress(setting)) {
            return setting;
        }
        r3aLog("HALVORN_SUPPORT_MAIL is not a plain mail address; using the default");
    }
    return kDefaultSupportMail;
}

void RefreshCrashReportContext() {
    // The account id comes from the game server: a line break in it would forge report lines.
    std::string accountId =
        HalvornGame::ProfileManager::self != nullptr ? HalvornGame::ProfileManager::self->GetAccountId() : "";
    for (char& c : accountId) {
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
        // compare as negative and be replaced too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    int32_t platform = HalvornGame::TPlatformUtil::GetIns()->GetLoginPlatform();
    const HalvornGame::GameConfig* config = HalvornGame::GameConfig::self;
    // The version must be available even before a GameConfig exists, so the build's own version
    // stands in for it.
    std::string version =
        config != nullptr ? config->GetVersionCode() : HalvornGame::GameConfig::BuildVersion();
    host::DeviceFacts device = host::GetDeviceFacts();
    // Each line starts with a prefix ParseCrashReport looks for and ends in a newline; a changed
    // prefix would be passed over at the next start.
    std::string context = "Subject: " + CrashSubjectLine(accountId, platform) + "\n";
    context += std::string("App : ") + kAppDisplayName + "(" + version + ")\n";
    context += "Device : " + device.model + "\n";
    context += "OS Version : " + device.systemName + " " + device.systemVersion + "\n";
    host::SetCrashContext(context.c_str());
}

bool OfferPendingCrashReport(const std::string& logDir) {
    std::string reportPath = logDir + "/" + kReportName;
    // Only a report the handlers wrote: a link there (to a file anywhere) or a FIFO is not read.
    std::string why;
    int fd = host::OpenRegularFile(reportPath, O_RDONLY, false, &why);
    if (fd < 0) {
        // A missing file is the normal case after a run without a crash, so it is neither logged
        // nor counted as a report.
        if (errno == ENOENT) {
            return false;
        }
        r3aLog("Crash report %s is refused (%s) and removed", reportPath.c_str(), why.c_str());
        unlink(reportPath.c_str());
        return true;
    }
    // The buffer is sized to the limit up front, so the read loop cannot take in more than
    // kMaxCrashReportBytes however long the file is.
    std::string text(kMaxCrashReportBytes, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, &text[got], text.size() - got);
        // A read interrupted by a signal is tried again; any other error or the end of the file
        // stops the loop, and what arrived so far is still parsed.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    // Cuts off the unused zero bytes, which would otherwise reach the parser as part of the last
    // line.
    text.resize(got);
    close(fd);

    // Offered once, whatever happens to the mail; the last one stays beside for a look by hand.
    std::string sentPath = logDir + "/" + kSentName;
    // Done before parsing and opening the mail, so a failure in either cannot bring the same
    // report back at each start. If the rename fails, the report is deleted for the same reason.
    if (std::rename(reportPath.c_str(), sentPath.c_str()) != 0) {
        std::remove(reportPath.c_str());
    }

    CrashReport report;
    if (!ParseCrashReport(text, report)) {
        r3aLog("The previous run's crash report is unreadable; not offered");
        // Still true: the file has been consumed even though no mail was opened.
        return true;
    }
    std::string address = SupportMailAddress();
    host::OpenURLResult result = host::OpenURL(BuildCrashMailURL(address, report));
    if (result == host::OpenURLResult::kOpened) {
        r3aLog("Crash report offered by mail to %s", address.c_str());
    } else if (result == host::OpenURLResult::kNoOpener) {
        r3aLog("No URL opener (xdg-open) to offer the crash report; report kept in %s", sentPath.c_str());
    } else {
        r3aLog("Crash report mail refused by the URL opener");
    }
    return true;
}

} // namespace shell

void InstallUncaughtExceptionHandler(bool offerMail) {
    std::string logDir = host::HomeDirectory() + "/Log";
    if (!host::CreateDirectories(logDir)) {
        r3aLog("No log folder %s: crash reports are off", logDir.c_str());
        return;
    }
    if (offerMail) {
        shell::OfferPendingCrashReport(logDir);
    }
    // Sets the context once now, so that a crash before the first login already carries the
    // application lines.
    shell::RefreshCrashReportContext();
    // A login or a logout changes whom a report names; a platform login names its platform at
    // once, before the game server knows the account.
    HalvornGame::ProfileManager::SetAccountListener(&shell::RefreshCrashReportContext);
    HalvornGame::TPlatformUtil::SetLoginPlatformListener(&shell::RefreshCrashReportContext);
    std::string pending = logDir + "/" + shell::kPendingName;
    std::string report = logDir + "/" + shell::kReportName;
    // A false return is logged only when no dispatcher is in place; one installed earlier keeps
    // crash reports on.
    if (!host::InstallCrashSignals(pending.c_str(), report.c_str()) && !host::CrashSignalsInstalled()) {
        r3aLog("Crash report file %s cannot be opened: crash reports are off", pending.c_str());
    }
}
