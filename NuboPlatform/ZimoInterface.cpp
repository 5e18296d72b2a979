#include "ZimoInterface.h"

#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostPasteboard.h"
#include "HostURLRegistry.h"
#include "HostUserDefaults.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboCommonMethods.h"
#include "r3aLog.h"

namespace {

constexpr uint32_t kAllPermissions = 0xFFFFFF;
constexpr uint32_t kAppFriendsPermission = 0x800000;
// The names of the bits 0x2 to 0x400000, in order of bits.
const char* const kPermissionNames[] = {
    "get_user_info",
    "get_simple_userinfo",
    "get_user_profile",
    "album_add",
    "album_upload_picture",
    "album_list",
    "add_share",
    "page_fans_check",
    "microblog_add",
    "microblog_add_picture",
    "microblog_delete",
    "microblog_reposts",
    "microblog_info",
    "microblog_other_info",
    "follower_list",
    "following_list",
    "follow_add",
    "follow_delete",
    "pay_address",
    "membership_info",
    "membership_rich_info",
    "friends_microblog",
};

void ReportZimoLogin(int32_t flag) {
    NuboAppExchange::ReportLogin(ePlatform_Zimo, flag);
}

void ReportZimoShare(int32_t flag) {
    NuboAppExchange::ReportShare(ePlatform_Zimo, flag);
}

// Puts a share's picture where the app reads it. One that is missing or too big still replaces
// the last share's, so that the app never shows an earlier picture with this message.
void PutZimoLargeData(const uint8_t* data, uint32_t size, uint32_t limit) {
    std::string bytes;
    if (data != nullptr && size >= 1 && size <= limit) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    } else if (data != nullptr && size > limit) {
        r3aLog("ZimoInterface: a picture of %u bytes is more than the %u a share carries", size, limit);
    }
    const char* board = host::CanOpenURL("mzimoopensdkapiV2://") ? host::kGeneralPasteboard
                                                                 : ZimoInterface::kLargeDataPasteboard;
    if (!host::SetPasteboardData(board, ZimoInterface::kLargeDataPasteboard, bytes)) {
        r3aLog("ZimoInterface: the share goes without its picture");
    }
}

bool IsInstalled() {
    return host::CanOpenURL("mzimo://");
}

bool SupportsApi() {
    return host::CanOpenURL("mzimoapi://");
}

} // namespace

ZimoInterface::ZimoInterface() {
    setAppID(host::BundleInfoString("ZimoAppID").value_or(""));
    doInit();
}

ZimoInterface::~ZimoInterface() {
    setAppID("");
}

void ZimoInterface::doInit() {
    r3aLog("ZimoappID: %s", appID().c_str());
    mLoginState.clear();
    mShareState.clear();
}

std::string ZimoInterface::GameScheme() const {
    return "corvane" + appID();
}

std::string ZimoInterface::PermissionList(uint32_t permission) {
    if (permission == kAllPermissions) {
        return "all";
    }
    std::string list;
    for (size_t bit = 0; bit < sizeof(kPermissionNames) / sizeof(kPermissionNames[0]); ++bit) {
        if ((permission & (uint32_t{2} << bit)) != 0) {
            list += (list.empty() ? "" : ",") + std::string(kPermissionNames[bit]);
        }
    }
    if ((permission & kAppFriendsPermission) != 0) {
        list += (list.empty() ? "" : ",") + std::string("get_app_friends");
    }
    return list;
}

void ZimoInterface::doAuth(uint32_t permission) {
    const bool installed = IsInstalled();
    r3aLog("appid: %s, isZimoAppInstalled: %d, isZimoAppSupportApi: %d", appID().c_str(), installed ? 1 : 0,
           SupportsApi() ? 1 : 0);
    // A new login replaces one that was never answered: its answer no longer counts.
    mLoginState.clear();
    if (!installed) {
        ReportZimoLogin(eNuboResult_ZimoNotInstalled);
        return;
    }
    const std::string state = NuboAppExchange::NewState();
    if (state.empty()) {
        r3aLog("ZimoInterface: no random state for the login");
        ReportZimoLogin(eNuboResult_ZimoFailed);
        return;
    }
    const std::string request = "mzimoOpensdkSSoLogin://SSoLogin/" + GameScheme() + "?state=" + state +
                                "&scope=" + PermissionList(permission);
    if (host::OpenAppURL(request) != host::OpenAppURLResult::kDelivered) {
        // The app went away between the check and the request.
        ReportZimoLogin(eNuboResult_ZimoNotInstalled);
        return;
    }
    mLoginState = state;
}

