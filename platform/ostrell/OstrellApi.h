#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "HostPlist.h"
#include "OstrellObjects.h"

// The face of the Ostrell library: registers the game with the app, asks whether the app is there,
// sends requests and answers, and hands the app's answers back when it reopens the game by URL.
// It keeps the game's id at the app and the conversation account of the last exchange. Main
// thread only.
namespace ostrell {

class OstrellApi {
public:
    // Keeps the id and writes the game's entry into the app registry; false without an id.
    static bool registerApp(const std::string& appID, const Text& description = std::nullopt);
    static const std::string& appID();
    // False without an id; else whether "ostrell://app/ID/" opens.
    static bool isOstrellAppInstalled();
    static bool isOstrellAppSupportApi();
    static std::string getApiVersion();
    static bool openOstrellApp();
    // Answers and requests the URL carries, handed to delegate; whether the URL was one of them.
    static bool handleOpenURL(const std::string& url, OstrellApiDelegate* delegate);
    // An authorisation request goes by URL from version 7 on; anything else as an exchange on the
    // pasteboards followed by "sendreq/?". Whether the app was opened with it.
    static bool sendReq(const BaseReq& req);
    static bool sendResp(const BaseResp& resp);
    // sendReq in two halves, for a request too large to encode and write in a frame: PutRequest
    // encodes req and puts it on the pasteboards for appID (any thread; it touches no state of
    // the library), sendPutRequest then opens the app with it (main thread).
    static bool PutRequest(const BaseReq& req, const std::string& appID, const Text& account, bool version7);
    static bool sendPutRequest();
    static bool auth(const SendAuthReq& req);
    // An authorisation request goes to auth by URL whatever the system version; anything else is
    // not sent (false).
    static bool safeSendReq(const BaseReq& req);
    // The store page of the Ostrell app: the bundle's "OstrellInstallURL", "" when it names none.
    static std::string getOstrellAppInstallUrl();
    // "ID://oauth..." answers: no code gives -1, "authdeny" -4, any other code 0 with the code;
    // "reason" is the error text and "state" is copied. Whether the URL was one.
    static bool handleAuthOpenUrl(const std::string& url, OstrellApiDelegate* delegate);
    // key=value pairs split at "&" (a later pair wins; a part without "=" is skipped), as they
    // stand.
    static std::map<std::string, std::string> parseURLParams(const std::string& query);

    // The conversation account now held (tests).
    static const Text& conversationAccount();
    // Forgets the id and the account (tests).
    static void ResetForTesting();
};

// Text that was escaped for JSON and then for a URL, back as it was: every "+" a blank, every "\X"
// or "\x" a "%", then the percent escapes decoded as UTF-8. nullopt when an escape is broken or
// the bytes are no UTF-8.
std::optional<std::string> gtm_stringByEncodeByJsonAndUrlEncode(const std::string& text);

// The app registry on the pasteboard "ostrell_register": a binary property list from app id to
// each app's entry, which the app reads to know the game.
class OstrellApiRegister {
public:
    static constexpr const char* kPasteboard = "ostrell_register";
    // The registry, or nullopt when it is absent, unreadable or not a dictionary.
    static std::optional<host::PlistValue::Dict> getRegisterDictionary();
    // The icon file's path in the bundle ("Icon.png" unless the bundle names its icons).
    static std::string getIconString();
    // This app's entry, keeping "firstLaunchTime" of old; now is the time in seconds since 1970.
    static host::PlistValue::Dict buildAppDictionary(const std::string& appID, const host::PlistValue* old,
                                                     uint32_t now);
    static bool registerApp(const std::string& appID, const Text& description = std::nullopt);
};

} // namespace ostrell
