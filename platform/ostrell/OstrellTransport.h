#pragma once

#include <optional>
#include <string>

#include "AppCommunicateData.h"
#include "HostPlist.h"

// How an exchange travels between the game and the Ostrell app: the sender puts the record on a
// shared pasteboard and opens a URL of the other app, which reads the record back. Before system
// version 7 the dictionary of every app lies on "ostrell_data" and the file data on
// "ostrell_file"; from version 7 the general pasteboard holds the one entry with its file data
// inside as "fileData". Every item is of the type "content".
namespace ostrell {

class AppCommunicate {
public:
    static constexpr const char* kDataPasteboard = "ostrell_data";
    static constexpr const char* kFilePasteboard = "ostrell_file";
    static constexpr const char* kItemType = "content";
    static constexpr const char* kSdkInfoPasteboard = "ostrell_sdk_infomation";

    // The whole dictionary of app entries on the data pasteboard (version7: the general one);
    // nullopt when there is none or it is not a dictionary.
    static std::optional<host::PlistValue::Dict> PropertyListForAllApp(bool version7);
    // Takes appID's entry off the pasteboard: a read consumes the reader's entry, and other apps'
    // entries stay for their readers. nullopt when there is none.
    static std::optional<host::PlistValue::Dict> TakePropertyListForAppID(const std::string& appID,
                                                                          bool version7);
    // Puts appID's entry among the others on the data pasteboard (before version 7), or alone on
    // the general pasteboard.
    static bool SetPropertyList(const host::PlistValue::Dict& dict, const std::string& appID, bool version7);
    // The file pasteboard's data (before version 7); data that is no property list is consumed.
    static std::string FileData();
    static bool SetFileData(const std::optional<std::string>& data);

    // The whole record for appID: from version 7 with its file data in the dictionary.
    static bool SetAppCommunicateData(const AppCommunicateData& record, const std::string& appID,
                                      bool version7);
    // appID's record taken off the pasteboards; nullopt when there is none.
    static std::optional<AppCommunicateData> AppCommunicateDataForAppID(const std::string& appID,
                                                                        bool version7);
};

class OstrellApiUtil {
public:
    // "ostrell://app/ID/" (nullopt without an id), with extra appended when it is not empty.
    static std::optional<std::string> getOstrellUrl(const std::string& appID, const std::string& extra = "");
    // "ID://" (nullopt without an id): the game's own scheme, which the app answers on.
    static std::optional<std::string> getAppUrl(const std::string& appID);
    // "ID://platformId=ostrell": the game's URL marked as coming from the app.
    static std::optional<std::string> getAppUrlWithPlatformId(const std::string& appID);
    // Whether url's scheme is exactly appID (case aside): url begins "ID://".
    static bool isAppOpenUrl(const std::string& url, const std::string& appID);
    // Whether an app that supports the exchange is installed: "ostrell://" opens.
    static bool isOstrellAppSupportApi();
    // Whether the app whose id is appID is there: "ID://" opens (false without an id).
    static bool isAppInstalled(const std::string& appID);
    // Opens "ID://"; whether a handler took it.
    static bool launchApp(const std::string& appID);
    // The app's interface version: "version" of the dictionary the app leaves on
    // kSdkInfoPasteboard, which is only read, never made; nullopt without one.
    static Text _internal_getSDKVersion();
    // The above; without it "1.0" when an app that supports the exchange is installed, else "".
    static std::string getSDKVersion();
    // Whether the main screen has a scale of exactly 2, asked once. A Linux window has no point
    // scale: false.
    static bool is2xScreen();
    // The dictionary in the item "content" of the pasteboard board; nullopt when there is none or
    // the item is no property list or no dictionary.
    static std::optional<host::PlistValue::Dict> dictionaryOnPasteboard(const std::string& board);
    // Any property list form (binary or XML), or nullopt.
    static std::optional<host::PlistValue> propertyListFromData(const std::string& bytes);
    // The binary form, or nullopt.
    static std::optional<std::string> dataFromPropertyList(const host::PlistValue& value);
};

} // namespace ostrell