bool ZimoInterface::doHandleOpenURL(const std::string& url) {
    const auto query = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url);
    const auto value = [&query](const char* key) { return NuboAppExchange::QueryValue(query, key); };
    bool handled = false;
    const std::string wakeOpenId = value("user_openid");
    if (!wakeOpenId.empty()) {
        r3aLog("ZimoInterface: wake-up");
        if (NuboAppExchange::HasObserver()) {
            WakeupRet ret;
            ret.platform = ePlatform_Zimo;
            ret.open_id = wakeOpenId;
            NuboAppExchange::ReportWakeup(ret);
        } else {
            // Start-up is not done yet: NuboSetObserver delivers it.
            host::SetUserDefaultString("ShareCode", wakeOpenId);
            host::SynchronizeUserDefaults();
        }
        handled = true;
    }
    const std::string path = NuboAppExchange::AnswerPath(url);
    const std::string state = value("state");
    if (path == "zimo_m/login") {
        if (!NuboAppExchange::TakeAnswer(mLoginState, state, "Zimo login answer", url)) {
            return handled;
        }
        const std::string ret = value("ret");
        if (ret.empty()) {
            corvaneDidLogin(value("openid"), value("access_token"), value("pay_token"));
        } else if (ret == "1001") {
            corvaneDidNotLogin(true);
        } else if (ret == "1003") {
            corvaneDidNotNetWork();
        } else {
            corvaneDidNotLogin(false);
        }
        return true;
    }
    if (path == "response_from_zimo") {
        if (!NuboAppExchange::TakeAnswer(mShareState, state, "Zimo share answer", url)) {
            return handled;
        }
        onResp(value("result"));
        return true;
    }
    return handled;
}

void ZimoInterface::corvaneDidLogin(const std::string& openId, const std::string& accessToken,
                                    const std::string& payToken) {
    LoginRet ret;
    ret.platform = ePlatform_Zimo;
    if (accessToken.empty()) {
        ret.flag = eNuboResult_ZimoNoToken;
    } else {
        ret.flag = eNuboResult_Succ;
        ret.open_id = openId;
        ret.token.push_back(TokenRet{eNuboToken_ZimoAccess, accessToken, 0});
        if (!payToken.empty()) {
            r3aLog("ZimoInterface: login carries a pay token");
            ret.token.push_back(TokenRet{eNuboToken_ZimoPay, payToken, 0});
        }
        host::SetUserDefaultString("current_openid", openId);
        host::SynchronizeUserDefaults();
        AnalyticsInterface::setUserId(openId.c_str());
        NuboAuthRecord::SaveLoginRecord(ret);
    }
    NuboAppExchange::ReportLogin(ret);
}

void ZimoInterface::corvaneDidNotLogin(bool cancelled) {
    ReportZimoLogin(cancelled ? eNuboResult_ZimoCancel : eNuboResult_ZimoFailed);
}

void ZimoInterface::corvaneDidNotNetWork() {
    ReportZimoLogin(eNuboResult_ZimoNoNetwork);
}

void ZimoInterface::onResp(const std::string& result) {
    ReportZimoShare(result == "0"    ? eNuboResult_Succ
                : result == "-4" ? eNuboResult_ZimoCancel
                                 : eNuboResult_ZimoNoNetwork);
}

void ZimoInterface::sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                                   const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) {
    (void)mediaTag;
    sendAppContent(scene, title, desc, url, imgData, imgDataLen);
}

void ZimoInterface::sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                                   const uint8_t* imgData, uint32_t imgDataLen) {
    const bool installed = IsInstalled();
    if (!installed || !SupportsApi()) {
        ReportZimoShare(installed ? eNuboResult_ZimoNotSupported : eNuboResult_ZimoNotInstalled);
        return;
    }
    PutZimoLargeData(imgData, imgDataLen, kMaxPreviewBytes);
    const std::string state = NuboAppExchange::NewState();
    mShareState = state;
    host::OpenAppURL("mzimoapi://share/" + GameScheme() + "?state=" + state +
                     "&scene=" + std::to_string(scene) + NuboAppExchange::QueryPart("title", title) +
                     NuboAppExchange::QueryPart("description", desc) +
                     NuboAppExchange::QueryPart("url", url));
}

void ZimoInterface::sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                     uint32_t imgDataLen) {
    (void)mediaTag;
    PutZimoLargeData(imgData, imgDataLen, kMaxPictureBytes);
    const std::string state = NuboAppExchange::NewState();
    mShareState = state;
    host::OpenAppURL("mzimoapi://share/" + GameScheme() + "?state=" + state +
                     "&scene=" + std::to_string(scene) + "&kind=image");
}
