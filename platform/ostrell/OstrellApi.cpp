#include "OstrellApi.h"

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

std::string gAppID;
Text gAccount;
// The largest icon file taken into the registry.
constexpr size_t kMaxIconBytes = 1024 * 1024;

bool OpenOstrell(const std::string& extra) {
    const std::optional<std::string> url = OstrellApiUtil::getOstrellUrl(gAppID, extra);
    gAccount.reset();
    return url && host::OpenAppURL(*url) == host::OpenAppURLResult::kDelivered;
}

// Escapes text for a URL argument: everything but unreserved characters and the scope's commas
// as %XX.
std::string EscapeArgument(const std::string& text) {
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
    const bool read = host::ReadBoundedFile(fd, kMaxIconBytes, bytes);
    close(fd);
    return read ? std::optional<std::string>(bytes) : std::nullopt;
}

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
    if (const auto* authReq = dynamic_cast<const SendAuthReq*>(&req); authReq != nullptr && version7) {
        return auth(*authReq);
    }
    return PutRequest(req, gAppID, gAccount, version7) && sendPutRequest();
}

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
    record.conversationAccount = gAccount;
    record.returnFromApp = true;
    record.result = resp.errCode;
    if (!record.RespToData(resp)) {
        return false;
    }
    return SendRecord(record, true);
}

bool OstrellApi::auth(const SendAuthReq& req) {
    if (!req.scope || req.scope->empty()) {
        return false;
    }
    return OpenOstrell("auth/?scope=" + EscapeArgument(*req.scope) +
                       "&state=" + EscapeArgument(req.state.value_or("")));
}

std::map<std::string, std::string> OstrellApi::parseURLParams(const std::string& query) {
    std::map<std::string, std::string> params;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        const size_t equals = part.find('=');
        if (equals != std::string::npos) {
            params[part.substr(0, equals)] = part.substr(equals + 1);
        }
        start = end + 1;
    }
    return params;
}

bool OstrellApi::handleAuthOpenUrl(const std::string& url, OstrellApiDelegate* delegate) {
    const std::string prefix = gAppID + "://oauth";
    if (gAppID.empty() || url.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // Only "ID://oauth" itself, with its query or a slash after it, is the answer.
    const char next = url.size() > prefix.size() ? url[prefix.size()] : '\0';
    if (next != '\0' && next != '?' && next != '/') {
        return false;
    }
    const size_t query = url.find('?');
    const std::map<std::string, std::string> params =
        parseURLParams(query == std::string::npos ? "" : url.substr(query + 1));
    SendAuthResp resp;
    const auto code = params.find("code");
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
    return true;
}

bool OstrellApi::handleOpenURL(const std::string& url, OstrellApiDelegate* delegate) {
    if (delegate == nullptr) {
        return false;
    }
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
            return true;
    }
}

const Text& OstrellApi::conversationAccount() {
    return gAccount;
}

void OstrellApi::ResetForTesting() {
    gAppID.clear();
    gAccount.reset();
}

std::optional<PlistValue::Dict> OstrellApiRegister::getRegisterDictionary() {
    return OstrellApiUtil::dictionaryOnPasteboard(kPasteboard);
}

std::string OstrellApiRegister::getIconString() {
    // This screen is not of scale 2: a name without "@2x" suits it.
    std::string name = "Icon.png";
    const PlistValue* info = host::BundleInfo();
    if (info != nullptr) {
        const PlistValue* files = info->Find("CFBundleIconFiles");
        if (files != nullptr && files->AsArray() != nullptr && !files->AsArray()->empty()) {
            const PlistValue::Array& list = *files->AsArray();
            const std::string* chosen = nullptr;
            for (const PlistValue& item : list) {
                if (item.AsString() != nullptr && item.AsString()->find("@2x") == std::string::npos) {
                    chosen = item.AsString();
                    break;
                }
            }
            if (chosen == nullptr) {
                chosen = list.back().AsString();
            }
            if (chosen != nullptr) {
                name = *chosen;
            }
        } else if (files == nullptr) {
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
    if (description && !description->empty() && CharCount(*description) <= 1024) {
        entry["appDescriptionSDK"] = PlistValue::String(*description);
    }
    registry[appID] = PlistValue::MakeDict(std::move(entry));
    const std::optional<std::string> bytes =
        OstrellApiUtil::dataFromPropertyList(PlistValue::MakeDict(registry));
    return bytes && host::SetPasteboardData(kPasteboard, AppCommunicate::kItemType, *bytes);
}

} // namespace ostrell
