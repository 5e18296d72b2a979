/*
 * Carries logins and shares to the Ostrell app and turns its answers into results reported through
 * NuboAppExchange. Each outgoing call first checks that the app is usable, then sends a request
 * and notes that an answer is awaited: mLoginState holds the login's state and mSharePending marks
 * a share. Answers return through doHandleOpenURL, which takes authorisation codes itself and lets
 * OstrellApi pass the rest to onReq and onResp. A photo share prepares its data on a worker
 * thread, but adapter state is touched on the main thread only.
 */
#include "OstrellInterface.h"

#include <cstring>
#include <thread>

#include <sys/mman.h>

#include "HostBundleInfo.h"
#include "HostRunLoop.h"
#include "NuboAppExchange.h"
#include "NuboAuthRecord.h"
#include "NuboCommonMethods.h"
#include "OstrellApi.h"
#include "OstrellDeviceInfo.h"
#include "OstrellPicture.h"
#include "OstrellTransport.h"
#include "r3aLog.h"

namespace {

using namespace ostrell;

// The messageExt a wake-up carries when the app launched the game without a message, so the game
// can tell the two apart.
const char* const kLaunchMessage = "nuboOstrellGameRecommend";

void ReportOstrellLogin(int32_t flag) {
    NuboAppExchange::ReportLogin(ePlatform_Ostrell, flag);
}

void ReportOstrellShare(int32_t flag) {
    NuboAppExchange::ReportShare(ePlatform_Ostrell, flag);
}

// 0 when the app is there and supports the interface, else the result code saying why not.
int32_t Availability() {
    // Not installed wins over not supported: a missing app gives 2000 whatever the second query
    // says, and 2001 is returned only for an app that is there.
    const bool installed = OstrellApi::isOstrellAppInstalled();
    const bool supported = OstrellApi::isOstrellAppSupportApi();
    r3aLog("OstrellInterface: app %s; the Ostrell app is %s", OstrellApi::appID().c_str(),
           !installed ? "not installed" : supported ? "installed" : "installed but too old for it");
    if (installed && supported) {
        return eNuboResult_Succ;
    }
    return installed ? eNuboResult_OstrellNotSupported : eNuboResult_OstrellNotInstalled;
}

// Keeps null apart from "": null leaves the field unset, an empty string sets it to empty text.
Text TextOrNone(const char* text) {
    return text != nullptr ? Text(text) : std::nullopt;
}

// Whether url is the game's own "ID://oauth" answer: the scheme exactly the app id, the host
// exactly "oauth".
bool IsOAuthAnswer(const std::string& url, const std::string& appID) {
    if (!OstrellApiUtil::isAppOpenUrl(url, appID)) {
        return false;
    }
    const std::string rest = url.substr(appID.size() + 3);
    const size_t end = rest.find_first_of("/?#");
    return rest.substr(0, end) == "oauth";
}

// The share's message around a picture's thumbnail: built off the main thread.
// A copy of the caller's picture in memory the kernel maps in whole at once: touching a fresh
// 10 MB block page by page takes a fault per page, which on some machines costs more than a frame.
std::shared_ptr<const char> MappedCopy(const uint8_t* data, size_t size) {
    // size must be at least 1, since mmap refuses an empty mapping; sendPhotoContent checks this
    // before calling.
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    std::memcpy(memory, data, size);
    // The deleter keeps the size because munmap needs the length as well as the address. The
    // mapping lasts until the last shared_ptr goes, on whichever thread that happens.
    return std::shared_ptr<const char>(static_cast<const char*>(memory),
                                       [size](const char* p) { munmap(const_cast<char*>(p), size); });
}

// Returns null when the bytes cannot be decoded, which the caller reports as a failed share.
// Decoding serves the check and the thumbnail only: the image object carries the original bytes
// unchanged. A thumbnail that cannot be made does not stop the share.
std::shared_ptr<OstrellMediaMessage> PhotoMessage(const std::string& bytes, const Text& mediaTag) {
    const std::optional<Picture> picture = DecodePicture(bytes, kThumbSide);
    if (!picture) {
        return nullptr;
    }
    auto message = std::make_shared<OstrellMediaMessage>();
    const std::optional<Picture> thumb = ThumbnailOf(*picture);
    SetThumbImage(*message, thumb ? &*thumb : nullptr);
    auto image = std::make_shared<OstrellImageObject>();
    image->imageData = bytes;
    message->mediaObject = image;
    message->mediaTagName = mediaTag;
    return message;
}

} // namespace

// The app id has to be set before doInit, which registers the game under it.
OstrellInterface::OstrellInterface() {
    setAppID(host::BundleInfoString("OstrellAppID").value_or(""));
    doInit();
}

OstrellInterface::~OstrellInterface() {
    setAppID("");
}

// Besides registering, this forgets any login or share in progress, so a late answer to either is
// ignored.
void OstrellInterface::doInit() {
    r3aLog("OstrellInterface: app id %s", appID().c_str());
    OstrellApi::registerApp(appID());
    mLoginState.clear();
    mSharePending = false;
}

