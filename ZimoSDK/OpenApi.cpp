/*
 * Switches to another app for a login or a share and takes its answer when that app opens the game
 * again by URL. A request goes out as a keyed archive on a pasteboard, and the opened URL tells
 * the app where it lies; handleOpenURL later reads that place, removes the item and hands the
 * answer to the login or the session delegate. The state is held in file-wide variables without a
 * lock, so calls belong on one thread. registerApp has to come first: the scheme it builds names
 * the pasteboard type and marks the URLs that come back, and a login needs the session it stores.
 */
#include "OpenApi.h"

#include "HostBundleInfo.h"
#include "HostKeyedArchive.h"
#include "HostLog.h"
#include "HostNumbers.h"
#include "HostPasteboard.h"
#include "URLTools.h"
#include "VundApiTool.h"
#include "ZimoApiLog.h"
#include "ZimoOpenApiUtility.h"

#include <sys/random.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Empty until registerApp; while it is empty, handleOpenURL passes each URL on to the session.
std::string gOpenApiScheme;
// Where the last request was saved: a pasteboard name after saveDictionary, but a type on the
// general pasteboard after saveDictionaryByGeneralPastboard. The answer URL's generalpastboard
// flag decides which way it is read.
std::string gOpenApiLastBoard;
// The three pointers are borrowed: their objects must outlive their use here, or be dropped first
// with clearParam.
CorvaneSessionDelegate* gOpenApiDelegate = nullptr;
OpenApiSession* gOpenApiSession = nullptr;
CorvaneLoginDelegate* gOpenApiLoginDelegate = nullptr;
// When the waiting login stops waiting (seconds since 1970); 0 when none waits.
double gOpenApiLoginUntil = 0;
// Where the waiting login's request lies: its answer is taken from there only.
std::string gOpenApiLoginBoard;
// Null means the system clock.
double (*gOpenApiClock)() = nullptr;

// The unique pasteboards the game names for its own exchanges begin so; nobody else writes there
// but the app that answers.
constexpr const char* kOwnBoardPrefix = "com.corvane.board.";

// compare cuts the range to the string's length, so an empty or short name is simply unequal. A
// type from OpenApiGeneralType begins "com.corvane.corvane" and so does not match, which keeps
// general exchanges out of the pasteboard removal.
bool OpenApiOwnBoard(const std::string& board) {
    return board.compare(0, std::strlen(kOwnBoardPrefix), kOwnBoardPrefix) == 0;
}

// The waiting login is over: its pasteboard goes with it when the game made one for it.
void OpenApiEndLogin() {
    // The board name has to be tested and used before the lines below clear it. With no login
    // waiting this is a plain reset, so it may be called repeatedly.
    if (gOpenApiLoginUntil != 0 && OpenApiOwnBoard(gOpenApiLoginBoard)) {
        host::RemovePasteboard(gOpenApiLoginBoard);
    }
    gOpenApiLoginDelegate = nullptr;
    gOpenApiLoginUntil = 0;
    gOpenApiLoginBoard.clear();
}

// Wall-clock seconds, used both for the login's deadline and for the token's expiry, so a test
// clock moves the two together.
double OpenApiNow() {
    return gOpenApiClock != nullptr ? gOpenApiClock() : static_cast<double>(std::time(nullptr));
}

// Sixteen random bytes in hexadecimal; empty when the system gives none.
std::string OpenApiRandomHex() {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        // getrandom may give fewer bytes than asked, so the loop goes on behind those already
        // filled. An error gives up at once, and saveDictionary then makes no pasteboard.
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0) {
            return "";
        }
        got += static_cast<size_t>(n);
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        // High half first: byte 0xAF becomes "af", and the 16 bytes become 32 digits.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// Each value is stored as an archive string; readDictionary is the counterpart on the way back.
std::optional<std::string> OpenApiArchive(const std::map<std::string, std::string>& data) {
    std::map<std::string, host::ArchiveValue> entries;
    for (const auto& [key, value] : data) {
        entries[key] = host::ArchiveValue::String(value);
    }
    return host::WriteKeyedArchive(host::ArchiveValue::Dict(std::move(entries)));
}

// For app id 123 the scheme is "corvane123" and the type "com.corvane.corvane123". It is the same
// for each request of the app, unlike the random names of saveDictionary.
std::string OpenApiGeneralType() {
    return "com.corvane." + gOpenApiScheme;
}

