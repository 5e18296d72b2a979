#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CorvaneOAuth.h"
#include "NuboInterfaceImpl.h"
#include "ZimoApi.h"

// The wrapper's adapter for the Zimo app: logs the player in through the login session (by
// switching to the app; without it, the web road, which fails here) and shares through the
// message library, and turns their outcomes and the URLs the app answers with into login, share
// and wake-up results for the registered observer (none registered: nothing is reported). The app
// answers on the game's scheme "corvane" + app id. Main thread only.
class ZimoInterface : public NuboInterfaceImpl,
                      public ZimoApiInterfaceDelegate,
                      public CorvaneSessionDelegate {
public:
    // Pictures travel beside the share URL, on this pasteboard, or on the general one when the app
    // takes "mzimoopensdkapiV2://" (it then reads them there); the picture is the item whose type
    // is this pasteboard's name, on either pasteboard.
    static constexpr const char* kLargeDataPasteboard = "com.corvane.mzimo.api.apiLargeData";
    // Largest picture and largest news preview a share carries.
    static constexpr uint32_t kMaxPictureBytes = 5242880;
    static constexpr uint32_t kMaxPreviewBytes = 1048576;

    // App id from the bundle's "ZimoAppID".
    ZimoInterface();
    ~ZimoInterface() override;

    void doInit();
    // Starts the session's login with the mask's permissions.
    void doAuth(uint32_t permission) override;
    // Wake-ups ("user_openid"), login answers and share answers; whether the message library or
    // the login session took the URL (a wake-up alone is reported, not taken).
    bool doHandleOpenURL(const std::string& url) override;
    // The facade's form of a share: the media tag is not used.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) override;
    // A news message to the app through the message library (scene 2 friends, 1 the social space,
    // carried as the message's flags); no app 1004, an app without the message interface 1005,
    // both at once, as is 1003 for a message the library refuses; else the answer comes by URL.
    // A preview of 1 to kMaxPreviewBytes bytes travels with it.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const uint8_t* imgData, uint32_t imgDataLen);
    // A picture to the app through the message library, the picture its own preview (none when it
    // is over kMaxPreviewBytes); a refused send is reported at once as for news.
    void sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                          uint32_t imgDataLen) override;

    // The login outcomes, as the session has them. An empty access token is flag 1000; the record
    // and "current_openid" are kept only for a login the bridge takes.
    void corvaneDidLogin() override;
    void corvaneDidLogin(const std::string& openId, const std::string& accessToken,
                         const std::string& payToken);
    void corvaneDidNotLogin(bool cancelled) override;
    void corvaneDidNotNetWork() override;
    CorvaneOAuth* session() { return mOAuth.get(); }
    // The app's requests are not served.
    void onReq(const ZimoBaseReq& req) override;
    // A send answer's result text: "0" 0, "-4" 1001, anything else 1003; ignored while no share
    // waits for one.
    void onResp(const ZimoBaseResp& resp) override;

    // Shows the message library's send result to the player as an alert titled "Error" (one
    // button, "取消"); success and results of no known failure show nothing.
    static void handleSendResult(int32_t result);

    // The permission names of a mask, comma-separated: 0xFFFFFF is "all"; otherwise one name per
    // set bit from 0x2 to 0x400000, then "get_app_friends" for 0x800000.
    static std::string PermissionList(uint32_t permission);

private:
    std::unique_ptr<CorvaneOAuth> mOAuth;
    // Whether a share went to the app and its answer is awaited: the answer carries no state, so
    // one that comes while nothing waits for it is nobody's.
    bool mSharePending = false;
};
