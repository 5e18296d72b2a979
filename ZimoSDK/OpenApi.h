#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VundOpenSDKErrorUtil.h"

namespace host {
class ArchiveReadBudget;
} // namespace host

// The outcome of a login, as the session and the app switch report it.
class CorvaneLoginDelegate {
public:
    virtual ~CorvaneLoginDelegate() = default;
    virtual void corvaneDidLogin() = 0;
    virtual void corvaneDidNotLogin(bool cancelled) = 0;
    virtual void corvaneDidNotNetWork() = 0;
    // A delegate may ask for other permissions than the login was given; nullopt keeps them.
    virtual std::optional<std::vector<std::string>>
    getAuthorizedPermissions(const std::vector<std::string>& /*permissions*/,
                             const std::map<std::string, std::string>& /*extraParams*/) {
        return std::nullopt;
    }
};

// The application's delegate of the login session: the login outcomes, and what else the app and
// the session tell it.
class CorvaneSessionDelegate : public CorvaneLoginDelegate {
public:
    virtual void corvaneDidLogout() {}
    // An incremental or repeated login ended: updated, or not (2 cancelled, 3 no network, else 1).
    virtual void corvaneDidUpdate() {}
    virtual void corvaneFailedUpdate(int /*reason*/) {}
    virtual void sendStoryResponse(const APIResponse&) {}
    // An open-API answer asks for a permission the login lacks: false keeps the answer back.
    virtual bool corvaneNeedPerformIncrAuth(const std::vector<std::string>& /*permissions*/) { return true; }
    // Whether the login should be made again; nullopt when the delegate has no word on it.
    virtual std::optional<bool> corvaneNeedPerformReAuth() { return std::nullopt; }
    // The answers of the open-API calls.
    virtual void getUserInfoResponse(const APIResponse&) {}
    virtual void getListAlbumResponse(const APIResponse&) {}
    virtual void getListPhotoResponse(const APIResponse&) {}
    virtual void addShareResponse(const APIResponse&) {}
    virtual void uploadPicResponse(const APIResponse&) {}
    virtual void addAlbumResponse(const APIResponse&) {}
    virtual void addOneBlogResponse(const APIResponse&) {}
    virtual void checkPageFansResponse(const APIResponse&) {}
    virtual void addTopicResponse(const APIResponse&) {}
    virtual void getVipInfoResponse(const APIResponse&) {}
    virtual void getVipRichInfoResponse(const APIResponse&) {}
    virtual void matchNickTipsResponse(const APIResponse&) {}
    virtual void getIntimateFriendsResponse(const APIResponse&) {}
    virtual void setUserHeadpicResponse(const APIResponse&) {}
    // An upload's body moved on: sent since the last report, sent in all, to send in all, and the
    // call's user data.
    virtual void corvaneOAuthDidSendBodyData(int64_t /*sent*/, int64_t /*totalWritten*/,
                                             int64_t /*totalExpected*/,
                                             const std::optional<std::string>& /*userData*/) {}
    // The head-picture window is about to close.
    virtual void corvaneDoCloseViewController() {}
};

// What the app switch writes a login into.
class OpenApiSession {
public:
    virtual ~OpenApiSession() = default;
    virtual const std::string& appId() const = 0;
    virtual void setOpenId(const std::string& openId) = 0;
    virtual void setAccessToken(const std::string& token) = 0;
    virtual void setExpirationDate(double secondsSince1970) = 0;
    virtual void setEncryToken(const std::optional<std::string>& token) = 0;
    virtual void setPayToken(const std::string& token) = 0;
    virtual bool hasLogin() const = 0; // an open id, an access token and an expiry
    // A URL of the game's scheme that is no answer of the app (the web login's return).
    virtual bool handleOpenURL(const std::string& url) = 0;
};

