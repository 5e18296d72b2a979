/*
 * Carries requests, answers and authorisation between the game and the Ostrell app. Most exchanges
 * are encoded into a record, put on the pasteboard and announced by opening the app's URL;
 * authorisation can travel in the URL alone. What comes back enters through handleOpenURL, which
 * decodes it and calls the delegate. The app ID and the conversation account are shared globals:
 * registerApp has to set the ID first, and each opening of the app clears the account the last
 * incoming record left. Registration also keeps the game's entry in a registry on its own
 * pasteboard, beside the entries of other apps.
 */
#include "OstrellApi.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "AppCommunicateData.h"
#include "HostBundleInfo.h"
#include "HostLog.h"
#include "HostPasteboard.h"
#include "HostPaths.h"
#include "HostURLRegistry.h"
#include "OstrellDeviceInfo.h"
#include "OstrellTransport.h"

namespace ostrell {

namespace {

using host::PlistValue;

// Empty until registerApp accepts an ID. Outgoing URLs and records are built with it and incoming
// URLs are matched against it.
std::string gAppID;
// Taken from the last record handleOpenURL read and sent back with the next request or answer. It
// serves for one opening of the app only.
Text gAccount;
// The largest icon file taken into the registry.
constexpr size_t kMaxIconBytes = 1024 * 1024;

// The account is cleared even when no URL could be built or the opening failed, so a caller that
// wants it in its record must copy it there before calling this.
bool OpenOstrell(const std::string& extra) {
    const std::optional<std::string> url = OstrellApiUtil::getOstrellUrl(gAppID, extra);
    gAccount.reset();
    return url && host::OpenAppURL(*url) == host::OpenAppURLResult::kDelivered;
}

// Escapes text for a URL argument: everything but unreserved characters and the scope's commas
// as %XX.
std::string EscapeArgument(const std::string& text) {
    // The bytes are read as unsigned char so that c >> 4 stays within 0 to 15; a signed byte from
    // 0x80 up would index before the table. A space becomes %20, and the two bytes C3 A9 become
    // %C3%A9.
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~' || c == ',') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// A bundle file's bytes; nullopt when it is missing, unreadable or too big.
std::optional<std::string> BundleFile(const std::string& path) {
    const int fd = host::OpenRegularFile(path, O_RDONLY, true);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    // The descriptor is closed before the result is looked at, so a failed read does not leak it.
    const bool read = host::ReadBoundedFile(fd, kMaxIconBytes, bytes);
    close(fd);
    return read ? std::optional<std::string>(bytes) : std::nullopt;
}

// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigit(char c) {
    static const char* const kDigits = "0123456789abcdef";
    // strchr also finds the terminating zero, so without the test for '\0' that character would
    // count as a digit of value 16.
    const char* at = c != '\0' ? std::strchr(kDigits, std::tolower(static_cast<unsigned char>(c))) : nullptr;
    return at != nullptr ? static_cast<int>(at - kDigits) : -1;
}

// Whether bytes are well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        uint32_t value = 0;
        if (c < 0x80) {
            ++i;
            // ASCII bytes stand alone. The ranges below give the number of continuation bytes and
            // the lead byte's payload bits; C0 and C1 are left out because they could only start
            // overlong forms.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes need extra + 1 bytes from i on, so a sequence
        // cut off by the end of the text is refused before bytes[i + k] is read.
        if (bytes.size() - i <= extra) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            value = value << 6 | (next & 0x3F);
        }
        // Two-byte forms need no check here, since a lead byte of C2 or more already gives at
        // least 0x80.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Puts an encoded record on the pasteboard and then opens the app, in that order, so that the data
// is there when the app comes up. A record without a dictionary was never encoded and is refused.
bool SendRecord(AppCommunicateData& record, bool answer) {
    const bool version7 = DeviceInfo::isiOS7plus();
    if (!record.dict || !AppCommunicate::SetAppCommunicateData(record, gAppID, version7)) {
        return false;
    }
    return OpenOstrell(answer ? "sendresp/?" : "sendreq/?");
}

} // namespace

bool OstrellApi::registerApp(const std::string& appID, const Text& description) {
    if (appID.empty()) {
        return false;
    }
    // The ID is kept even when writing the registry below fails, so a false result does not mean
    // that the ID is unset. An empty ID leaves the earlier one in place.
    gAppID = appID;
    return OstrellApiRegister::registerApp(appID, description);
}

const std::string& OstrellApi::appID() {
    return gAppID;
}

bool OstrellApi::isOstrellAppInstalled() {
    const std::optional<std::string> url = OstrellApiUtil::getOstrellUrl(gAppID);
    return url && host::CanOpenURL(*url);
}

bool OstrellApi::isOstrellAppSupportApi() {
    return OstrellApiUtil::isOstrellAppSupportApi();
}

std::string OstrellApi::getApiVersion() {
    return kOstrellSdkVersion;
}

bool OstrellApi::openOstrellApp() {
    return OpenOstrell("");
}

bool OstrellApi::sendReq(const BaseReq& req) {
    const bool version7 = DeviceInfo::isiOS7plus();
    // On version 7 an authorisation request goes out in the URL and never touches the pasteboard.
    // Before that it is encoded as a record like any other request.
    if (const auto* authReq = dynamic_cast<const SendAuthReq*>(&req); authReq != nullptr && version7) {
        return auth(*authReq);
    }
    // PutRequest copies the account into the record before sendPutRequest opens the app and clears
    // it. If the record cannot be encoded or stored, the app is not opened.
    return PutRequest(req, gAppID, gAccount, version7) && sendPutRequest();
}

// Encodes and stores a request without opening the app. It works from its arguments alone, not
// from the shared ID and account, and sendPutRequest is the step that follows it.
bool OstrellApi::PutRequest(const BaseReq& req, const std::string& appID, const Text& account,
                            bool version7) {
    AppCommunicateData record(version7);
    record.conversationAccount = account;
    return record.ReqToData(req) && AppCommunicate::SetAppCommunicateData(record, appID, version7);
}

bool OstrellApi::sendPutRequest() {
    return OpenOstrell("sendreq/?");
}

bool OstrellApi::sendResp(const BaseResp& resp) {
    AppCommunicateData record(DeviceInfo::isiOS7plus());
    // The account and the result are set before RespToData encodes the record, and the account has
    // to be copied before SendRecord clears it.
    record.conversationAccount = gAccount;
    record.returnFromApp = true;
    record.result = resp.errCode;
    if (!record.RespToData(resp)) {
        return false;
    }
    return SendRecord(record, true);
}

// True means only that the app was opened with the request. The user's decision arrives later as a
// URL for handleOpenURL. A scope is required, while a missing state is sent as an empty argument.
bool OstrellApi::auth(const SendAuthReq& req) {
    if (!req.scope || req.scope->empty()) {
        return false;
    }
    return OpenOstrell("auth/?scope=" + EscapeArgument(*req.scope) +
                       "&state=" + EscapeArgument(req.state.value_or("")));
}

// Takes authorisation requests only and sends them by URL on every system version; any other
// request gives false.
bool OstrellApi::safeSendReq(const BaseReq& req) {
    const auto* authReq = dynamic_cast<const SendAuthReq*>(&req);
    return authReq != nullptr && auth(*authReq);
}

std::string OstrellApi::getOstrellAppInstallUrl() {
    return host::BundleInfoString("OstrellInstallURL").value_or("");
}

// Turns "\x41" or "%41" into "A" and "+" into a space, and gives nullopt for a broken escape or a
// result that is not UTF-8.
std::optional<std::string> gtm_stringByEncodeByJsonAndUrlEncode(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Plus signs are replaced before the escapes are decoded, so a "%2B" still ends up as a
        // plus sign and not as a space.
        if (text[i] == '+') {
            escaped.push_back(' ');
        } else if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'X' || text[i + 1] == 'x')) {
            escaped.push_back('%');
            ++i;
        } else {
            escaped.push_back(text[i]);
        }
    }
    std::string decoded;
    decoded.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            decoded.push_back(escaped[i]);
            continue;
        }
        // Both digits must lie inside the text: in "%41" the last one is at i + 2, while "%4" at
        // the end fails and the whole text is refused.
        const int high = i + 2 < escaped.size() ? HexDigit(escaped[i + 1]) : -1;
        const int low = i + 2 < escaped.size() ? HexDigit(escaped[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high << 4 | low));
        i += 2;
    }
    // The check comes after decoding because escapes can produce any byte; "%FF" is well formed as
    // an escape but not as text.
    if (!IsUtf8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

std::map<std::string, std::string> OstrellApi::parseURLParams(const std::string& query) {
    std::map<std::string, std::string> params;
    size_t start = 0;
    // The bound includes size() so that an empty last part is still visited; after the last part
    // start becomes size() + 1 and the loop ends.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        const size_t equals = part.find('=');
        // The split is at the first equals sign: "a=1&b=x=y&c" gives a as "1" and b as "x=y", and
        // c is dropped. A repeated name keeps its last value, and values stay as written, with
        // their escapes.
        if (equals != std::string::npos) {
            params[part.substr(0, equals)] = part.substr(equals + 1);
        }
        start = end + 1;
    }
    return params;
}

