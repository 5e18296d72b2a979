/*
 * Carries records between two apps over the host's pasteboards and builds, checks and opens the
 * URLs that go with them. Sending runs from SetAppCommunicateData through SetPropertyList to a
 * binary property list on the pasteboard; reading runs from AppCommunicateDataForAppID through
 * TakePropertyListForAppID, which also removes the entry. The classes hold no data of their own:
 * the shared state is the pasteboards' content. Writer and reader must pass the same version7,
 * because it selects both the pasteboard and the place of the file data.
 */
#include "OstrellTransport.h"

#include <cctype>

#include "HostBinaryPlist.h"
#include "HostPasteboard.h"
#include "HostURLRegistry.h"

namespace ostrell {

namespace {

using host::PlistValue;

const char* DataBoard(bool version7) {
    return version7 ? host::kGeneralPasteboard : AppCommunicate::kDataPasteboard;
}

bool LowerEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because tolower is undefined for a negative char, which a byte
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<PlistValue::Dict> AppCommunicate::PropertyListForAllApp(bool version7) {
    return OstrellApiUtil::dictionaryOnPasteboard(DataBoard(version7));
}

std::optional<PlistValue::Dict> AppCommunicate::TakePropertyListForAppID(const std::string& appID,
                                                                         bool version7) {
    if (appID.empty()) {
        return std::nullopt;
    }
    std::optional<PlistValue::Dict> all = PropertyListForAllApp(version7);
    if (!all) {
        return std::nullopt;
    }
    const auto it = all->find(appID);
    if (it == all->end()) {
        return std::nullopt;
    }
    // Copied before the erase, which invalidates it. An entry that is not a dictionary is still
    // removed, but the caller gets nullopt.
    std::optional<PlistValue::Dict> mine;
    if (it->second.AsDict() != nullptr) {
        mine = *it->second.AsDict();
    }
    all->erase(it);
    // What is left stays for the other apps; with nothing left the pasteboard is emptied.
    std::string rest;
    if (!all->empty()) {
        rest = OstrellApiUtil::dataFromPropertyList(PlistValue::MakeDict(*all)).value_or("");
    }
    host::SetPasteboardData(DataBoard(version7), kItemType, rest);
    return mine;
}

bool AppCommunicate::SetPropertyList(const PlistValue::Dict& dict, const std::string& appID, bool version7) {
    if (appID.empty()) {
        return false;
    }
    PlistValue::Dict all;
    // Before version 7 the other apps' entries are read first and written back with the new one,
    // and an unreadable pasteboard counts as empty. An earlier entry of the same appID is
    // replaced.
    if (!version7) {
        all = PropertyListForAllApp(false).value_or(PlistValue::Dict{});
    }
    all[appID] = PlistValue::MakeDict(dict);
    const std::optional<std::string> bytes = OstrellApiUtil::dataFromPropertyList(PlistValue::MakeDict(all));
    return bytes && host::SetPasteboardData(DataBoard(version7), kItemType, *bytes);
}

std::string AppCommunicate::FileData() {
    const std::optional<std::string> bytes = host::PasteboardData(kFilePasteboard, kItemType);
    if (!bytes) {
        return "";
    }
    // The bytes are returned in either case; this only decides whether they stay. A property list
    // is left on the pasteboard, so a second call returns it again.
    if (!OstrellApiUtil::propertyListFromData(*bytes)) {
        host::SetPasteboardData(kFilePasteboard, kItemType, "");
    }
    return *bytes;
}

// Absent data is written as empty rather than skipped, so a file from an earlier exchange is not
// read with the new record.
bool AppCommunicate::SetFileData(const std::optional<std::string>& data) {
    return host::SetPasteboardData(kFilePasteboard, kItemType, data.value_or(""));
}

bool AppCommunicate::SetAppCommunicateData(const AppCommunicateData& record, const std::string& appID,
                                           bool version7) {
    if (appID.empty() || !record.dict) {
        return false;
    }
    // Only the dictionary travels here and record.fileData is not consulted, so the file data must
    // already be in the dictionary under "fileData", where AppCommunicateDataForAppID looks for
    // it.
    if (version7) {
        return SetPropertyList(*record.dict, appID, true);
    }
    // The file data is written only once the dictionary is in place. If that second write fails
    // the result is false, yet the entry stays on the data pasteboard.
    return SetPropertyList(*record.dict, appID, false) && SetFileData(record.fileData);
}

std::optional<AppCommunicateData> AppCommunicate::AppCommunicateDataForAppID(const std::string& appID,
                                                                             bool version7) {
    // Taking the entry comes first, so without one the file pasteboard is left untouched.
    const std::optional<PlistValue::Dict> dict = TakePropertyListForAppID(appID, version7);
    if (!dict) {
        return std::nullopt;
    }
    AppCommunicateData record = AppCommunicateData::FromPropertyList(*dict, version7);
    if (version7) {
        if (const auto it = dict->find("fileData"); it != dict->end() && it->second.AsData() != nullptr) {
            record.fileData = *it->second.AsData();
        }
    } else {
        record.fileData = FileData();
    }
    return record;
}

std::optional<std::string> OstrellApiUtil::getOstrellUrl(const std::string& appID, const std::string& extra) {
    if (appID.empty()) {
        return std::nullopt;
    }
    return "ostrell://app/" + appID + "/" + extra;
}

std::optional<std::string> OstrellApiUtil::getAppUrl(const std::string& appID) {
    if (appID.empty()) {
        return std::nullopt;
    }
    return appID + "://";
}

std::optional<std::string> OstrellApiUtil::getAppUrlWithPlatformId(const std::string& appID) {
    if (appID.empty()) {
        return std::nullopt;
    }
    return appID + "://platformId=ostrell";
}

bool OstrellApiUtil::isAppOpenUrl(const std::string& url, const std::string& appID) {
    return !appID.empty() && url.size() >= appID.size() + 3 &&
           LowerEquals(url.substr(0, appID.size()), appID) && url.compare(appID.size(), 3, "://") == 0;
}

bool OstrellApiUtil::isOstrellAppSupportApi() {
    return host::CanOpenURL("ostrell://");
}

bool OstrellApiUtil::isAppInstalled(const std::string& appID) {
    const std::optional<std::string> url = getAppUrl(appID);
    return url && host::CanOpenURL(*url);
}

bool OstrellApiUtil::launchApp(const std::string& appID) {
    const std::optional<std::string> url = getAppUrl(appID);
    return url && host::OpenAppURL(*url) == host::OpenAppURLResult::kDelivered;
}

Text OstrellApiUtil::_internal_getSDKVersion() {
    const std::optional<PlistValue::Dict> info = dictionaryOnPasteboard(AppCommunicate::kSdkInfoPasteboard);
    if (!info) {
        return std::nullopt;
    }
    const auto version = info->find("version");
    // A version stored as anything but a string, such as a number, counts as missing, which sends
    // getSDKVersion to its fallback.
    if (version == info->end() || version->second.AsString() == nullptr) {
        return std::nullopt;
    }
    return *version->second.AsString();
}

std::string OstrellApiUtil::getSDKVersion() {
    if (const Text version = _internal_getSDKVersion()) {
        return *version;
    }
    return isOstrellAppSupportApi() ? "1.0" : "";
}

bool OstrellApiUtil::is2xScreen() {
    // The desktop window is measured in pixels: there is no main screen of scale 2 to ask.
    static const bool twice = false;
    return twice;
}

// A missing item, an empty one, unreadable bytes and a list whose root is not a dictionary all
// give the same nullopt, so callers cannot tell them apart.
std::optional<PlistValue::Dict> OstrellApiUtil::dictionaryOnPasteboard(const std::string& board) {
    const std::optional<std::string> bytes = host::PasteboardData(board, AppCommunicate::kItemType);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<PlistValue> value = propertyListFromData(*bytes);
    if (!value || value->AsDict() == nullptr) {
        return std::nullopt;
    }
    return *value->AsDict();
}

std::optional<PlistValue> OstrellApiUtil::propertyListFromData(const std::string& bytes) {
    // Taking the last entry leaves empty data on the pasteboard; this makes it read as no property
    // list.
    if (bytes.empty()) {
        return std::nullopt;
    }
    return host::IsBinaryPlist(bytes) ? host::ParseBinaryPlist(bytes) : host::ParsePlist(bytes);
}

std::optional<std::string> OstrellApiUtil::dataFromPropertyList(const PlistValue& value) {
    return host::WriteBinaryPlist(value);
}

} // namespace ostrell
