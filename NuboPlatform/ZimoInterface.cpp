#include "ZimoInterface.h"

#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostURLRegistry.h"
#include "HostUserDefaults.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboCommonMethods.h"
#include "ZimoApi.h"
#include "ZimoPreviewImage.h"
#include "r3aLog.h"

#include <cstdio>
#include <optional>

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

// The id the app calls the game by, and the scheme its answers come on: "Zimo" and the app id's
// number in 8 hexadecimal digits; empty for an id that is no number.
std::string ZimoMobileAppId(const std::string& appId) {
    if (appId.empty() || appId.find_first_not_of("0123456789") != std::string::npos || appId.size() > 10) {
        return "";
    }
    const unsigned long long number = std::stoull(appId);
    if (number > 0xFFFFFFFFull) {
        return "";
    }
    char id[16];
    std::snprintf(id, sizeof(id), "Zimo%08X", static_cast<unsigned>(number));
    return id;
}

// A send the app will not answer becomes a result now: missing app 1004, one without the message
// interface 1005, any other refusal 1003. Sent (0) or waiting for its preview (7): the app answers.
// Whether the share went out (or will once its preview is fetched); reported as failed when not.
bool ReportZimoSendCode(int32_t code) {
    if (code == kZimoSendOk || code == kZimoSendPreviewPending) {
        return true;
    }
    r3aLog("ZimoInterface: the share was not sent (%d)", code);
    ReportZimoShare(code == kZimoSendNotInstalled     ? eNuboResult_ZimoNotInstalled
                    : code == kZimoSendApiUnsupported ? eNuboResult_ZimoNotSupported
                                                      : eNuboResult_ZimoNoNetwork);
    return false;
}

std::optional<std::string> ZimoPictureBytes(const uint8_t* data, uint32_t size) {
    if (data == nullptr || size == 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(data), size);
}

bool IsInstalled() {
    return ZimoApi::isZimoInstalled();
}

bool SupportsApi() {
    return ZimoApi::isZimoSupportApi();
}

// A share's preview: a picture too big for one is shown by a smaller copy, or goes without a
// preview when it cannot be made, rather than the whole share being refused.
std::optional<std::string> ZimoPreviewBytes(const uint8_t* data, uint32_t size) {
    std::optional<std::string> picture = ZimoPictureBytes(data, size);
    if (!picture || picture->size() <= ZimoInterface::kMaxPreviewBytes) {
        return picture;
    }
    std::optional<std::string> preview = ZimoScaledPreview(*picture, ZimoInterface::kMaxPreviewBytes);
    r3aLog("ZimoInterface: a picture of %u bytes goes with %s", size,
           preview ? "a smaller preview" : "no preview");
    return preview;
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
    // The message library learns the ids the app calls the game by.
    const std::string mobileId = ZimoMobileAppId(appID());
    if (!mobileId.empty()) {
        ZimoApi::registerZimoConnectAppId(appID());
        ZimoApi::registerPluginWithId(mobileId);
    }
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
    if (ZimoApiInterface::handleOpenURL(url, this)) {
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

void ZimoInterface::onReq(const ZimoBaseReq& req) {
    r3aLog("ZimoInterface: the app asks for %d", req.type);
}

void ZimoInterface::onResp(const ZimoBaseResp& resp) {
    if (resp.type != 2 || dynamic_cast<const SendMessageToZimoResp*>(&resp) == nullptr) {
        return;
    }
    if (!mSharePending) {
        r3aLog("ZimoInterface: a share answer came while no share waits for one; ignored");
        return;
    }
    mSharePending = false;
    const std::string result = resp.result.value_or("");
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
    const auto text = [](const char* value) {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    auto news = ZimoURLObjectWith<ZimoApiNewsObject>(text(url), text(title), text(desc),
                                                     ZimoPreviewBytes(imgData, imgDataLen), std::nullopt, 3);
    news->cflag = static_cast<uint64_t>(static_cast<uint32_t>(scene));
    const auto req = SendMessageToZimoReq::reqWithContent(news);
    mSharePending = ReportZimoSendCode(ZimoApiInterface::sendReq(req.get()));
}

void ZimoInterface::sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                     uint32_t imgDataLen) {
    (void)mediaTag;
    // The picture is its own preview.
    auto image = ZimoExtendObjectWith<ZimoApiImageObject>(ZimoPictureBytes(imgData, imgDataLen),
                                                          ZimoPreviewBytes(imgData, imgDataLen),
                                                          std::string(), std::string());
    image->cflag = static_cast<uint64_t>(static_cast<uint32_t>(scene));
    const auto req = SendMessageToZimoReq::reqWithContent(image);
    mSharePending = ReportZimoSendCode(ZimoApiInterface::sendReq(req.get()));
}
