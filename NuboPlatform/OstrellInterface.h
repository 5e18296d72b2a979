#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NuboInterfaceImpl.h"
#include "OstrellObjects.h"

// The wrapper's adapter for the Ostrell app: asks it for an authorisation code, shares app
// messages and pictures to it through the Ostrell library (OstrellApi), and turns the app's
// answers and launches into login, share and wake-up results for the observer registered at that
// moment (none registered: nothing is reported). Main thread only.
class OstrellInterface : public NuboInterfaceImpl, public ostrell::OstrellApiDelegate {
public:
    // Largest thumbnail and picture a share carries.
    static constexpr uint32_t kMaxThumbBytes = 32767;
    static constexpr uint32_t kMaxPictureBytes = 0x9FFFFF;
    static constexpr const char* kAuthScope = "snsapi_userinfo,snsapi_friend,snsapi_message";

    // App id from the bundle's "OstrellAppID", registered with the app.
    OstrellInterface();
    ~OstrellInterface() override;

    void doInit();
    // No app 2000, an app without the interface 2001; else asks the app for a code with a fresh
    // random state, and only an answer carrying that state counts.
    void doAuth(uint32_t permission) override;
    // A code answer ("ID://oauth") while a login waits for it, and whatever the library takes from
    // the app's exchange; whether the URL was taken.
    bool doHandleOpenURL(const std::string& url) override;
    // An app message (scene 0 friends, 1 the social space) with the media tag as its extension
    // text; a thumbnail of 1 to kMaxThumbBytes that is a picture goes with it. The URL argument
    // is not used. A message the exchange cannot carry reports 2004 at once.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) override;
    // A picture of 1 to kMaxPictureBytes bytes with its 200-point thumbnail, made off the main
    // thread and sent on it at the next run-loop step. A missing, too big or unreadable picture
    // reports 2004 at once.
    void sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                          uint32_t imgDataLen) override;

    void onReq(const ostrell::BaseReq& req) override;
    void onResp(const ostrell::BaseResp& resp) override;

private:
    // Sends a share with the open id of an Ostrell login record; reports 2004 when it cannot go.
    void SendShare(ostrell::SendMessageToOstrellReq& req);

    std::string mLoginState;  // the pending login's state; empty when none is pending
    bool mAuthAnswer = false; // the answer being handled carried the pending login's state
    bool mSharePending = false;
    // Work off the main thread finds the adapter gone when this is.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
