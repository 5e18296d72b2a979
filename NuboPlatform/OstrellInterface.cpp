#include "OstrellInterface.h"

#include "HostBundleInfo.h"
#include "HostPasteboard.h"
#include "HostURLRegistry.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboCommonMethods.h"
#include "r3aLog.h"

namespace {

const char* const kAuthScope = "snsapi_userinfo,snsapi_friend,snsapi_message";
const char* const kLaunchMessage = "nuboOstrellGameRecommend";

void ReportOstrellLogin(int32_t flag) {
    NuboAppExchange::ReportLogin(ePlatform_Ostrell, flag);
}

void ReportOstrellShare(int32_t flag) {
    NuboAppExchange::ReportShare(ePlatform_Ostrell, flag);
}

// 0 when the app is there and supports the interface, else the result code saying why not.
int32_t Availability() {
    const bool installed = host::CanOpenURL("ostrell://");
    const bool supported = host::CanOpenURL("ostrellapi://");
    if (installed && supported) {
        return eNuboResult_Succ;
    }
    return installed ? eNuboResult_OstrellNotSupported : eNuboResult_OstrellNotInstalled;
}

} // namespace

OstrellInterface::OstrellInterface() {
    setAppID(host::BundleInfoString("OstrellAppID").value_or(""));
    doInit();
}

OstrellInterface::~OstrellInterface() {
    setAppID("");
}

void OstrellInterface::doInit() {
    r3aLog("OstrellappID: %s", appID().c_str());
    mLoginState.clear();
    mShareState.clear();
}

void OstrellInterface::doAuth(uint32_t permission) {
    (void)permission;
    const int32_t availability = Availability();
    r3aLog("appid: %s,  isOstrellAppInstalled: %d, isOstrellAppSupportApi: %d", appID().c_str(),
           availability != eNuboResult_OstrellNotInstalled ? 1 : 0, availability == eNuboResult_Succ ? 1 : 0);
    // A new login replaces one that was never answered: its answer no longer counts.
    mLoginState.clear();
    if (availability != eNuboResult_Succ) {
        ReportOstrellLogin(availability);
        return;
    }
    const std::string state = NuboAppExchange::NewState();
    if (state.empty()) {
        r3aLog("OstrellInterface: no random state for the login");
        ReportOstrellLogin(eNuboResult_OstrellError);
        return;
    }
    const std::string request =
        "ostrell://app/" + appID() + "/auth/?scope=" + std::string(kAuthScope) + "&state=" + state;
    if (host::OpenAppURL(request) != host::OpenAppURLResult::kDelivered) {
        // The app went away between the check and the request.
        ReportOstrellLogin(eNuboResult_OstrellNotInstalled);
        return;
    }
    mLoginState = state;
}

bool OstrellInterface::doHandleOpenURL(const std::string& url) {
    const auto query = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url);
    const auto value = [&query](const char* key) { return NuboAppExchange::QueryValue(query, key); };
    const std::string path = NuboAppExchange::AnswerPath(url);
    const std::string state = value("state");
    if (path == "oauth") {
        if (!NuboAppExchange::TakeAnswer(mLoginState, state, "Ostrell login answer", url)) {
            return false;
        }
        const std::string code = value("code");
        if (!code.empty() && code != "authdeny") {
            r3aLog("OstrellInterface: authorisation code received");
            if (NuboAppExchange::HasObserver()) {
                LoginRet ret;
                ret.platform = ePlatform_Ostrell;
                ret.token.push_back(TokenRet{eNuboToken_OstrellCode, code, 0});
                NuboAuthRecord::SaveLoginRecord(ret);
                NuboAppExchange::ReportLogin(ret);
            }
            return true;
        }
        // The app's error answer; a denial may come as the code "authdeny" alone.
        const std::string errText = value("errCode");
        int32_t errCode = errText.empty() && code == "authdeny" ? -4 : 0;
        const bool readable = errText.empty() || NuboAppExchange::ParseCode(errText, errCode);
        r3aLog("ostrell errCode: %d", static_cast<int>(errCode));
        if (!readable) {
            ReportOstrellLogin(eNuboResult_OstrellError);
        } else if (errCode != 0) {
            ReportOstrellLogin(errCode == -2   ? eNuboResult_OstrellCancel
                        : errCode == -4 ? eNuboResult_OstrellDenied
                                        : eNuboResult_OstrellError);
        }
        return true;
    }
    if (path == "sendresp" || path == "sendresp/") {
        if (!NuboAppExchange::TakeAnswer(mShareState, state, "Ostrell share answer", url)) {
            return false;
        }
        const std::string errText = value("errCode");
        r3aLog("ostrellerrCode: %s", errText == "0" ? "0" : "not 0");
        ReportOstrellShare(errText == "0" ? eNuboResult_Succ : eNuboResult_OstrellCancel);
        return true;
    }
    const bool message = path == "showmessage" || path == "showmessage/";
    if (message || path == "launch" || path == "launch/") {
        WakeupRet ret;
        ret.platform = ePlatform_Ostrell;
        ret.open_id = value("openid");
        ret.messageExt = message ? value("messageExt") : kLaunchMessage;
        r3aLog("OstrellInterface: %s", message ? "opened from a message" : "launched");
        NuboAppExchange::ReportWakeup(ret);
        return true;
    }
    return false;
}

void OstrellInterface::SendShare(int32_t scene, const std::string& parts, const std::string& fileData) {
    if (!host::SetPasteboardData(kFilePasteboard, kPasteboardType, fileData)) {
        r3aLog("OstrellInterface: the share goes without its file data");
    }
    std::string openId;
    LoginRet record;
    if (NuboAuthRecord::LoadLoginRecord(record) == ePlatform_Ostrell) {
        openId = record.open_id;
    }
    const std::string state = NuboAppExchange::NewState();
    mShareState = state;
    host::OpenAppURL("ostrell://app/" + appID() + "/sendreq/?state=" + state +
                     "&scene=" + std::to_string(scene) + parts +
                     (openId.empty() ? "" : NuboAppExchange::QueryPart("openid", openId.c_str())));
}

void OstrellInterface::sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                                      const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) {
    (void)url;
    const int32_t availability = Availability();
    if (availability != eNuboResult_Succ) {
        ReportOstrellShare(availability);
        return;
    }
    // The thumbnail does not travel in the URL; the app is told one would have come with it.
    const bool thumb = imgData != nullptr && imgDataLen >= 1 && imgDataLen <= kMaxThumbBytes;
    SendShare(scene, NuboAppExchange::QueryPart("title", title) +
                         NuboAppExchange::QueryPart("description", desc) +
                         NuboAppExchange::QueryPart("mediaTag", mediaTag) + (thumb ? "&thumb=1" : ""));
}

void OstrellInterface::sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                        uint32_t imgDataLen) {
    const int32_t availability = Availability();
    if (availability != eNuboResult_Succ) {
        ReportOstrellShare(availability);
        return;
    }
    if (imgData == nullptr || imgDataLen < 1 || imgDataLen > kMaxPictureBytes) {
        return;
    }
    SendShare(scene, "&kind=image" + NuboAppExchange::QueryPart("mediaTag", mediaTag),
              std::string(reinterpret_cast<const char*>(imgData), imgDataLen));
}