void OstrellInterface::doAuth(uint32_t permission) {
    (void)permission;
    // A new login replaces one that was never answered: its answer no longer counts.
    mLoginState.clear();
    const int32_t availability = Availability();
    if (availability != eNuboResult_Succ) {
        ReportOstrellLogin(availability);
        return;
    }
    const std::string state = NuboAppExchange::NewState();
    // An empty mLoginState means no login is pending, so an empty state could not mark this one
    // and the login fails with 2004 instead.
    if (state.empty()) {
        r3aLog("OstrellInterface: no random state for the login");
        ReportOstrellLogin(eNuboResult_OstrellError);
        return;
    }
    SendAuthReq req;
    req.scope = kAuthScope;
    req.state = state;
    if (!OstrellApi::sendReq(req)) {
        // The app went away between the check and the request.
        ReportOstrellLogin(eNuboResult_OstrellNotInstalled);
        return;
    }
    // Stored only once the request has gone out, so a failed send leaves no login pending.
    mLoginState = state;
}

// Returns false for an OAuth answer whose state does not match the pending login, without handing
// the URL to OstrellApi. A matching answer with a usable code is reported here; one with no code,
// or with "authdeny", is left to onResp. mAuthAnswer is true only during this call and tells
// onResp that the state was already matched.
bool OstrellInterface::doHandleOpenURL(const std::string& url) {
    mAuthAnswer = false;
    if (IsOAuthAnswer(url, appID())) {
        const auto query = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url);
        const std::string state = NuboAppExchange::QueryValue(query, "state");
        if (!NuboAppExchange::TakeAnswer(mLoginState, state, "Ostrell login answer", url)) {
            return false;
        }
        mAuthAnswer = true;
        const std::string code = NuboAppExchange::QueryValue(query, "code");
        if (!code.empty() && code != "authdeny") {
            r3aLog("OstrellInterface: authorisation code received");
            // flag stays 0, which is success, and the record has no open id yet; that arrives
            // later through setOpenID. Saving comes before reporting, so an observer that reads
            // the record while being notified already finds the code.
            LoginRet ret;
            ret.platform = ePlatform_Ostrell;
            ret.token.push_back(TokenRet{eNuboToken_OstrellCode, code, 0});
            // The record is kept only for a login the bridge takes: not after it gave up waiting.
            if (NuboAppExchange::LoginAwaited(ePlatform_Ostrell)) {
                NuboAuthRecord::SaveLoginRecord(ret);
            }
            NuboAppExchange::ReportLogin(ret);
        }
    }
    const bool handled = OstrellApi::handleOpenURL(url, this);
    mAuthAnswer = false;
    return handled;
}

// Only a shown message and a plain launch become wake-ups; other requests are ignored. A message
// that is absent or holds another kind of media object still wakes the game, with an empty
// messageExt.
void OstrellInterface::onReq(const BaseReq& req) {
    WakeupRet ret;
    ret.platform = ePlatform_Ostrell;
    ret.open_id = req.openID.value_or("");
    if (const auto* show = dynamic_cast<const ShowMessageFromOstrellReq*>(&req)) {
        const auto* extend =
            show->message ? dynamic_cast<const OstrellAppExtendObject*>(show->message->mediaObject.get())
                          : nullptr;
        ret.messageExt = extend != nullptr ? extend->extInfo.value_or("") : "";
        r3aLog("OstrellInterface: opened from a message");
    } else if (dynamic_cast<const LaunchFromOstrellReq*>(&req) != nullptr) {
        ret.messageExt = kLaunchMessage;
        r3aLog("OstrellInterface: launched");
    } else {
        return;
    }
    NuboAppExchange::ReportWakeup(ret);
}

void OstrellInterface::onResp(const BaseResp& resp) {
    if (dynamic_cast<const SendMessageToOstrellResp*>(&resp) != nullptr) {
        r3aLog("ostrellerrCode: %d", static_cast<int>(resp.errCode));
        if (!mSharePending) {
            r3aLog("OstrellInterface: a share answer nobody waits for is ignored");
            return;
        }
        // Cleared before the report, so a share started by the observer in response keeps its own
        // pending mark. Any nonzero error code of a share is reported as 2002.
        mSharePending = false;
        ReportOstrellShare(resp.errCode == 0 ? eNuboResult_Succ : eNuboResult_OstrellCancel);
        return;
    }
    if (dynamic_cast<const SendAuthResp*>(&resp) != nullptr) {
        r3aLog("ostrell errCode: %d", static_cast<int>(resp.errCode));
        // The URL answer was matched to the login already; one from the exchange ends the login
        // that waits.
        if (!mAuthAnswer && mLoginState.empty()) {
            r3aLog("OstrellInterface: a login answer nobody waits for is ignored");
            return;
        }
        mLoginState.clear();
        // Only errors are reported: -2 becomes 2002, -4 becomes 2003 and other nonzero codes 2004.
        // Code 0 stays silent because the authorisation code that makes a login succeed is
        // reported by doHandleOpenURL.
        if (resp.errCode != 0) {
            ReportOstrellLogin(resp.errCode == -2   ? eNuboResult_OstrellCancel
                               : resp.errCode == -4 ? eNuboResult_OstrellDenied
                                                    : eNuboResult_OstrellError);
        }
    }
}