bool OstrellApi::handleAuthOpenUrl(const std::string& url, OstrellApiDelegate* delegate) {
    const std::string prefix = gAppID + "://oauth";
    // Without an ID the prefix would be just "://oauth", so nothing is matched before
    // registration. A URL shorter than the prefix compares unequal.
    if (gAppID.empty() || url.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // Only "ID://oauth" itself, with its query or a slash after it, is the answer.
    const char next = url.size() > prefix.size() ? url[prefix.size()] : '\0';
    // This keeps a longer word such as "oauthx" from passing as the answer.
    if (next != '\0' && next != '?' && next != '/') {
        return false;
    }
    const size_t query = url.find('?');
    const std::map<std::string, std::string> params =
        parseURLParams(query == std::string::npos ? "" : url.substr(query + 1));
    SendAuthResp resp;
    const auto code = params.find("code");
    // A missing code is reported as -1 and the code "authdeny" as -4; anything else is handed over
    // as the code itself, with the error code left at its default.
    if (code == params.end()) {
        resp.errCode = -1;
    } else if (code->second == "authdeny") {
        resp.errCode = -4;
    } else {
        resp.code = code->second;
    }
    if (const auto reason = params.find("reason"); reason != params.end()) {
        resp.errStr = reason->second;
    }
    if (const auto state = params.find("state"); state != params.end()) {
        resp.state = state->second;
    }
    if (delegate != nullptr) {
        delegate->onResp(resp);
    }
    // The URL counts as handled even without a delegate to tell.
    return true;
}

bool OstrellApi::handleOpenURL(const std::string& url, OstrellApiDelegate* delegate) {
    if (delegate == nullptr) {
        return false;
    }
    // The authorisation answer is complete in its URL, so it is dealt with before the pasteboard
    // is read.
    if (handleAuthOpenUrl(url, delegate)) {
        return true;
    }
    if (!OstrellApiUtil::isAppOpenUrl(url, gAppID)) {
        return false;
    }
    const std::optional<AppCommunicateData> record =
        AppCommunicate::AppCommunicateDataForAppID(gAppID, DeviceInfo::isiOS7plus());
    if (!record) {
        return false;
    }
    // Stored before the command is looked at, so a sendResp made from within onReq already carries
    // this account. A record without an account clears the old one.
    gAccount = record->conversationAccount;
    switch (record->command) {
        case kCommandMediaMessage:
        case kCommandGetMessage:
        case kCommandLaunch: {
            const std::unique_ptr<BaseReq> req = record->DataToReq();
            if (!req) {
                return false;
            }
            delegate->onReq(*req);
            return true;
        }
        case kCommandSendMessageAnswerIn:
        case kCommandSendMessageAnswer:
        case kCommandAuthAnswer: {
            const std::unique_ptr<BaseResp> resp = record->DataToResp();
            if (!resp) {
                return false;
            }
            delegate->onResp(*resp);
            return true;
        }
        default:
            // A readable record with another command is accepted without calling the delegate.
            return true;
    }
}

// The reference is to the shared value itself, so what it shows changes with the next incoming
// record or the next opening of the app. Copy it to keep it.
const Text& OstrellApi::conversationAccount() {
    return gAccount;
}

// Only the values in memory are cleared; the registry on the pasteboard stays.
void OstrellApi::ResetForTesting() {
    gAppID.clear();
    gAccount.reset();
}

std::optional<PlistValue::Dict> OstrellApiRegister::getRegisterDictionary() {
    return OstrellApiUtil::dictionaryOnPasteboard(kPasteboard);
}

std::string OstrellApiRegister::getIconString() {
    // The name follows the screen: on a 2x screen the first listed file with "@2x" in its name is
    // chosen, otherwise the first without it.
    const bool twice = OstrellApiUtil::is2xScreen();
    std::string name = twice ? "Icon@2x.png" : "Icon.png";
    const PlistValue* info = host::BundleInfo();
    if (info != nullptr) {
        const PlistValue* files = info->Find("CFBundleIconFiles");
        if (files != nullptr && files->AsArray() != nullptr && !files->AsArray()->empty()) {
            const PlistValue::Array& list = *files->AsArray();
            const std::string* chosen = nullptr;
            for (const PlistValue& item : list) {
                if (item.AsString() != nullptr && (item.AsString()->find("@2x") != std::string::npos) == twice) {
                    chosen = item.AsString();
                    break;
                }
            }
            if (chosen == nullptr) {
                // With no file for this screen the last of the list is used; if that is not a
                // string, the default name stays.
                chosen = list.back().AsString();
            }
            if (chosen != nullptr) {
                name = *chosen;
            }
        } else if (files == nullptr) {
            // The single-file key is read only when the list key is absent. An empty list, or one
            // that is not an array, leaves the default name.
            if (const PlistValue* file = info->Find("CFBundleIconFile");
                file != nullptr && file->AsString() != nullptr) {
                name = *file->AsString();
            }
        }
    }
    return host::BundleDirectory() + "/" + name;
}

PlistValue::Dict OstrellApiRegister::buildAppDictionary(const std::string& appID, const PlistValue* old,
                                                        uint32_t now) {
    PlistValue::Dict entry;
    const std::string iconPath = getIconString();
    // A name from the bundle's list must stay inside the bundle.
    std::optional<std::string> icon;
    if (iconPath.find("/../") == std::string::npos) {
        icon = BundleFile(iconPath);
    }
    // A chosen icon that is outside the bundle, missing or over the size limit is replaced by
    // Icon.png. If that fails too, the entry simply has no icon.
    if (!icon) {
        icon = BundleFile(host::BundleDirectory() + "/Icon.png");
    }
    if (icon) {
        entry["appIcon"] = PlistValue::Data(*icon);
    }
    if (const std::optional<std::string> id = host::BundleInfoString("CFBundleIdentifier")) {
        entry["appIdentifier"] = PlistValue::String(*id);
    }
    std::optional<std::string> name = host::BundleInfoString("CFBundleDisplayName");
    if (!name || name->empty()) {
        name = host::BundleInfoString("CFBundleName");
    }
    if (name) {
        entry["appName"] = PlistValue::String(*name);
    }
    const PlistValue* first = old != nullptr ? old->Find("firstLaunchTime") : nullptr;
    // The first launch time is carried over from the old entry and starts at now only when there
    // is none, whereas the last launch time is renewed on every call.
    entry["firstLaunchTime"] =
        first != nullptr && first->AsString() != nullptr ? *first : PlistValue::String(std::to_string(now));
    entry["laststLaunchTime"] = PlistValue::String(std::to_string(now));
    entry["appID"] = PlistValue::String(appID);
    return entry;
}

bool OstrellApiRegister::registerApp(const std::string& appID, const Text& description) {
    if (appID.empty()) {
        return false;
    }
    std::optional<PlistValue::Dict> stored = getRegisterDictionary();
    if (!stored && host::PasteboardData(kPasteboard, AppCommunicate::kItemType)) {
        // Another app's registry, or a damaged one: this entry starts a new one in its place.
        host::Log("Ostrell registry: the pasteboard's registry could not be read and is replaced");
    }
    PlistValue::Dict registry = stored.value_or(PlistValue::Dict{});
    const auto old = registry.find(appID);
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    PlistValue::Dict entry = buildAppDictionary(appID, old != registry.end() ? &old->second : nullptr, now);
    // A description that is empty or over 1024 characters is left out; registration goes on
    // without it.
    if (description && !description->empty() && CharCount(*description) <= 1024) {
        entry["appDescriptionSDK"] = PlistValue::String(*description);
    }
    PlistValue game = PlistValue::MakeDict(std::move(entry));
    const size_t others = registry.size() - registry.count(appID);
    // The old entry is replaced here, so the entry above must already have taken its first launch
    // time from it. The value is copied, since the fallback below may need it again.
    registry[appID] = game;
    std::optional<std::string> bytes = OstrellApiUtil::dataFromPropertyList(PlistValue::MakeDict(registry));
    if (!bytes) {
        // The others' entries leave no room for the game's own: it starts a new registry alone.
        host::Log("Ostrell registry: the pasteboard's %zu entries and the game's exceed the registry's bounds; "
                  "it is replaced by the game's entry alone",
                  others);
        bytes = OstrellApiUtil::dataFromPropertyList(PlistValue::MakeDict(PlistValue::Dict{{appID, game}}));
    }
    // Nothing is written when even the lone entry could not be encoded, which leaves the
    // pasteboard as it was.
    return bytes && host::SetPasteboardData(kPasteboard, AppCommunicate::kItemType, *bytes);
}

} // namespace ostrell
