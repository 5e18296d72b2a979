#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HostKeyedArchive.h"
#include "OstrellObjects.h"

// Two records of the Ostrell app's own registry of games, kept as keyed-archive objects under
// their class names. The game neither makes nor reads them; they are here so that an archive the
// app writes with them reads back field for field. A field that is absent from an archive, or of
// another type, keeps its default.
namespace ostrell {

struct AppSettingItem {
    static constexpr const char* kClassName = "AppSettingItem";

    Text appID;
    Text openID;
    int32_t flag = 0;
    bool appAddedByUser = false;

    host::ArchiveValue encode() const;
    // nullopt unless value is an object of this class.
    static std::optional<AppSettingItem> decode(const host::ArchiveValue& value);
    bool operator==(const AppSettingItem& other) const;
};

struct AppRegisterInfo {
    static constexpr const char* kClassName = "AppRegisterInfo";

    int64_t appInfoVer = 0;
    bool needUpdateInfo = false;
    bool needUpdateIcon = false;
    bool needUpdateWatermark = false;
    Text appName;
    Text appName4ZhTw;
    Text appName4EnUs;
    Text appID;
    Text appIdentifier;
    bool appAddedByUser = false;
    Text appDescription;
    Text appDescription4EnUs;
    Text appDescription4ZhTw;
    Text appInstallUrl;
    Text appIconUrl;
    Text appWatermarkUrl;
    int64_t lastUpdateInfoTime = 0;
    int64_t lastUpdateWatermarkTime = 0;
    int64_t lastUpdateIconTime = 0;
    Text appTypeList;
    int32_t appInfoFlag = 0;
    int32_t appUpdateVersion = 0;
    bool appCanShowNew = false;
    Text appDevInfo;
    bool isNewApp = false;

    host::ArchiveValue encode() const;
    static std::optional<AppRegisterInfo> decode(const host::ArchiveValue& value);
    // "{ name:NAME appid:ID}", "(null)" for an absent one.
    std::string description() const;
    bool operator==(const AppRegisterInfo& other) const;
};

} // namespace ostrell
