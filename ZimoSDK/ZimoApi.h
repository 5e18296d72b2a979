#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZimoApiMessage.h"

// Codes of ZimoApi::sendMessage.
enum ZimoApiSendCode : int32_t {
    kZimoSendOk = 0,
    kZimoSendNotInstalled = 1,
    kZimoSendApiUnsupported = 2,
    kZimoSendBadType = 3,
    kZimoSendNoObject = 4,
    kZimoSendBadObject = 5,
    kZimoSendNoScheme = 6,
    kZimoSendPreviewPending = 7,
    // Another message's preview is still being fetched: this one is refused, not silently lost.
    kZimoSendPreviewBusy = 8,
    kZimoSendOpenFailed = -1,
};

// The message library's entry points.
class ZimoApi {
public:
    static constexpr double kPreviewTimeoutSeconds = 5.0;

    // Checks, converts and opens the message (see ZimoApiSendCode).
    static int32_t sendMessage(std::shared_ptr<ZimoApiMessage> message);
    static bool isZimoInstalled();
    static bool isZimoSupportApi();
    static bool isZimoSupportApiForPARL();
    static std::string getZimoInstallURL();
    static bool openZimoApp();
    // The message an answer URL of the app stands for, or null.
    static std::shared_ptr<ZimoApiMessage> handleOpenURL(const std::string& url);
    static std::optional<std::vector<ZimoApiAdItem>> getAdItemArray();
    static void registerZimoConnectAppId(const std::string& appId);
    static void registerZimoConnectOpenId(const std::string& openId);
    static void registerZimoUin(const std::string& uin);
    // Registers the application's record on the plugin pasteboard and makes id the callback
    // scheme.
    static void registerPluginWithId(const std::string& id);
    // Whether a link message passes its checks (logged when it does not).
    static bool checkZimoApiURLMessage(const ZimoApiMessage* message);
    // Puts a link message's preview picture (fitted into 140 x 140, JPEG) on the connect service
    // named by the bundle's "ZimoConnectURL", takes the address it answers as the preview's
    // address, and sends the message. False when it is no link message or another preview task is
    // alive. Nothing in the game starts it today.
    static bool uploadPreview(std::shared_ptr<ZimoApiMessage> message);
    // Whether a preview task holds the slot (tests).
    static bool previewTaskAlive();
};

// Requests and responses of the app exchange.
struct ZimoBaseReq {
    virtual ~ZimoBaseReq() = default;
    int32_t type = 0;
};
struct GetMessageFromZimoReq : ZimoBaseReq {
    GetMessageFromZimoReq() { type = 0; }
};
struct SendMessageToZimoReq : ZimoBaseReq {
    SendMessageToZimoReq() { type = 1; }
    static std::shared_ptr<SendMessageToZimoReq> reqWithContent(std::shared_ptr<ZimoApiObject> message);
    std::shared_ptr<ZimoApiObject> message;
};
struct ShowMessageFromZimoReq : ZimoBaseReq {
    ShowMessageFromZimoReq() { type = 2; }
    std::shared_ptr<ZimoApiObject> message;
};
struct ZimoBaseResp {
    virtual ~ZimoBaseResp() = default;
    std::optional<std::string> result;
    std::optional<std::string> errorDescription;
    int32_t type = 0;
    std::optional<std::string> extendInfo;
};
struct ShowMessageFromZimoResp : ZimoBaseResp {};
struct GetMessageFromZimoResp : ZimoBaseResp {
    GetMessageFromZimoResp() { type = 1; }
    std::shared_ptr<ZimoApiObject> message;
};
struct SendMessageToZimoResp : ZimoBaseResp {
    SendMessageToZimoResp() { type = 2; }
};

// Receives decoded answers of the app; not owned by the library.
class ZimoApiInterfaceDelegate {
public:
    virtual ~ZimoApiInterfaceDelegate() = default;
    virtual void onReq(const ZimoBaseReq& req) = 0;
    virtual void onResp(const ZimoBaseResp& resp) = 0;
};

class ZimoApiInterface {
public:
    // Null or not a send request: -1; else the code of ZimoApi::sendMessage.
    static int32_t sendReq(const ZimoBaseReq* req);
    static int32_t sendResp(const ZimoBaseResp* resp);
    // Whether url was an answer of the app and the delegate was called.
    static bool handleOpenURL(const std::string& url, ZimoApiInterfaceDelegate* delegate);
    static bool isZimoInstalled() { return ZimoApi::isZimoInstalled(); }
    static bool isZimoSupportApi() { return ZimoApi::isZimoSupportApi(); }
    static bool openZimo() { return ZimoApi::openZimoApp(); }
    static std::string getZimoInstallUrl() { return ZimoApi::getZimoInstallURL(); }
};
