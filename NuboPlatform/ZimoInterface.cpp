/*
 * Takes logins and shares from the game to the Zimo app and turns what comes back into results for
 * NuboAppExchange. A login goes from doAuth to the CorvaneOAuth session, which answers through the
 * corvaneDid callbacks. A share is built as a message object and handed to
 * ZimoApiInterface::sendReq; its immediate code is either reported as a failure on the spot or
 * leaves mSharePending set until onResp brings the answer. URLs enter at doHandleOpenURL, which
 * picks out wake-ups and then offers the URL to the message library and the login session. The app
 * id must be set before doInit, which builds the session from it.
 */
#include "ZimoInterface.h"

#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostURLRegistry.h"
#include "HostUserDefaults.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboCommonMethods.h"
#include "VundUiKit.h"
#include "ZimoApi.h"
#include "ZimoPreviewImage.h"
#include "r3aLog.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Compared as a whole value, not tested bit by bit: 0xFFFFFE has every named bit set and still
// gives the written-out list.
constexpr uint32_t kAllPermissions = 0xFFFFFF;
// The bit just above the table's last one (0x2 shifted by 21 is 0x400000), so PermissionList gives
// it a test of its own.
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

// For outcomes with no open id or token to carry; corvaneDidLogin fills a whole LoginRet instead.
void ReportZimoLogin(int32_t flag) {
    NuboAppExchange::ReportLogin(ePlatform_Zimo, flag);
}

void ReportZimoShare(int32_t flag) {
    NuboAppExchange::ReportShare(ePlatform_Zimo, flag);
}

// A send the app will not answer becomes a result now: missing app 1004, one without the message
// interface 1005, any other refusal 1003. Sent (0) or waiting for its preview (7): the app answers.
// Whether the share went out (or will once its preview is fetched); reported as failed when not.
bool ReportZimoSendCode(int32_t code) {
    // Nothing is reported for these two, because onResp gives the result when the answer comes; a
    // report here as well would give one share two outcomes.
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
    // No picture is nullopt rather than an empty string, and a null pointer never reaches the
    // string constructor below.
    if (data == nullptr || size == 0) {
        return std::nullopt;
    }
    // Copies exactly size bytes, zero bytes included, so the message does not depend on the
    // caller's buffer afterwards.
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
    // The limit is inclusive: 1048576 bytes go unchanged and 1048577 are scaled. A picture within
    // it is not looked at, so its format matters only above the limit, where ZimoScaledPreview
    // takes nothing but JPEG.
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
    // Must come before doInit, which reads appID() for the session. A bundle without the key gives
    // an empty id.
    setAppID(host::BundleInfoString("ZimoAppID").value_or(""));
    doInit();
}

ZimoInterface::~ZimoInterface() {
    // The session holds this object as its delegate, so it is ended here, while the adapter is
    // still whole, and not later with the other members.
    mOAuth.reset();
    setAppID("");
}

void ZimoInterface::doInit() {
    r3aLog("ZimoInterface: app id %s", appID().c_str());
    // The old session goes first: it unregisters from the app switch as it goes.
    mOAuth.reset();
    // Assigning without the reset above would construct the new session before destroying the old
    // one, and the old one's unregistering would then come after the new one was set up.
    mOAuth = std::make_unique<CorvaneOAuth>(appID(), this);
}

std::string ZimoInterface::PermissionList(uint32_t permission) {
    if (permission == kAllPermissions) {
        return "all";
    }
    std::string list;
    for (size_t bit = 0; bit < sizeof(kPermissionNames) / sizeof(kPermissionNames[0]); ++bit) {
        // Index 0 stands for 0x2, index 3 for 0x10: the mask 0x12 gives "get_user_info,album_add".
        // Bit 0x1 and the bits above 0x800000 have no name and are passed over, so a mask of 1
        // gives an empty list.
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
    // The state of the app is only logged; the login goes to the session in each case.
    r3aLog("ZimoInterface: login of app %s; the Zimo app is %s", appID().c_str(),
           !IsInstalled() ? "not installed" : SupportsApi() ? "installed" : "installed but too old for it");
    std::vector<std::string> permissions;
    const std::string list = PermissionList(permission);
    // Cuts the list at its commas. For the last name find gives npos, which min turns into the
    // list's size, and start then lands past the end and stops the loop. An empty list leaves no
    // permissions.
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        permissions.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    mOAuth->authorize(permissions, false);
}

// The login session sees the URL only when the message library has not taken it, since the ||
// below stops at the first true. This object goes along as the delegate that receives share
// answers.
bool ZimoInterface::doHandleOpenURL(const std::string& url) {
    const auto query = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url);
    const auto value = [&query](const char* key) { return NuboAppExchange::QueryValue(query, key); };
    const std::string wakeOpenId = value("user_openid");
    if (!wakeOpenId.empty()) {
        r3aLog("ZimoInterface: wake-up");
        // Without an observer the open id is stored instead of reported, so the wake-up is not
        // lost.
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
    }
    // The wake-up is reported either way; whether the URL was handled is the libraries' answer.
    return ZimoApiInterface::handleOpenURL(url, this) || CorvaneOAuth::HandleOpenURL(url);
}

