/*
 * Gives the game one flat set of calls and routes each to the saved login record, the analytics
 * clients or a messaging-app adapter. NuboSetObserver and NuboLogin create the adapters; later
 * calls look one up in the NuboInterfaceImpl registry and forward their arguments. A login that
 * matches the saved record is answered straight from it, while any other goes to the adapter. When
 * the lookup finds no adapter, shares and feedback still report a failure, but tokens and open ids
 * are dropped. The instance itself holds just the observer and the permission mask, so login state
 * lives in NuboAuthRecord.
 */
#include "NuboPlatform.h"

#include "AnaDevicesUtil.h"
#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostURLRegistry.h"
#include "HostUserDefaults.h"
#include "Kelvra.h"
#include "KelvraConfig.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboFeedbackPoster.h"
#include "NuboInterfaceImpl.h"
#include "OstrellApi.h"
#include "r3aLog.h"

namespace {

// Needed wherever a nullable argument becomes a std::string, because building one from a null
// pointer is undefined.
const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

NuboPlatform::NuboPlatform() = default;
NuboPlatform::~NuboPlatform() = default;

NuboPlatform* NuboPlatform::GetInstance() {
    // Never destroyed: adapters and delayed tasks may call in until the process ends.
    static NuboPlatform* const instance = [] {
        NuboPlatform* platform = new NuboPlatform();
        // Called on the new object rather than through GetInstance, which must not be re-entered
        // while its static is still being initialised.
        platform->NuboEnableCrashReport(true, false);
        return platform;
    }();
    return instance;
}

// The early return leaves "ShareCode" in the user defaults, so a wake-up that finds no observer or
// no Zimo record stays there for a later call. Clearing the observer with null takes that path
// too, after the adapters have been created.
void NuboPlatform::NuboSetObserver(NuboPlatformObserver* observer) {
    mObserver = observer;
    NuboInterfaceImpl::createAllInstance();
    LoginRet record;
    if (NuboAuthRecord::LoadLoginRecord(record) != ePlatform_Zimo || mObserver == nullptr) {
        return;
    }
    // A wake-up that arrived before anyone listened.
    const std::optional<std::string> shareCode = host::UserDefaultString("ShareCode");
    if (shareCode && !shareCode->empty()) {
        WakeupRet wakeup;
        wakeup.platform = ePlatform_Zimo;
        // The share code travels in open_id; the other fields keep their defaults, so flag is 0.
        wakeup.open_id = *shareCode;
        mObserver->OnWakeupNotify(wakeup);
    }
    // Removed once the observer has been told, so the same wake-up is not delivered again by the
    // next NuboSetObserver. An empty value is removed without a notification.
    host::RemoveUserDefault("ShareCode");
}

// crash goes to AnalyticsInterface alone, while start sets Kelvra's automatic exception catching.
// Kelvra is started in either case; start also decides whether that setting is made after the
// start or before it.
void NuboPlatform::NuboEnableCrashReport(bool crash, bool start) {
    const std::optional<std::string> openId = host::UserDefaultString("current_openid");
    AnalyticsInterface::enableAnalytics(openId ? openId->c_str() : nullptr, nullptr);
    AnalyticsInterface::enableCrashReport(crash);
    // The key is a fixed prefix plus an app id, with Zimo preferred. A ZimoAppID of "42" gives
    // "Ikz42"; if it is missing or empty, an OstrellAppID of "7" gives "Iyv7", and with neither
    // the key is just "Iyv".
    const std::optional<std::string> zimoId = host::BundleInfoString("ZimoAppID");
    const std::string appKey = (zimoId && !zimoId->empty())
                                   ? "Ikz" + *zimoId
                                   : "Iyv" + host::BundleInfoString("OstrellAppID").value_or("");
    if (start) {
        Kelvra::startWithAppkey(appKey.c_str());
        KelvraConfig::getInstance().setAutoExceptionCaught(true);
    } else {
        KelvraConfig::getInstance().setAutoExceptionCaught(false);
        Kelvra::startWithAppkey(appKey.c_str());
    }
}

int32_t NuboPlatform::NuboGetLoginRecord(LoginRet& loginRet) {
    return NuboAuthRecord::LoadLoginRecord(loginRet);
}

// With a saved record for platform 2, NuboLogin(2) notifies the observer before it returns, while
// NuboLogin(1) goes to the Ostrell adapter and is answered through it. With no record,
// NuboLogin(0) would match the empty record's platform, which is why None is excluded first.
void NuboPlatform::NuboLogin(int32_t platform) {
    NuboInterfaceImpl::createAllInstance();
    LoginRet record;
    const int32_t recordPlatform = NuboAuthRecord::LoadLoginRecord(record);
    const char* name = NuboAuthRecord::PlatformName(platform);
    // Without a record there is nothing to answer from, whatever platform is asked for.
    if (recordPlatform != ePlatform_None && platform == recordPlatform) {
        r3aLog("NuboPlatform: %s login: the saved login answers", name != nullptr ? name : "unknown");
        if (mObserver != nullptr) {
            mObserver->OnLoginNotify(record);
        }
        return;
    }
    r3aLog("NuboPlatform: %s login: asking the platform", name != nullptr ? name : "unknown");
    // Looking an adapter up by platform also makes it the last selected one, which the lookup
    // without an argument falls back on while no record is saved.
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance(platform)) {
        adapter->doAuth(mPermission);
    }
}