// The login by switching to the Zimo app: the request as a keyed archive on a pasteboard, the app
// opened with the login URL, and its answer read back from the same place when it switches back on
// the game's scheme "corvane" + app id. One login waits at a time, for kLoginWaitSeconds at most;
// the answer carries nothing of the request, so the first one read from the pasteboard the game
// chose for it while it waits ends it, and any other (a second, a late or an unasked one) is read,
// removed and ignored. Also the few requests to the social-space app the game does not use. Main
// thread only.
class OpenApi {
public:
    static constexpr const char* kNamedType = "vistraappDataType";
    static constexpr const char* kLoginScheme = "mzimoOpensdkSSoLogin";
    static constexpr double kDefaultExpirySeconds = 2592000.0; // 30 days
    // How long a login waits for the app's answer.
    static constexpr double kLoginWaitSeconds = 600.0;
    static constexpr const char* kVistraApiScheme = "mvistraopensdkapi";
    static constexpr const char* kVistraScheme = "mvistraopensdk";

    static bool registerApp(const std::string& appId);
    static bool registerApp(const std::string& appId, CorvaneSessionDelegate* delegate,
                            OpenApiSession* session);
    // Forgets the session and both delegates (and the waiting login).
    static void clearParam();
    // 1 when the app takes the login URL.
    static int zimoVersion();
    static bool isSupportGeneralPastboard();
    // Whether the app was opened with the login request; delegate then hears the answer once.
    static bool authorizeWithPermission(const std::vector<std::string>& permissions,
                                        CorvaneLoginDelegate* delegate);
    static bool handleOpenURL(const std::string& url);
    // Only command 0 (the login) is sent.
    static bool openZimoWithCommand(int command, const std::map<std::string, std::string>& data);
    // The archive on a new pasteboard of a unique name (returned), or nullopt.
    static std::optional<std::string> saveDictionary(const std::map<std::string, std::string>& data);
    // The archive on the named pasteboard (its name returned), or nullopt.
    static std::optional<std::string> saveDictionary(const std::map<std::string, std::string>& data,
                                                     const std::string& name);
    // The archive on the general pasteboard under "com.corvane." + the app scheme (returned).
    static std::optional<std::string>
    saveDictionaryByGeneralPastboard(const std::map<std::string, std::string>& data);
    static std::optional<std::map<std::string, std::string>>
    getDictionaryFromPasteBoard(const std::string& name);
    // Read, then that item is removed from the general pasteboard.
    static std::optional<std::map<std::string, std::string>>
    getDictionaryFromGeneralPasteBoard(const std::string& type);
    // The archived string dictionary of a pasteboard item; nullopt for anything else.
    static std::optional<std::map<std::string, std::string>> readDictionary(const std::string& bytes);
    // The three above as the first part of a read that goes on to archives held in the dictionary:
    // those draw on the same budget.
    static std::optional<std::map<std::string, std::string>>
    getDictionaryFromPasteBoard(const std::string& name, host::ArchiveReadBudget& budget);
    static std::optional<std::map<std::string, std::string>>
    getDictionaryFromGeneralPasteBoard(const std::string& type, host::ArchiveReadBudget& budget);
    static std::optional<std::map<std::string, std::string>> readDictionary(const std::string& bytes,
                                                                            host::ArchiveReadBudget& budget);

    // The social-space app: 2 with its newer interface, 1 with the older one, 0 without it.
    static int vistraVersion();
    static bool isVistraInstalled();
    static bool canParseURL(const std::string& url);
    // The data on a new named pasteboard, then command 1 with it.
    static bool shareWithVistraWithData(const std::map<std::string, std::string>& data);
    // Only with the newer interface and the app scheme among the game's URL schemes.
    static bool openVistraWithCommand(uint32_t command, const std::string& pasteboardName);
    static bool openVistra();
    static std::string getVistraInstallUrl();
    static std::string getSupportingMaxApiVersion();
    static std::string getApiVersion();

    static const std::string& appScheme();
    static const std::string& lastPasteboardName();
    // Tests: the clock in seconds since 1970.
    static void SetClockForTesting(double (*clock)());
};
