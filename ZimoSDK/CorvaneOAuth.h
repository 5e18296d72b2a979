#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIBase.h"
#include "OpenApi.h"

// Permission names of the open API.
constexpr const char* kOPEN_PERMISSION_ADD_SHARE = "add_share";
constexpr const char* kOPEN_PERMISSION_GET_SIMPLE_USER_INFO = "get_simple_userinfo";
constexpr const char* kOPEN_PERMISSION_GET_USER_INFO = "get_user_info";

// The Zimo login session: the application's connect id and the current login. A login switches to
// the Zimo app when it answers its probes; otherwise it takes the web login, which this port does
// not have: with no web host to reach it ends at once as a login without network. Main thread only.
class CorvaneOAuth : public OpenApiSession, public CorvaneLoginDelegate, public APIBaseTarget {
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
    // No web login kit here: nothing else of the game's scheme is taken.
    bool handleOpenURL(const std::string&) override { return false; }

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
    bool getOpenId(CorvaneLoginDelegate* delegate);
    // An answer that stays empty or unreadable ends the login as failed rather than leaving it
    // waiting.
    void getOpenIdResponse(const APIResponse& response);
    void apiDidAnswer(const APIResponse& response) override { getOpenIdResponse(response); }

    // Tests: the clock in seconds since 1970.
    static void SetClockForTesting(double (*clock)());

private:
    bool webLogin(CorvaneLoginDelegate* delegate);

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
    class IncrAuthLogic;
    std::unique_ptr<IncrAuthLogic> mIncrAuth;
};
