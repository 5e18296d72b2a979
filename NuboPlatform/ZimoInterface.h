#pragma once

#include <cstdint>
#include <string>

#include "NuboInterfaceImpl.h"

// The wrapper's adapter for the Zimo app: logs the player in and shares through the app's URL
// schemes ("mzimo" installed, "mzimoapi" the message interface, "mzimoOpensdkSSoLogin" the
// login), and turns the URLs the app answers with into login, share and wake-up results for the
// registered observer (none registered: nothing is reported). The app answers on the game's
// scheme "corvane" + app id. Main thread only.
class ZimoInterface : public NuboInterfaceImpl {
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
    // No app: 1004 at once. Else asks the app for a login with a fresh state; only the answer
    // carrying that state is taken.
    void doAuth(uint32_t permission) override;
    // Wake-ups ("user_openid"), login answers and share answers; whether the URL was taken.
    bool doHandleOpenURL(const std::string& url) override;
    // The facade's form of a share: the media tag is not used.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) override;
    // A news message to the app (scene 2 friends, 1 the social space); no app 1004, an app
    // without the message interface 1005, both at once; else the answer comes by URL. A preview of
    // 1 to kMaxPreviewBytes bytes goes on the large-data pasteboard, which is emptied otherwise.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const uint8_t* imgData, uint32_t imgDataLen);
    // A picture to the app; no check and nothing reported at once. A picture of 1 to
    // kMaxPictureBytes bytes goes on the large-data pasteboard first; any other empties it, and
    // the message goes without one.
    void sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                          uint32_t imgDataLen) override;

    // The login outcomes, as the app's answer gives them. An empty access token is flag 1000.
    void corvaneDidLogin(const std::string& openId, const std::string& accessToken,
                         const std::string& payToken);
    void corvaneDidNotLogin(bool cancelled);
    void corvaneDidNotNetWork();
    // A share answer's result text: "0" 0, "-4" 1001, anything else 1003.
    void onResp(const std::string& result);

    // The permission names of a mask, comma-separated: 0xFFFFFF is "all"; otherwise one name per
    // set bit from 0x2 to 0x400000, then "get_app_friends" for 0x800000.
    static std::string PermissionList(uint32_t permission);

private:
    // The scheme the app answers on.
    std::string GameScheme() const;

    std::string mLoginState; // the pending login's state; empty when none is pending
    std::string mShareState; // the last share's state; empty when none awaits an answer
};
