#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIBase.h"
#include "CorvaneOpenApiCalls.h"
#include "OpenApi.h"
#include "OstrellPicture.h"
#include "VundLoginViewKit.h"
#include "VundUiKit.h"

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
                     public APIBaseDelegate,
                     public SetHeadImageDelegate,
                     public VundStoryPageDelegate,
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
    void apiDidAnswer(const APIResponse& response) override {
        if (!openApiAnswer(response)) {
            getOpenIdResponse(response);
        }
    }
    bool isLoginSession() const override { return true; }
    bool corvaneNeedPerformIncrAuth(const std::vector<std::string>& permissions) override;

    // The open-API calls (CorvaneOAuthOpenApi.cpp). Each is false and sends nothing without a
    // valid login and open id; a "userData" parameter comes back in the answer, never sent.
    bool getUserInfo();
    bool getListAlbum();
    bool getListPhotoWithParams(const CorvaneParams& params);
    bool addShareWithParams(const CorvaneParams& params);
    bool uploadPicWithParams(const CorvaneParams& params);
    bool addAlbumWithParams(const CorvaneParams& params);
    bool addOneBlogWithParams(const CorvaneParams& params);
    bool checkPageFansWithParams(const CorvaneParams& params);
    bool addTopicWithParams(const CorvaneParams& params);
    bool getVipInfo();
    bool getVipRichInfo();
    bool matchNickTips(const CorvaneParams& params);
    bool getIntimateFriends(const CorvaneParams& params);
    // Opens the head-picture window for picture (at most 3264 x 2448 pixels); a larger picture or
    // none answers the error 65536 at once. False without a valid login.
    bool setUserHeadpic(const ostrell::Picture* picture, const std::string& fileName);
    // The same, handing out the head-picture controller for the caller to show instead of opening
    // the window (controller: null unless a picture within the bound was given).
    bool setUserHeadpic(const ostrell::Picture* picture, const std::string& fileName,
                        SetHeadImageViewController*& controller);
    // Generic requests, each replacing the session's last one: "format", the app id, and the token
    // and open id while they are valid are added. Null without an open-API address (or, for
    // requestWithParams, without a "method" parameter naming the API).
    CorvaneRequest* openUrl(const std::string& url, CorvaneParams params, const std::string& httpMethod,
                            CorvaneRequestDelegate* delegate);
    CorvaneRequest* requestWithParams(CorvaneParams params, CorvaneRequestDelegate* delegate);
    CorvaneRequest* requestWithMethodName(const std::string& name, CorvaneParams params,
                                          const std::string& httpMethod, CorvaneRequestDelegate* delegate);
    // Under the OAuth base path "oauth2.0/".
    CorvaneRequest* requestWithGraphPath(const std::string& path, CorvaneParams params,
                                         CorvaneRequestDelegate* delegate,
                                         const std::string& httpMethod = "GET");
    // Opens the story page in the UI kit's web window; false without a valid login, a title or a
    // share page host.
    bool sendStory(const CorvaneParams& story, const std::vector<std::string>& friendOpenIds);
    // The title, trimmed, is not empty; otherwise the player is told and the answer is false.
    bool checkSendStoryParam(const CorvaneParams& story);
    // Cancels the first pending call whose user data is userData; false when none is.
    bool cancel(const std::string& userData);
    void deleteAPIRequestBySeq(const std::string& seq);
    size_t pendingApiRequests() const { return mApiRequests.size(); }
    const std::string& userNick() const { return mUserNick; }
    VundUiKit* uiKit() const { return mUiKit.get(); }

    // The head-picture window's delegate: the chosen square is uploaded, a cancel closes it.
    int32_t didFinishedSetUserLocalPic(const ostrell::Picture& picture, const std::string& fileName) override;
    void didCancelled(int32_t seq) override;
    // The story window's navigations: its end closes it and answers the delegate (false: the page
    // does not go there).
    bool storyPageShouldLoad(const std::string& url) override;
    void apiBaseDidSendBodyData(APIBase& call, int64_t sent, int64_t totalWritten,
                                int64_t totalExpected) override;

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
    // The call's sequence number, or nullopt when nothing was sent.
    std::optional<int32_t> sendOpenApiCall(CorvaneOpenApiCall call, CorvaneParams params);
    // Whether the answer was one of an open-API call (then handed on).
    bool openApiAnswer(const APIResponse& response);
    VundUiKit& ensureUiKit();
    bool headPicture(const ostrell::Picture* picture, const std::string& fileName,
                     SetHeadImageViewController** controller);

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
    // Open-API calls in flight, by the decimal text of their sequence number.
    struct PendingApiCall {
        std::unique_ptr<APIBase> call;
        CorvaneOpenApiCall kind;
        bool consumedInside = false; // a user-info fetch for the head-picture window's nick
    };
    std::map<std::string, PendingApiCall> mApiRequests;
    std::string mUserNick;
    uint8_t mUserGetUserInfo = 1;
    std::unique_ptr<VundUiKit> mUiKit;
    VundOneShotTimer mCloseTimer;             // the head-picture window's close
    std::unique_ptr<CorvaneRequest> mRequest; // the last generic request
};
