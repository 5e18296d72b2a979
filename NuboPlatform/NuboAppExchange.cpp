/*
 * Gives the adapters the steps of a request and its answer over URLs: a random state goes out with
 * the request, the answer is cut into path and query values, and its state is matched against the
 * pending one before a result is reported. The pending state belongs to the caller and is passed
 * in by reference; nothing is kept here between calls. Each report looks the observer up afresh,
 * so a result that finds none is dropped, not queued.
 */
#include "NuboAppExchange.h"

#include "HostOpenURL.h"
#include "NuboPlatform.h"
#include "r3aLog.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

std::string NuboAppExchange::NewState() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from got until all 16 are filled.
    while (got < sizeof(bytes)) {
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The empty state returned here can never be answered, because TakeAnswer refuses an empty
        // pending state.
        if (n <= 0) {
            return "";
        }
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string state;
    for (const unsigned char byte : bytes) {
        state.push_back(kHex[byte >> 4]);
        state.push_back(kHex[byte & 0x0F]);
    }
    return state;
}

bool NuboAppExchange::TakeAnswer(std::string& pending, const std::string& state, const char* what,
                                 const std::string& url) {
    // Without the empty check, an answer carrying no state would match when no request is open.
    if (pending.empty() || state != pending) {
        r3aLog("%s ignored (nothing awaits it): %s", what, host::RedactURLForLog(url).c_str());
        return false;
    }
    // Ending the request here makes a second delivery of the same URL count as ignored.
    pending.clear();
    return true;
}

std::string NuboAppExchange::AnswerPath(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = url.find_first_of("?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

std::string NuboAppExchange::QueryPart(const char* key, const char* value) {
    if (value == nullptr) {
        return "";
    }
    return std::string("&") + key + "=" + host::PercentEncode(value);
}

bool NuboAppExchange::ParseCode(const std::string& text, int32_t& code) {
    // Longer texts cannot be a 32-bit code, and strtol must not see them.
    if (text.empty() || text.size() > 11) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol would accept leading blanks or "+", hence the test of the first character; a lone "-"
    // leaves end at the start and fails. The size limit of 11 is the length of "-2147483648".
    if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX ||
        !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
        return false;
    }
    code = static_cast<int32_t>(value);
    return true;
}

std::string NuboAppExchange::QueryValue(const std::optional<std::map<std::string, std::string>>& query,
                                        const char* key) {
    if (!query) {
        return "";
    }
    const auto found = query->find(key);
    return found == query->end() ? "" : found->second;
}

bool NuboAppExchange::LoginAwaited(int32_t platform) {
    const NuboPlatformObserver* observer = NuboPlatform::GetInstance()->GetObserver();
    return observer != nullptr && observer->AwaitsLogin(platform);
}

bool NuboAppExchange::HasObserver() {
    return NuboPlatform::GetInstance()->GetObserver() != nullptr;
}

void NuboAppExchange::ReportLogin(const LoginRet& loginRet) {
    if (NuboPlatformObserver* observer = NuboPlatform::GetInstance()->GetObserver()) {
        LoginRet copy = loginRet;
        observer->OnLoginNotify(copy);
    }
}

void NuboAppExchange::ReportLogin(int32_t platform, int32_t flag) {
    LoginRet ret;
    ret.flag = flag;
    ret.platform = platform;
    ReportLogin(ret);
}

void NuboAppExchange::ReportShare(int32_t platform, int32_t flag) {
    if (NuboPlatformObserver* observer = NuboPlatform::GetInstance()->GetObserver()) {
        ShareRet ret;
        ret.platform = platform;
        ret.flag = flag;
        observer->OnShareNotify(ret);
    }
}

void NuboAppExchange::ReportWakeup(const WakeupRet& wakeupRet) {
    if (NuboPlatformObserver* observer = NuboPlatform::GetInstance()->GetObserver()) {
        WakeupRet copy = wakeupRet;
        observer->OnWakeupNotify(copy);
    }
}
