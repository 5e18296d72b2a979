#pragma once

#include <cstdint>
#include <string>

#include "NuboInterfaceImpl.h"

// The wrapper's adapter for the Ostrell app: asks it for an authorisation code and shares through
// its URL schemes ("ostrell" installed, "ostrellapi" the interface), and turns the URLs the app
// answers or launches the game with into login, share and wake-up results for the registered
// observer (none registered: nothing is reported). The app answers on the game's scheme, the app
// id. Main thread only.
class OstrellInterface : public NuboInterfaceImpl {
public:
    // Largest thumbnail and picture a share carries.
    static constexpr uint32_t kMaxThumbBytes = 32767;
    static constexpr uint32_t kMaxPictureBytes = 0x9FFFFF;
    // A share's file data (the picture's bytes as they stand) travel beside the URL here.
    static constexpr const char* kFilePasteboard = "ostrell_file";
    // The type of every item the app exchanges.
    static constexpr const char* kPasteboardType = "content";

    // App id from the bundle's "OstrellAppID".
    OstrellInterface();
    ~OstrellInterface() override;

    void doInit();
    // No app 2000, an app without the interface 2001, both at once; else asks the app for a code
    // with a fresh state; only the answer carrying that state is taken.
    void doAuth(uint32_t permission) override;
    // Code and error answers of a login, share answers, and the launches from a message or the
    // app; whether the URL was taken.
    bool doHandleOpenURL(const std::string& url) override;
    // An app message (scene 0 friends, 1 the social space); the URL argument is not used. It has
    // no file data: the file pasteboard is emptied.
    void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                        const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen) override;
    // A picture of 1 to kMaxPictureBytes bytes, put on the file pasteboard before the app is
    // opened; any other sends and reports nothing.
    void sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                          uint32_t imgDataLen) override;

private:
    // Puts fileData (empty: none) on the file pasteboard, then opens the app with a share request
    // carrying the given query parts.
    void SendShare(int32_t scene, const std::string& parts, const std::string& fileData = "");

    std::string mLoginState; // the pending login's state; empty when none is pending
    std::string mShareState; // the last share's state; empty when none awaits an answer
};