// Only shows an alert: it neither reports a share result nor touches mSharePending, which is the
// work of ReportZimoSendCode.
void ZimoInterface::handleSendResult(int32_t result) {
    const char* message = nullptr;
    switch (result) {
        case kZimoSendNotInstalled:
            message = "未安装手Zimo";
            break;
        case kZimoSendApiUnsupported:
            message = "API接口不支持";
            break;
        case kZimoSendBadType:
        case kZimoSendNoObject:
        case kZimoSendBadObject:
            message = "发送参数错误";
            break;
        case kZimoSendNoScheme:
            message = "App未注册";
            break;
        case kZimoSendOpenFailed:
            message = "发送失败";
            break;
        // Leaves before the alert, so message is never null below. kZimoSendOk and
        // kZimoSendPreviewPending end here too.
        default:
            return;
    }
    VundShowAlert({"Error", message, "取消"});
}

void ZimoInterface::corvaneDidLogin() {
    corvaneDidLogin(mOAuth->openId(), mOAuth->accessToken(), mOAuth->payToken());
}

void ZimoInterface::corvaneDidLogin(const std::string& openId, const std::string& accessToken,
                                    const std::string& payToken) {
    LoginRet ret;
    ret.platform = ePlatform_Zimo;
    // The access token alone decides between success and failure; the open id is not checked. On
    // failure the result carries neither open id nor tokens.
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
        // Kept only for a login the bridge takes: not after it gave up waiting.
        if (NuboAppExchange::LoginAwaited(ePlatform_Zimo)) {
            // Stored before ReportLogin is called, so the open id and the record are already in
            // place when the result is passed on.
            host::SetUserDefaultString("current_openid", openId);
            host::SynchronizeUserDefaults();
            AnalyticsInterface::setUserId(openId.c_str());
            // Comes after the tokens were added, since the record is made from ret as it stands
            // here.
            NuboAuthRecord::SaveLoginRecord(ret);
        }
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
    // Both the type number and the real class must match. The pointer form of dynamic_cast gives
    // null for another class instead of throwing, and such an answer leaves mSharePending as it
    // was.
    if (resp.type != 2 || dynamic_cast<const SendMessageToZimoResp*>(&resp) == nullptr) {
        return;
    }
    if (!mSharePending) {
        r3aLog("ZimoInterface: a share answer came while no share waits for one; ignored");
        return;
    }
    // Cleared before the report: clearing it afterwards would also wipe the mark of a share
    // started while the report runs.
    mSharePending = false;
    // An answer without a result text becomes "" and so counts as eNuboResult_ZimoNoNetwork, not
    // as success.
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
    // Tested before the message is built, so a share that cannot go costs no picture copy and no
    // scaling.
    if (!installed || !SupportsApi()) {
        ReportZimoShare(installed ? eNuboResult_ZimoNotSupported : eNuboResult_ZimoNotInstalled);
        return;
    }
    // A null pointer becomes an absent field, while "" stays a present but empty one.
    const auto text = [](const char* value) {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    auto news = ZimoURLObjectWith<ZimoApiNewsObject>(text(url), text(title), text(desc),
                                                     ZimoPreviewBytes(imgData, imgDataLen), std::nullopt, 3);
    // Going through uint32_t keeps a negative scene from spreading its sign: -1 becomes
    // 0xFFFFFFFF, not sixty-four set bits.
    news->cflag = static_cast<uint64_t>(static_cast<uint32_t>(scene));
    const auto req = SendMessageToZimoReq::reqWithContent(news);
    mSharePending = ReportZimoSendCode(ZimoApiInterface::sendReq(req.get()));
}

// Has no test for the app up front, unlike the news form: a missing or too old app shows in the
// code from sendReq and is reported from that.
void ZimoInterface::sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                     uint32_t imgDataLen) {
    (void)mediaTag;
    // The picture is its own preview.
    auto image = ZimoExtendObjectWith<ZimoApiImageObject>(ZimoPictureBytes(imgData, imgDataLen),
                                                          ZimoPreviewBytes(imgData, imgDataLen),
                                                          std::string(), std::string());
    image->cflag = static_cast<uint64_t>(static_cast<uint32_t>(scene));
    // Held in a local so that the request outlives the call that takes its raw pointer.
    const auto req = SendMessageToZimoReq::reqWithContent(image);
    mSharePending = ReportZimoSendCode(ZimoApiInterface::sendReq(req.get()));
}