void OstrellInterface::SendShare(SendMessageToOstrellReq& req) {
    LoginRet record;
    // The open id is attached only when the record is Ostrell's, since a Zimo id means nothing to
    // this app. A record saved straight after login may still lack one, and then the request goes
    // out without it.
    if (NuboAuthRecord::LoadLoginRecord(record) == ePlatform_Ostrell && !record.open_id.empty()) {
        req.openID = record.open_id;
    }
    if (!OstrellApi::sendReq(req)) {
        r3aLog("OstrellInterface: the share could not be sent");
        ReportOstrellShare(eNuboResult_OstrellError);
        return;
    }
    // Set only after a successful send; onResp drops share answers while this is false.
    mSharePending = true;
}

void OstrellInterface::sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                                      const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) {
    (void)url;
    const int32_t availability = Availability();
    if (availability != eNuboResult_Succ) {
        ReportOstrellShare(availability);
        return;
    }
    auto message = std::make_shared<OstrellMediaMessage>();
    message->title = TextOrNone(title);
    message->description = TextOrNone(desc);
    // The thumbnail is optional: null, empty or more than 32767 bytes of image data sends the
    // message without one, and so does data that cannot be decoded. None of these fails the share.
    if (imgData != nullptr && imgDataLen >= 1 && imgDataLen <= kMaxThumbBytes) {
        const std::optional<Picture> thumb =
            DecodePicture(std::string(reinterpret_cast<const char*>(imgData), imgDataLen));
        SetThumbImage(*message, thumb ? &*thumb : nullptr);
    }
    auto extend = std::make_shared<OstrellAppExtendObject>();
    // The tag goes out twice: as the message's media tag, and as extInfo, the field onReq hands to
    // the game as messageExt when a message opens it.
    extend->extInfo = TextOrNone(mediaTag);
    message->mediaObject = extend;
    message->mediaTagName = TextOrNone(mediaTag);
    SendMessageToOstrellReq req;
    req.message = message;
    req.scene = scene;
    SendShare(req);
}

void OstrellInterface::sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                        uint32_t imgDataLen) {
    const int32_t availability = Availability();
    if (availability != eNuboResult_Succ) {
        ReportOstrellShare(availability);
        return;
    }
    // Unlike the thumbnail of an app message, the picture is the content here, so a bad size ends
    // the share with 2004. The upper limit, 0x9FFFFF, is 10485759 bytes, one short of 10 MB.
    if (imgData == nullptr || imgDataLen < 1 || imgDataLen > kMaxPictureBytes) {
        r3aLog("OstrellInterface: a picture of %u bytes cannot be shared", imgDataLen);
        ReportOstrellShare(eNuboResult_OstrellError);
        return;
    }
    // Decoding, scaling and encoding a large picture, and writing the exchange that carries it,
    // take longer than a frame: a worker does them and the main thread opens the app.
    std::weak_ptr<int> alive = mAlive;
    // Copied before returning because the caller may free or reuse imgData while the worker is
    // still running.
    std::shared_ptr<const char> picture = MappedCopy(imgData, imgDataLen);
    if (picture == nullptr) {
        r3aLog("OstrellInterface: no memory for a picture of %u bytes", imgDataLen);
        ReportOstrellShare(eNuboResult_OstrellError);
        return;
    }
    auto req = std::make_shared<SendMessageToOstrellReq>();
    req->scene = scene;
    LoginRet record;
    if (NuboAuthRecord::LoadLoginRecord(record) == ePlatform_Ostrell && !record.open_id.empty()) {
        req->openID = record.open_id;
    }
    const Text tag = TextOrNone(mediaTag);
    // The app id, account, system check and login record are all read here on the main thread, so
    // the worker gets plain values instead of reading that state itself.
    const std::string id = OstrellApi::appID();
    const Text account = OstrellApi::conversationAccount();
    const bool version7 = DeviceInfo::isiOS7plus();
    std::thread([this, alive, picture = std::move(picture), size = size_t(imgDataLen), tag, req, id, account,
                 version7]() {
        req->message = PhotoMessage(std::string(picture.get(), size), tag);
        // A null message skips PutRequest, so an undecodable picture and a failed write both
        // arrive at the main thread as put being false.
        const bool put = req->message != nullptr && OstrellApi::PutRequest(*req, id, account, version7);
        host::PerformOnMainThread([this, alive, put]() {
            // The adapter may be destroyed while the worker runs, so this must not be used before
            // the check. The worker itself only passes the pointer on. Adapters live on the main
            // thread, so one found alive here stays so until the task ends.
            if (alive.expired()) {
                return;
            }
            if (!put || !OstrellApi::sendPutRequest()) {
                r3aLog("OstrellInterface: the picture to share is unreadable or could not be sent");
                ReportOstrellShare(eNuboResult_OstrellError);
                return;
            }
            // The share counts as pending from the moment the app is opened, not from the call to
            // sendPhotoContent, which has long returned.
            mSharePending = true;
        });
    }).detach();
}
