/*
 * Owns the two messaging-app adapters, picks the one a call is meant for, and holds the work they
 * share: feedback, tokens, open id and the launch report. The adapters are created on first use
 * and live in one registry. The login record on disk links the rest: feedBack, setToken, setOpenID
 * and the choice of adapter each load it afresh, and the two setters change only a record that
 * already exists. The registry has no lock, so its callers must stay on one thread.
 */
#include "NuboInterfaceImpl.h"

#include <cstring>

#include "AnaDevicesUtil.h"
#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostOpenURL.h"
#include "HostRunLoop.h"
#include "HostUserDefaults.h"
#include "Kelvra.h"
#include "NuboAuthRecord.h"
#include "NuboFeedbackPoster.h"
#include "OstrellInterface.h"
#include "ZimoInterface.h"
#include "r3aLog.h"

namespace {

// created is kept apart from the pointers because SetInstancesForTesting may install null ones and
// still count as set up. lastSelected holds the platform last asked for by number, even one
// without an adapter.
struct Registry {
    std::unique_ptr<NuboInterfaceImpl> ostrell;
    std::unique_ptr<NuboInterfaceImpl> zimo;
    bool created = false;
    int32_t lastSelected = ePlatform_None;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The pointer is borrowed from the registry. Null for ePlatform_None and unknown numbers, so
// callers must check it.
NuboInterfaceImpl* InstanceFor(int32_t platform) {
    Registry& registry = TheRegistry();
    if (platform == ePlatform_Zimo) {
        return registry.zimo.get();
    }
    if (platform == ePlatform_Ostrell) {
        return registry.ostrell.get();
    }
    return nullptr;
}

// The feedback form is refused whole above this size rather than cut.
constexpr size_t kMaxFeedbackFormBytes = 102400;
// The delay between the open id becoming known and the launch event.
constexpr double kUploadDelaySeconds = 5.0;

} // namespace

NuboInterfaceImpl::NuboInterfaceImpl() = default;
NuboInterfaceImpl::~NuboInterfaceImpl() = default;

void NuboInterfaceImpl::doAuth(uint32_t) {}

// The base answer is false, which NuboInterface::HandleOpenURL returns to its caller unchanged.
bool NuboInterfaceImpl::doHandleOpenURL(const std::string&) {
    return false;
}

void NuboInterfaceImpl::sendAppContent(int32_t, const char*, const char*, const char*, const char*,
                                       const uint8_t*, uint32_t) {}

void NuboInterfaceImpl::sendPhotoContent(int32_t, const char*, const uint8_t*, uint32_t) {}

void NuboInterfaceImpl::feedBack(const char* gameId, const char* text, NuboFeedbackCallBack done) {
    LoginRet record;
    // A missing or damaged file also loads as ePlatform_None, so both end here.
    if (NuboAuthRecord::LoadLoginRecord(record) == ePlatform_None) {
        r3aLog("feedBack: no login record, nothing sent");
        NuboFeedbackPoster::ReportNotSent(done, NuboFeedbackResult::kNoRecord);
        return;
    }
    const std::optional<std::string> url = host::BundleInfoString("NuboFeedbackURL");
    if (!url || url->empty()) {
        r3aLog("feedBack: the bundle names no feedback address, nothing sent");
        NuboFeedbackPoster::ReportNotSent(done, NuboFeedbackResult::kNoEndpoint);
        return;
    }
    const char* game = gameId != nullptr ? gameId : "";
    const char* question = text != nullptr ? text : "";
    // Encoding only grows a text, so a raw text over the limit is refused before it is copied.
    if (strlen(game) > kMaxFeedbackFormBytes || strlen(question) > kMaxFeedbackFormBytes) {
        r3aLog("feedBack: the form is larger than %zu bytes, nothing sent", kMaxFeedbackFormBytes);
        NuboFeedbackPoster::ReportNotSent(done, NuboFeedbackResult::kRefused);
        return;
    }
    // Each value is encoded on its own, so that "&" or "=" in a question stays in the question.
    const std::string form = "platID=" + host::PercentEncode(std::to_string(record.platform)) +
                             "&gameID=" + host::PercentEncode(game) +
                             "&openID=" + host::PercentEncode(record.open_id) +
                             "&question=" + host::PercentEncode(question);
    // The raw check above is not enough, since encoding can triple a text: 40000 "&" pass it but
    // become 120000 bytes of "%26".
    if (form.size() > kMaxFeedbackFormBytes) {
        r3aLog("feedBack: the form is larger than %zu bytes, nothing sent", kMaxFeedbackFormBytes);
        NuboFeedbackPoster::ReportNotSent(done, NuboFeedbackResult::kRefused);
        return;
    }
    // done is moved only here, after the last refusal that still needs it.
    NuboFeedbackPoster::Post(*url, form, std::move(done));
}

// Merges one token into the saved login. The record is loaded, changed and written back whole, so
// its other fields survive.
void NuboInterfaceImpl::setToken(const char*, int32_t tokenType, const char* tokenValue, int32_t expiry) {
    // The Zimo access-other token and the Ostrell code are not kept in the record.
    if (tokenType == eNuboToken_ZimoAccessOther || tokenType == eNuboToken_OstrellCode) {
        return;
    }
    LoginRet record;
    const int32_t platform = NuboAuthRecord::LoadLoginRecord(record);
    if (platform == ePlatform_None) {
        return;
    }
    // A token must fit the platform of the saved login: a Zimo pay token arriving while an Ostrell
    // login is recorded is dropped.
    if (platform == ePlatform_Ostrell && tokenType != eNuboToken_OstrellToken) {
        return;
    }
    if (platform == ePlatform_Zimo && tokenType != eNuboToken_ZimoAccess && tokenType != eNuboToken_ZimoPay) {
        return;
    }
    const std::string value = tokenValue != nullptr ? tokenValue : "";
    // Replacing in place keeps one entry per type when a token is renewed; only a type not yet in
    // the record is appended.
    bool replaced = false;
    for (TokenRet& token : record.token) {
        if (token.type == tokenType) {
            token.value = value;
            token.expiration = expiry;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        TokenRet token;
        token.type = tokenType;
        token.value = value;
        token.expiration = expiry;
        record.token.push_back(token);
    }
    NuboAuthRecord::SaveLoginRecord(record);
}

// Null changes nothing, but an empty text is taken as an id and overwrites the stored one. The
// user default and the analytics user are set even without a login record.
void NuboInterfaceImpl::setOpenID(const char* openId) {
    if (openId == nullptr) {
        return;
    }
    host::SetUserDefaultString("current_openid", openId);
    host::SynchronizeUserDefaults();
    AnalyticsInterface::setUserId(openId);
    LoginRet record;
    if (NuboAuthRecord::LoadLoginRecord(record) != ePlatform_None) {
        record.open_id = openId;
        NuboAuthRecord::SaveLoginRecord(record);
    }
}

void NuboInterfaceImpl::createAllInstance() {
    Registry& registry = TheRegistry();
    if (registry.created) {
        return;
    }
    // created is set last, so hasInstance stays false until both adapters exist. Later calls
    // return early, which keeps pointers handed out before valid.
    registry.ostrell.reset();
    registry.zimo.reset();
    registry.ostrell = std::make_unique<OstrellInterface>();
    registry.zimo = std::make_unique<ZimoInterface>();
    registry.created = true;
}

// Only asks; unlike getLoginInstance it does not create the adapters.
bool NuboInterfaceImpl::hasInstance() {
    return TheRegistry().created;
}

NuboInterfaceImpl* NuboInterfaceImpl::getLoginInstance(int32_t platform) {
    createAllInstance();
    Registry& registry = TheRegistry();
    // Remembered before the lookup, so ePlatform_None clears the earlier choice and yields null.
    registry.lastSelected = platform;
    return InstanceFor(platform);
}

// With Zimo last selected and an Ostrell record on disk this gives the Ostrell adapter; without a
// record it gives Zimo; with neither it gives null. The choice is not stored in lastSelected.
NuboInterfaceImpl* NuboInterfaceImpl::getLoginInstance() {
    createAllInstance();
    Registry& registry = TheRegistry();
    LoginRet record;
    const int32_t recordPlatform = NuboAuthRecord::LoadLoginRecord(record);
    // The saved login decides; the last selected platform counts only without one.
    const int32_t platform = (registry.lastSelected != ePlatform_None && recordPlatform == ePlatform_None)
                                 ? registry.lastSelected
                                 : recordPlatform;
    return InstanceFor(platform);
}

int32_t NuboInterfaceImpl::GetLastSelectedPlatform() {
    return TheRegistry().lastSelected;
}

// The id is captured by value because the caller's text may be gone when the delay ends. Every
// call schedules a report of its own.
void NuboInterfaceImpl::UploadDeviceInfo(const std::string& openId) {
    host::PerformAfterDelay(kUploadDelaySeconds, [openId] { doUploadDeviceInfo(openId); });
}

void NuboInterfaceImpl::doUploadDeviceInfo(const std::string& openId) {
    // A login sets its open id more than once, and each time reports again; the log says it once.
    static std::string reported;
    // Guards the log line alone; the reports below go out on every call. An empty id at the start
    // equals the initial value and is not logged.
    if (openId != reported) {
        reported = openId;
        r3aLog("NuboInterfaceImpl: the device's launch facts are reported for the player");
    }
    // The parameters are gathered now, after the delay, so they describe the network and screen at
    // this moment.
    AnalyticsInterface::onDirectUserAction("vesk_applaunched", true, 0, 0,
                                           AnaDevicesUtil::createAppLaunchEventParam(openId));
    Kelvra::reportZimo(openId);
}

// Destroys the adapters held before, so pointers to them must no longer be used. Setting created
// keeps createAllInstance from replacing the given ones.
void NuboInterfaceImpl::SetInstancesForTesting(std::unique_ptr<NuboInterfaceImpl> ostrell,
                                               std::unique_ptr<NuboInterfaceImpl> zimo) {
    Registry& registry = TheRegistry();
    registry.ostrell = std::move(ostrell);
    registry.zimo = std::move(zimo);
    registry.created = true;
}

// Also forgets the last selected platform; the login record on disk stays and still decides the
// next choice.
void NuboInterfaceImpl::ResetForTesting() {
    TheRegistry() = Registry();
}
