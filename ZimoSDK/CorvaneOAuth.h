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
constexpr const char* kOPEN_PERMISSION_ADD_TOPIC = "add_topic";
constexpr const char* kOPEN_PERMISSION_ADD_ONE_BLOG = "add_one_blog";
constexpr const char* kOPEN_PERMISSION_ADD_ALBUM = "add_album";
constexpr const char* kOPEN_PERMISSION_UPLOAD_PIC = "upload_pic";
constexpr const char* kOPEN_PERMISSION_LIST_ALBUM = "list_album";
constexpr const char* kOPEN_PERMISSION_ADD_SHARE = "add_share";
constexpr const char* kOPEN_PERMISSION_CHECK_PAGE_FANS = "check_page_fans";
constexpr const char* kOPEN_PERMISSION_ADD_PIC_T = "add_pic_t";
constexpr const char* kOPEN_PERMISSION_DEL_T = "del_t";
constexpr const char* kOPEN_PERMISSION_GET_REPOST_LIST = "get_repost_list";
constexpr const char* kOPEN_PERMISSION_GET_INFO = "get_info";
constexpr const char* kOPEN_PERMISSION_GET_OTHER_INFO = "get_other_info";
constexpr const char* kOPEN_PERMISSION_GET_FANSLIST = "get_fanslist";
constexpr const char* kOPEN_PERMISSION_GET_IDOLLIST = "get_idollist";
constexpr const char* kOPEN_PERMISSION_ADD_IDOL = "add_idol";
constexpr const char* kOPEN_PERMISSION_DEL_IDOL = "del_idol";
constexpr const char* kOPEN_PERMISSION_GET_INTIMATE_FRIENDS_PELSO = "get_intimate_friends_pelso";
constexpr const char* kOPEN_PERMISSION_MATCH_NICK_TIPS_PELSO = "match_nick_tips_pelso";
constexpr const char* kOPEN_PERMISSION_GET_VIP_INFO = "get_vip_info";
constexpr const char* kOPEN_PERMISSION_GET_VIP_RICH_INFO = "get_vip_rich_info";
constexpr const char* kOPEN_PERMISSION_GET_USER_INFO = "get_user_info";
constexpr const char* kOPEN_PERMISSION_GET_SIMPLE_USER_INFO = "get_simple_userinfo";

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
                     public VundLoginViewDelegate,
                     public CorvaneRequestDelegate {
public:
    // An id in neither form leaves the session without app id: every login then fails.
    CorvaneOAuth(const std::string& appId, CorvaneSessionDelegate* delegate);
    ~CorvaneOAuth() override;
    CorvaneOAuth(const CorvaneOAuth&) = delete;
    CorvaneOAuth& operator=(const CorvaneOAuth&) = delete;

    void setSessionDelegate(CorvaneSessionDelegate* delegate);
    // Whether a login started (a failed start has told the delegate already). The in-browser flag
    // changes nothing: the login page always opens in the game, and only the page itself may send
    // the player to the browser.
    bool authorize(const std::vector<std::string>& permissions, bool inSafari = false);
    // The same, keeping localAppId (stored only) and forgetting the nickname.
    bool authorize(const std::vector<std::string>& permissions, const std::optional<std::string>& localAppId,
                   bool inSafari);
    // The app switch when the app takes it, else the login page; a delegate offering its own
    // permission list replaces permissions with it.
    bool authorizeWithPermissions(const std::vector<std::string>& permissions,
                                  CorvaneLoginDelegate* delegate);
    bool authorizeWithPermissions(const std::vector<std::string>& permissions,
                                  const VundLoginViewKit::Params& extraParams, CorvaneLoginDelegate* delegate,
                                  bool inSafari);
    // The login page alone.
    bool authorizeWithCorvaneAppAuthInSafari(bool inSafari, const std::vector<std::string>& permissions,
                                             const VundLoginViewKit::Params& extraParams,
                                             CorvaneLoginDelegate* delegate);
    bool authorizeWithCorvaneAppAuthInSafari(bool inSafari, const std::vector<std::string>& permissions,
                                             CorvaneLoginDelegate* delegate) {
        return authorizeWithCorvaneAppAuthInSafari(inSafari, permissions, {}, delegate);
    }
    // A login from a token obtained elsewhere: the open API names its open id ("oauth2.0/m_me").
    void corvaneDialogLogin(const std::string& accessToken, double expirationDate);
    // Asks for more permissions with the current token; false when there are none or no token.
    bool incrAuthWithPermissions(const std::vector<std::string>& permissions);
    bool reauthorizeWithPermissions(const std::vector<std::string>& permissions);
    void logout(CorvaneSessionDelegate* delegate);
    static bool HandleOpenURL(const std::string& url);

    // An account number with its session key counts as a login of its own.
    bool isSessionValid() const;
    bool isOpenIdValid() const;

    const std::string& appId() const override { return mAppId; }
    const std::string& accessToken() const { return mAccessToken; }
    const std::string& openId() const { return mOpenId; }
    const std::string& payToken() const { return mPayToken; }
    const std::optional<std::string>& encryToken() const { return mEncryToken; }
    std::optional<double> expirationDate() const { return mExpirationDate; }
    const std::vector<std::string>& permissions() const { return mPermissions; }
    const std::optional<std::string>& localAppId() const { return mLocalAppId; }
    const std::string& redirectURI() const { return mRedirectURI; }
    const std::string& uin() const { return mUin; }
    const std::string& skey() const { return mSkey; }
    // A second reader of the encrypted token that never gives it out; kept for callers that name it.
    std::optional<std::string> encrytoken() const { return std::nullopt; }
    // "corvane" + app id + "://" + the redirect host.
    std::string getOwnBaseUrl() const;
    // The pairs of a URL's query or fragment, as the login page's answers are read.
    static VundLoginViewKit::Params parseURLParams(const std::string& url);

    void setOpenId(const std::string& openId) override;
    void setAccessToken(const std::string& token) override { mAccessToken = token; }
    void setExpirationDate(double secondsSince1970) override { mExpirationDate = secondsSince1970; }
    void setEncryToken(const std::optional<std::string>& token) override;
    void setPayToken(const std::string& token) override { mPayToken = token; }
    void setPermissions(std::vector<std::string> permissions) { mPermissions = std::move(permissions); }
    void setLocalAppId(std::optional<std::string> localAppId) { mLocalAppId = std::move(localAppId); }
    void setRedirectURI(std::string redirectURI) { mRedirectURI = std::move(redirectURI); }
    // Also registered with the message API.
    void setUin(const std::string& uin);
    void setSkey(const std::string& skey) { mSkey = skey; }
    void setUserNick(const std::string& nick) { mUserNick = nick; }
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
    // Whether to log in again: the session delegate's word, true when it has none.
    bool corvaneNeedPerformReAuth();

    // The token login's answer (corvaneDialogLogin).
    void didLoad(CorvaneRequest& request, const Json::Value* result, const std::string& raw) override;
    void didFailWithError(CorvaneRequest&, const CorvaneError&) override {}

    // While a web login runs: a check each second, and the network monitor's changes; the host
    // lost brings up the network alert.
    static constexpr double kNetworkCheckSeconds = 1.0;
    bool startNetworkWatch();
    void stopNetworkWatch();
    void scheduleNetworkCheck();
    bool networkWatchRunning() const { return mNetworkObserver != 0; }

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
    std::optional<std::string> mLocalAppId;
    std::string mRedirectURI;
    std::string mUin;
    std::string mSkey;
    // The network watch of a web login.
    uint64_t mNetworkObserver = 0;
    VundOneShotTimer mNetworkTimer;
    std::shared_ptr<bool> mAliveToken = std::make_shared<bool>(true);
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
