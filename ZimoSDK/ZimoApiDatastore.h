#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostKeyedArchive.h"
#include "ZimoApiMessage.h"
#include "ZimoPasteboard.h"

// The message library's one store: the registered ids and its four pasteboards.
class ZimoApiDatastore {
public:
    static constexpr const char* kRegisterAppPlugin = "com.corvane.mzimo.api.registerAppPlugin";
    static constexpr const char* kAdItems = "com.corvane.mzimo.api.aditems";
    static constexpr const char* kApiMessage = "com.corvane.mzimo.api.apiMessage";
    static constexpr const char* kApiLargeData = "com.corvane.mzimo.api.apiLargeData";

    static ZimoApiDatastore& instance();

    // Replaces the stored record of the same bundle identifier, else appends; -1 when the
    // pasteboard cannot be had.
    int registerWithMetadata(const ZimoPluginMetadata& record);
    int setAdItemArray(const std::vector<ZimoApiAdItem>& items);
    std::optional<std::vector<ZimoApiAdItem>> getAdItemArray();
    // Null clears the item.
    int setApiMessage(const ZimoApiMessage* message);
    std::shared_ptr<ZimoApiMessage> getApiMessage();
    void clearApiMessage();
    // Null clears the item; on the general pasteboard when the app reads large data there.
    int setApiLargeData(const std::optional<host::ArchiveValue>& dict);
    std::optional<host::ArchiveValue> getApiLargeData();
    std::optional<host::ArchiveValue> getApiLargeDataByGeneralPastboard();
    void clearApiLargeData();
    // The installed app takes "mzimoopensdkapiV2://": it reads large data from the general
    // pasteboard.
    static bool isZimoSupportApiGeneralPastboard();

    std::string scheme;
    std::string appId;
    std::string openId;
    std::string appName;
    std::string uin;
};