// The pieces of the answer URL's path: "/" counts as the first.
std::vector<std::string> OpenApiPathComponents(const std::string& url) {
    const size_t hostStart = url.find("://");
    if (hostStart == std::string::npos) {
        return {};
    }
    const size_t pathStart = url.find('/', hostStart + 3);
    const size_t queryStart = url.find('?', hostStart + 3);
    // A slash behind the "?" belongs to the query, so such a URL has no path.
    if (pathStart == std::string::npos || (queryStart != std::string::npos && pathStart > queryStart)) {
        return {};
    }
    const std::string path =
        url.substr(pathStart, queryStart == std::string::npos ? std::string::npos : queryStart - pathStart);
    std::vector<std::string> parts = {"/"};
    size_t at = 1;
    while (at < path.size()) {
        const size_t end = path.find('/', at);
        const std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return parts;
}

// The text between "://" and the next "/" or "?", or the end; empty without a "://". The case is
// kept, so the comparison in handleOpenURL is exact.
std::string OpenApiHost(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = url.find_first_of("/?", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// A login answer's expiry: N seconds from now for a positive N; 30 days when it is absent, 0 or no
// number, rather than a token that never expires.
double OpenApiExpiry(const std::map<std::string, std::string>& answer) {
    const auto found = answer.find("expires_in");
    if (found != answer.end() && !found->second.empty()) {
        char* end = nullptr;
        const long long seconds = std::strtoll(found->second.c_str(), &end, 10);
        // The whole text must be a number: "3600" gives an hour from now, "12abc" the default. The
        // cap of 100 years, 3153600000 seconds, also catches overflow, since strtoll then returns
        // its largest value.
        if (end != nullptr && *end == '\0' && seconds > 0 && seconds <= 100LL * 365 * 86400) {
            return OpenApiNow() + static_cast<double>(seconds);
        }
    }
    return OpenApiNow() + OpenApi::kDefaultExpirySeconds;
}

// A missing key and an empty value look the same to the caller; where the difference matters, the
// map is asked directly.
std::string OpenApiValue(const std::map<std::string, std::string>& answer, const char* key) {
    const auto found = answer.find(key);
    return found == answer.end() ? "" : found->second;
}

// Needs a session, which handleOpenURL checks before the call. The delegate was copied first
// because OpenApiEndLogin clears the global.
void OpenApiLoginAnswer(const std::map<std::string, std::string>& answer) {
    CorvaneLoginDelegate* delegate = gOpenApiLoginDelegate;
    // The answer carries nothing of the request: it counts only while its login waits, and only
    // once. A second one, a late one or one nobody asked for finds nobody.
    if (delegate == nullptr || gOpenApiLoginUntil == 0 || OpenApiNow() > gOpenApiLoginUntil) {
        ZIMO_API_LOG("a login answer nobody waits for is ignored");
        OpenApiEndLogin();
        return;
    }
    // Ended before the delegate is told, so a delegate that starts a new login from its callback
    // does not have that login wiped here.
    OpenApiEndLogin();
    // A cancelled login returns before the setters, so the session keeps what it had.
    if (OpenApiValue(answer, "user_cancelled") == "YES") {
        delegate->corvaneDidNotLogin(true);
        return;
    }
    gOpenApiSession->setOpenId(OpenApiValue(answer, "openid"));
    gOpenApiSession->setAccessToken(OpenApiValue(answer, "access_token"));
    gOpenApiSession->setExpirationDate(OpenApiExpiry(answer));
    const auto encry = answer.find("encrytoken");
    // An absent encrytoken is passed on as nullopt, while an absent pay_token below leaves the
    // session's value untouched.
    gOpenApiSession->setEncryToken(encry == answer.end() ? std::nullopt
                                                         : std::optional<std::string>(encry->second));
    if (answer.count("pay_token") != 0) {
        gOpenApiSession->setPayToken(OpenApiValue(answer, "pay_token"));
    }
    // Missing fields were stored as empty text above, so the session itself judges whether they
    // add up to a login.
    if (gOpenApiSession->hasLogin()) {
        delegate->corvaneDidLogin();
    } else {
        delegate->corvaneDidNotLogin(false);
    }
}

} // namespace

// Sets just the scheme; the delegate and session stay as they were.
bool OpenApi::registerApp(const std::string& appId) {
    gOpenApiScheme = "corvane" + appId;
    return true;
}

bool OpenApi::registerApp(const std::string& appId, CorvaneSessionDelegate* delegate,
                          OpenApiSession* session) {
    gOpenApiDelegate = delegate;
    gOpenApiSession = session;
    return registerApp(appId);
}

// The scheme and the last board name are kept. A later answer URL is therefore still recognised,
// read and removed, but reaches no delegate.
void OpenApi::clearParam() {
    gOpenApiDelegate = nullptr;
    gOpenApiSession = nullptr;
    OpenApiEndLogin();
}

int OpenApi::zimoVersion() {
    return ZimoOpenApiUtility::canOpenURL("mzimoOpensdkSSoLogin://SSoLogin") ? 1 : 0;
}

bool OpenApi::isSupportGeneralPastboard() {
    return ZimoOpenApiUtility::canOpenURL("mzimoopensdkapiV2://");
}

const std::string& OpenApi::appScheme() {
    return gOpenApiScheme;
}

const std::string& OpenApi::lastPasteboardName() {
    return gOpenApiLastBoard;
}

void OpenApi::SetClockForTesting(double (*clock)()) {
    gOpenApiClock = clock;
}

bool OpenApi::authorizeWithPermission(const std::vector<std::string>& permissions,
                                      CorvaneLoginDelegate* delegate) {
    if (zimoVersion() == 0) {
        return false;
    }
    // The same system version the other messaging app's exchange goes by.
    const char* version = std::getenv("HALVORN_SYSTEM_VERSION");
    // An unset or empty variable counts as 17.0. From 7.0 on the app must also support the general
    // pasteboard, while a value such as "6.1" lets the login go on with a named one.
    const double system = version != nullptr && version[0] != '\0' ? std::atof(version) : 17.0;
    if (system >= 7.0 && !isSupportGeneralPastboard()) {
        return false;
    }
    if (gOpenApiSession == nullptr) {
        return false;
    }
    const std::string appId = gOpenApiSession->appId();
    const std::string appName = host::BundleInfoString("CFBundleDisplayName").value_or("");
    if (appId.empty() || appName.empty()) {
        ZIMO_API_LOG("SDK错误 拉起Zimo登录错误,请重新尝试登录");
        return false;
    }
    std::string scope;
    for (const auto& permission : permissions) {
        // Joined with commas and no spaces: "a" and "b" become "a,b".
        scope += (scope.empty() ? "" : ",") + permission;
    }
    // A new login replaces one still waiting: the old one's answer no longer counts.
    OpenApiEndLogin();
    // The previous login has ended by now, even when this opening fails; its delegate gets no
    // call.
    if (!openZimoWithCommand(0, {{"scope", scope},
                                 {"app_id", appId},
                                 {"client_id", appId},
                                 {"app_name", appName},
                                 {"response_type", "token"}})) {
        return false;
    }
    // The wait is recorded after the app was opened, so a failed attempt leaves no login waiting.
    // The board is copied because a later share changes gOpenApiLastBoard.
    gOpenApiLoginDelegate = delegate;
    gOpenApiLoginUntil = OpenApiNow() + kLoginWaitSeconds;
    gOpenApiLoginBoard = gOpenApiLastBoard;
    return true;
}

bool OpenApi::openZimoWithCommand(int command, const std::map<std::string, std::string>& data) {
    if (zimoVersion() != 1 || command != 0 || !VundApiTool::isRegistSchemeInfoPlistFile(gOpenApiScheme)) {
        return false;
    }
    const bool general = isSupportGeneralPastboard();
    const auto name = general ? saveDictionaryByGeneralPastboard(data) : saveDictionary(data);
    if (!name) {
        return false;
    }
    const std::string url = std::string(kLoginScheme) + "://SSoLogin/" + gOpenApiScheme + "/" + *name +
                            "?generalpastboard=" + (general ? "1" : "0");
    ZIMO_API_LOG("opening the app for a login");
    return ZimoOpenApiUtility::openURL(url) == 0;
}

std::optional<std::string> OpenApi::saveDictionary(const std::map<std::string, std::string>& data) {
    const std::string unique = OpenApiRandomHex();
    // Without random bytes the name would be the bare prefix, shared by all such requests.
    if (unique.empty()) {
        return std::nullopt;
    }
    return saveDictionary(data, kOwnBoardPrefix + unique);
}

std::optional<std::string> OpenApi::saveDictionary(const std::map<std::string, std::string>& data,
                                                   const std::string& name) {
    const auto archive = OpenApiArchive(data);
    if (!archive || !host::SetPasteboardData(name, kNamedType, *archive)) {
        return std::nullopt;
    }
    // Noted after the write succeeded, so a failed save leaves the previous place in force.
    gOpenApiLastBoard = name;
    return name;
}

std::optional<std::string>
OpenApi::saveDictionaryByGeneralPastboard(const std::map<std::string, std::string>& data) {
    const auto archive = OpenApiArchive(data);
    const std::string type = OpenApiGeneralType();
    if (!archive || !host::SetPasteboardData(host::kGeneralPasteboard, type, *archive)) {
        return std::nullopt;
    }
    // Holds the type here, not a pasteboard name; the pasteboard is the general one.
    gOpenApiLastBoard = type;
    return type;
}

std::optional<std::map<std::string, std::string>> OpenApi::readDictionary(const std::string& bytes) {
    host::ArchiveReadBudget budget;
    return readDictionary(bytes, budget);
}

std::optional<std::map<std::string, std::string>> OpenApi::readDictionary(const std::string& bytes,
                                                                          host::ArchiveReadBudget& budget) {
    const auto root = host::ReadKeyedArchive(bytes, budget);
    // The top of the archive must be a dictionary. An empty one gives an empty map, not nullopt,
    // and so still counts as an answer.
    if (!root || root->type != host::ArchiveValue::Type::kDict) {
        return std::nullopt;
    }
    std::map<std::string, std::string> strings;
    for (const auto& [key, value] : root->entries) {
        // Data is kept beside text because "response_data" holds the bytes of a second archive,
        // which handleOpenURL reads in turn. Entries of other types are left out without failing
        // the read.
        if (value.type == host::ArchiveValue::Type::kString ||
            value.type == host::ArchiveValue::Type::kData) {
            strings[key] = value.text;
        }
    }
    return strings;
}

std::optional<std::map<std::string, std::string>>
OpenApi::getDictionaryFromPasteBoard(const std::string& name) {
    host::ArchiveReadBudget budget;
    return getDictionaryFromPasteBoard(name, budget);
}

std::optional<std::map<std::string, std::string>>
OpenApi::getDictionaryFromPasteBoard(const std::string& name, host::ArchiveReadBudget& budget) {
    // The bytes are copied out before the item is removed, and the item goes even when they turn
    // out not to be a readable archive.
    const auto bytes = host::PasteboardData(name, kNamedType);
    if (!bytes) {
        return std::nullopt;
    }
    // The request and its answer are read once.
    host::RemovePasteboardItem(name, kNamedType);
    return readDictionary(*bytes, budget);
}

std::optional<std::map<std::string, std::string>>
OpenApi::getDictionaryFromGeneralPasteBoard(const std::string& type) {
    host::ArchiveReadBudget budget;
    return getDictionaryFromGeneralPasteBoard(type, budget);
}

std::optional<std::map<std::string, std::string>>
OpenApi::getDictionaryFromGeneralPasteBoard(const std::string& type, host::ArchiveReadBudget& budget) {
    const auto bytes = host::PasteboardData(host::kGeneralPasteboard, type);
    host::RemovePasteboardItem(host::kGeneralPasteboard, type);
    return bytes ? readDictionary(*bytes, budget) : std::nullopt;
}

// True means the URL was taken as an answer, even when nothing could be read from it. A URL with
// another scheme, host or number of path pieces goes to the session, whose word is returned, or
// false without a session.
bool OpenApi::handleOpenURL(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd);
    if (gOpenApiScheme.empty() || scheme != gOpenApiScheme || OpenApiHost(url) != "vistraapp") {
        return gOpenApiSession != nullptr && gOpenApiSession->handleOpenURL(url);
    }
    const auto parts = OpenApiPathComponents(url);
    if (parts.size() != 3) {
        return gOpenApiSession != nullptr && gOpenApiSession->handleOpenURL(url);
    }
    const std::string& commandText = parts[2];
    // At most five digits, so atoi cannot overflow. Anything else becomes -1, which matches no
    // command: its pasteboard item is still read and removed, but nobody is told.
    const bool numeric = !commandText.empty() &&
                         commandText.find_first_not_of("0123456789") == std::string::npos &&
                         commandText.size() < 6;
    const int command = numeric ? std::atoi(commandText.c_str()) : -1;
    const auto query = URLTools::dictionaryByParseUrlFromSeparator(url, "?");
    const auto general = query.find("generalpastboard");
    const bool fromGeneral = general != query.end() && general->second == "1";
    // A login's answer comes from the place the game chose for its request, whatever was saved since.
    const std::string board = command == 0 && gOpenApiLoginUntil != 0 ? gOpenApiLoginBoard : gOpenApiLastBoard;
    if (board.empty()) {
        return true;
    }
    // The answer and the record archived inside it are one read with one budget.
    host::ArchiveReadBudget budget;
    const auto answer = fromGeneral ? getDictionaryFromGeneralPasteBoard(board, budget)
                                    : getDictionaryFromPasteBoard(board, budget);
    // A pasteboard the game made serves one exchange, and its answer has now been read: it goes,
    // also when a late answer has put it back.
    if (!fromGeneral && OpenApiOwnBoard(board)) {
        host::RemovePasteboard(board);
    }
    // Command 1 is the answer to a share: its result is an object archived inside the dictionary,
    // unlike the login's plain entries.
    if (command == 1 && answer) {
        const auto data = answer->find("response_data");
        const auto archived =
            data == answer->end() ? std::nullopt : host::ReadKeyedArchive(data->second, budget);
        // Asked before the record is looked at, so an answer over the limit is logged and dropped,
        // not delivered in part.
        if (budget.Exhausted()) {
            host::Log("Corvane answer on %s refused whole: with the record archived inside it, it exceeds "
                      "one read's budget",
                      board.c_str());
        } else if (archived && archived->type == host::ArchiveValue::Type::kObject &&
                   gOpenApiDelegate != nullptr) {
            APIResponse response;
            // A number beyond the field's 32 bits counts as absent: cut, a failure could read as 0.
            response.retCode = host::CheckedInteger<int32_t>(archived->FindInteger("retCode")).value_or(1);
            response.detailRetCode =
                host::CheckedInteger<int32_t>(archived->FindInteger("detailRetCode")).value_or(0);
            response.seq = host::CheckedInteger<int32_t>(archived->FindInteger("seq")).value_or(0);
            const std::string* error = archived->FindString("errorMsg");
            response.errorMsg = error != nullptr ? *error : "";
            const std::string* message = archived->FindString("message");
            response.message = message != nullptr ? *message : "";
            gOpenApiDelegate->sendStoryResponse(response);
        }
    } else if (command == 0 && answer && gOpenApiSession != nullptr) {
        OpenApiLoginAnswer(*answer);
    }
    return true;
}

// The newer interface is asked first, so an app that answers to both schemes counts as 2.
int OpenApi::vistraVersion() {
    if (ZimoOpenApiUtility::canOpenURL(std::string(kVistraApiScheme) + "://vistraapp")) {
        return 2;
    }
    return ZimoOpenApiUtility::canOpenURL(std::string(kVistraScheme) + "://vistraapp") ? 1 : 0;
}

bool OpenApi::isVistraInstalled() {
    return vistraVersion() > 0;
}

bool OpenApi::canParseURL(const std::string& url) {
    return ZimoOpenApiUtility::canOpenURL(url);
}

// Saving makes the new pasteboard the last one, which is where handleOpenURL looks for the command
// 1 answer.
bool OpenApi::shareWithVistraWithData(const std::map<std::string, std::string>& data) {
    const auto name = saveDictionary(data);
    return name && openVistraWithCommand(1, *name);
}

bool OpenApi::openVistraWithCommand(uint32_t command, const std::string& pasteboardName) {
    // Version 1 is not enough, because the URL below uses the newer scheme. The game's own scheme
    // must be set and registered, as the answer comes back through it.
    if (vistraVersion() <= 1 || gOpenApiScheme.empty() ||
        !VundApiTool::isRegistSchemeInfoPlistFile(gOpenApiScheme)) {
        return false;
    }
    // The path holds the game's scheme, the pasteboard name and the command, in that order; the
    // name is encoded because it stands inside the path.
    const std::string url = std::string(kVistraApiScheme) + "://vistraapp/" + gOpenApiScheme + "/" +
                            URLTools::stringByEncodeUrl(pasteboardName) + "/" + std::to_string(command) +
                            "?a=b&c=d";
    return ZimoOpenApiUtility::openURL(url) == 0;
}

bool OpenApi::openVistra() {
    if (!isVistraInstalled()) {
        return false;
    }
    return ZimoOpenApiUtility::openURL(std::string(kVistraScheme) + "://vistraapp/" + gOpenApiScheme + "/") ==
           0;
}

std::string OpenApi::getVistraInstallUrl() {
    return "";
}

std::string OpenApi::getSupportingMaxApiVersion() {
    return "10.0";
}

std::string OpenApi::getApiVersion() {
    return "1.1";
}
