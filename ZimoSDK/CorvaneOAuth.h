#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIBase.h"
#include "OpenApi.h"
#include "VundLoginViewKit.h"

// Permission names of the open API.
constexpr const char* kOPEN_PERMISSION_ADD_SHARE = "add_share";
constexpr const char* kOPEN_PERMISSION_GET_SIMPLE_USER_INFO = "get_simple_userinfo";
constexpr const char* kOPEN_PERMISSION_GET_USER_INFO = "get_user_info";

// The Zimo login session: the application's connect id and the current login. A login switches to
// the Zimo app when it answers its probes; otherwise it opens the login page in a web window (the
// bundle's "ZimoOpenApiURL" and "ZimoWebHost"); without a login host, or without network, it ends
// at once as a login without network. Main thread only.
class CorvaneOAuth : public OpenApiSession,
                     public CorvaneLoginDelegate,
                     public APIBaseTarget,
                     public VundLoginViewDelegate {
public:
    // An id in neither form leaves the session without app id: every login then fails.
    CorvaneOAuth(const std::string& appId, CorvaneSessionDelegate* delegate);
    ~CorvaneOAuth() override;
    CorvaneOAuth(const CorvaneOAuth&) = delete;
    CorvaneOAuth& operator=(const CorvaneOAuth&) = delete;

    void setSessionDelegate(CorvaneSessionDelegate* delegate);
    // Whether a login started (a failed start has told the delegate already).
    bool authorize(const std::vector<std::string>& permissions, bool inSafari = false);
    bool authorizeWithPermissions(const std::vector<std::string>& permissions,
                                  CorvaneLoginDelegate* delegate);
    // Asks for more permissions with the current token; false when there are none or no token.
    bool incrAuthWithPermissions(const std::vector<std::string>& permissions);
    bool reauthorizeWithPermissions(const std::vector<std::string>& permissions);
    void logout(CorvaneSessionDelegate* delegate);
    static bool HandleOpenURL(const std::string& url);

    bool isSessionValid() const;
    bool isOpenIdValid() const;

    const std::string& appId() const override { return mAppId; }
    const std::string& accessToken() const { return mAccessToken; }
    const std::string& openId() const { return mOpenId; }
    const std::string& payToken() const { return mPayToken; }
    const std::optional<std::string>& encryToken() const { return mEncryToken; }
    std::optional<double> expirationDate() const { return mExpirationDate; }
    const std::vector<std::string>& permissions() const { return mPermissions; }

    void setOpenId(const std::string& openId) override;
    void setAccessToken(const std::string& token) override { mAccessToken = token; }
    void setExpirationDate(double secondsSince1970) override { mExpirationDate = secondsSince1970; }
    void setEncryToken(const std::optional<std::string>& token) override;
    void setPayToken(const std::string& token) override { mPayToken = token; }
    bool hasLogin() const override { return !mOpenId.empty() && !mAccessToken.empty() && mExpirationDate; }
    // The browser's answer to a web login; false without a web login kit.
    bool handleOpenURL(const std::string& url) override {
        return mLoginViewKit != nullptr && mLoginViewKit->handleOpenURL(url);
    }
    VundLoginViewKit* loginViewKit() const { return mLoginViewKit.get(); }

    // As the login delegate of its own logins: forwarded to the session delegate.
    void corvaneDidLogin() override;
    void corvaneDidNotLogin(bool cancelled) override;
    void corvaneDidNotNetWork() override;
    // What an incremental or repeated login tells the session.
    void corvaneDidUpdate();
    void corvaneFailedUpdate(int reason);

    // Asks the open API ("oauth2.0/m_me" under the bundle's "ZimoOpenApiURL") for the open id of
    // the current token; delegate hears the outcome once. False without a valid session or an
    // open-API address.
    // A non-empty expectedOpenId must be the one the open API answers, or the login fails.
    bool getOpenId(CorvaneLoginDelegate* delegate, const std::string& expectedOpenId = std::string());
    // An answer that stays empty or unreadable ends the login as failed rather than leaving it
    // waiting.
    void getOpenIdResponse(const APIResponse& response);
    void apiDidAnswer(const APIResponse& response) override { getOpenIdResponse(response); }

    // The web login's answers.
    void loginViewKitDidSucceedLogin(VundLoginViewKit& kit, const std::string& serial) override;
    void loginViewKitDidFailured(VundLoginViewKit& kit, const std::optional<host::WebLoadError>& error,
                                 const std::string& serial) override;

    // Tests: the clock in seconds since 1970.
    static void SetClockForTesting(double (*clock)());

private:
    bool webLogin(const std::vector<std::string>& permissions, const VundLoginViewKit::Params& extraParams,
                  CorvaneLoginDelegate* delegate);
    // The bundle's open-API address ending in "/"; empty when the bundle names none.
    static std::string OpenApiBase();

    std::string mAppId;
    CorvaneSessionDelegate* mSessionDelegate = nullptr; // not owned
    std::string mAccessToken;
    std::optional<double> mExpirationDate;
    std::string mOpenId;
    std::string mPayToken;
    std::optional<std::string> mEncryToken;
    std::vector<std::string> mPermissions;
    // Open-id fetches in flight by sequence number, with the delegate each one answers.
    std::map<int32_t, std::pair<std::unique_ptr<APIBase>, CorvaneLoginDelegate*>> mLoginDict;
    // The open id a fetch must confirm (a browser answer that named one).
    std::map<int32_t, std::string> mExpectedOpenIds;
    // Web logins by serial, with the delegate each one answers.
    std::map<std::string, CorvaneLoginDelegate*> mWebLoginDict;
    std::unique_ptr<VundLoginViewKit> mLoginViewKit;
    class IncrAuthLogic;
    std::unique_ptr<IncrAuthLogic> mIncrAuth;
};