// Only the record goes: the adapters and the last selected platform are left alone. The next
// NuboLogin finds no record and asks the app again.
int32_t NuboPlatform::NuboLogout() {
    NuboAuthRecord::DeleteLoginRecord();
    return 1;
}

void NuboPlatform::NuboSetToken(const char* openId, int32_t tokenType, const char* tokenValue,
                                int32_t expiry) {
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        adapter->setToken(openId, tokenType, tokenValue, expiry);
    }
}

void NuboPlatform::NuboSetOpenID(const char* openId) {
    // Checked before anything else because UploadDeviceInfo takes a std::string. The upload is
    // scheduled whether or not there is an adapter to take the open id.
    if (openId == nullptr) {
        return;
    }
    NuboInterfaceImpl::UploadDeviceInfo(openId);
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        adapter->setOpenID(openId);
    }
}

namespace {

// A share asked for without a usable login record goes nowhere: the game hears of it as of any
// failed share, instead of waiting for an answer that never comes.
void ReportNotShared(int32_t platform) {
    r3aLog("share: no login record, nothing sent");
    // The two platforms have separate code ranges, so the failure is 2004 for Ostrell and 1002 for
    // Zimo.
    NuboAppExchange::ReportShare(platform, platform == ePlatform_Ostrell ? eNuboResult_OstrellError
                                                                         : eNuboResult_ZimoFailed);
}

} // namespace

void NuboPlatform::NuboSendToOstrell(int32_t scene, const char* title, const char* desc, const char* url,
                                     const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) {
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        adapter->sendAppContent(scene, title, desc, url, mediaTag, imgData, imgDataLen);
        return;
    }
    ReportNotShared(ePlatform_Ostrell);
}

void NuboPlatform::NuboSendToOstrellWithPhoto(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                              uint32_t imgDataLen) {
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        adapter->sendPhotoContent(scene, mediaTag, imgData, imgDataLen);
        return;
    }
    ReportNotShared(ePlatform_Ostrell);
}

void NuboPlatform::NuboSendToZimo(int32_t scene, const char* title, const char* desc, const char* url,
                                  const uint8_t* imgData, uint32_t imgDataLen) {
    // Asks for Zimo by number, so the message goes to that adapter even when the saved record
    // belongs to Ostrell. Zimo has no media tag here, hence the null.
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance(ePlatform_Zimo)) {
        adapter->sendAppContent(scene, title, desc, url, nullptr, imgData, imgDataLen);
        return;
    }
    ReportNotShared(ePlatform_Zimo);
}

void NuboPlatform::NuboSendToZimoWithPhoto(int32_t scene, const uint8_t* imgData, uint32_t imgDataLen) {
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        adapter->sendPhotoContent(scene, nullptr, imgData, imgDataLen);
        return;
    }
    ReportNotShared(ePlatform_Zimo);
}

void NuboPlatform::NuboFeedback(const char* gameId, const char* text, NuboFeedbackCallBack done) {
    if (NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance()) {
        // done is moved from only in this branch, which returns, so it is still intact for
        // ReportNotSent below.
        adapter->feedBack(gameId, text, std::move(done));
        return;
    }
    // No adapter means no usable login record: the caller hears so, as from the adapter.
    r3aLog("feedBack: no login record, nothing sent");
    NuboFeedbackPoster::ReportNotSent(done, NuboFeedbackResult::kNoRecord);
}

void NuboPlatform::NuboReportEvent(const char* name, const char* body, bool realTime) {
    const std::string eventName = OrEmpty(name);
    AnalyticsInterface::Params params;
    params["evtBody"] = OrEmpty(body);
    if (realTime) {
        AnalyticsInterface::onDirectUserAction(eventName, true, 0, 0, params);
    } else {
        AnalyticsInterface::onUserAction(eventName, true, 0, 0, params);
    }
    // The login type is added after the AnalyticsInterface call, so only the Kelvra event carries
    // it. Without a named platform the key is left out rather than sent empty.
    LoginRet record;
    if (const char* name = NuboAuthRecord::PlatformName(NuboAuthRecord::LoadLoginRecord(record))) {
        params["loginType"] = name;
    }
    Kelvra::trackCustomKeyValueEvent(eventName, params);
}

std::string NuboPlatform::NuboGetChannelId() {
    const std::optional<std::string> channel = AnaDevicesUtil::getChannelId();
    if (!channel || channel->empty()) {
        r3aLog("没有在配置项plist填写 CHANNEL_SKERRIT 渠道项");
        return "9528";
    }
    return *channel;
}

// A platform number other than 1 or 2 answers false. For Zimo the test is whether the system can
// open its URL scheme.
bool NuboPlatform::NuboIsPlatformInstalled(int32_t platform) {
    if (platform == ePlatform_Ostrell) {
        // The app knows the game by its registration, which this renews.
        ostrell::OstrellApi::registerApp(host::BundleInfoString("OstrellAppID").value_or(""));
        return ostrell::OstrellApi::isOstrellAppInstalled();
    }
    if (platform == ePlatform_Zimo) {
        return host::CanOpenURL("mzimo://");
    }
    return false;
}
