#pragma once

#include "HostAppNotifications.h"
#include "VundWebViewKit.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CorvaneLoginDelegate;
class VundLoginViewKit;

// What a login kit tells the session. A failure without error is a cancel; an error with code 0
// is a failure without a cause.
class VundLoginViewDelegate {
public:
    virtual ~VundLoginViewDelegate() = default;
    virtual void loginViewKitDidSucceedLogin(VundLoginViewKit& /*kit*/, const std::string& /*serial*/) {}
    virtual void loginViewKitDidFailured(VundLoginViewKit& /*kit*/,
                                         const std::optional<host::WebLoadError>& /*error*/,
                                         const std::string& /*serial*/) {}
};

// The web login: the login page in the web window, the watch over its navigation for the answer,
// and the road through the system browser, whose answer comes back as a launch URL carrying the
// token encoded with a key made for that login. Main thread only.
class VundLoginViewKit : public VundWebViewKit, public VundWebViewKitDelegate {
public:
    // Above this many reloads and redirects the next navigation is refused.
    static constexpr uint32_t kMaxLoginCount = 20;
    // A token whose answer names no lifetime.
    static constexpr double kDefaultLifetimeSeconds = 30.0 * 24 * 3600;
    static constexpr const char* kCallbackHost = "authcallback";

    using Params = std::map<std::string, std::string>;

    VundLoginViewKit(std::string appId, std::string redirectURI, std::vector<std::string> permissions,
                     VundLoginViewDelegate* loginDelegate);
    ~VundLoginViewKit() override;

    // The login page ("<open-API base>oauth2.0/m_authorize") and the host used when no redirect
    // host is set; without a page no login opens.
    void setPageAddress(const std::string& address) { mPageAddress = address; }
    void setDefaultRedirectHost(const std::string& host) { mDefaultRedirect = host; }

    void setAuthorData(const std::string& appId, const std::string& redirectURI,
                       const std::vector<std::string>& permissions);
    void clearData();
    void cleanUp();

    bool open() override { return openWithExtraParams({}); }
    bool openWithExtraParams(const Params& extraParams);
    bool openWithSafari() { return openWithSafariAndExtraParams(mExtraParams); }
    bool openWithSafariAndExtraParams(const Params& extraParams);
    bool loadURL(const std::string& url, const std::string& title, VundWebViewKitDelegate* delegate) override;

    std::string getOwnBaseUrl() const;
    static std::string generateUrlString(const std::string& base, const Params& params);
    // The browser's answer; false when it is not one, or belongs to no waiting login.
    bool handleOpenURL(const std::string& url);
    void doJsFun(const std::string& script);
    void appEnterBackground() { doCloseWithNotAnimation(); }

    // The parameters of the login page in the web view, or in the browser with its key.
    Params webParams(const Params& extraParams) const;
    Params browserParams(const Params& extraParams, const std::string& key) const;
    // "name=value" pairs after the first separator ("#" or "?"), keys as they are, values
    // percent-unescaped unless raw.
    static Params ParsePairs(const std::string& url, char separator, bool raw = false);
    // The scheme and host of an address, lower-cased: "auth://host".
    static std::string SchemeAndHost(const std::string& url);
    // A "cb" of a browser answer is a script name: a name, then names after dots.
    static bool IsCallbackName(const std::string& name);

    void setSerial(const std::string& serial) { mSerial = serial; }
    void setNewLoginDelegate(CorvaneLoginDelegate* delegate) { mNewLoginDelegate = delegate; }
    void setExtraParams(const Params& params) { mExtraParams = params; }
    void setLoginDelegate(VundLoginViewDelegate* delegate) { mLoginDelegate = delegate; }

    const std::string& accessToken() const { return mAccessToken; }
    const std::string& openId() const { return mOpenId; }
    const std::string& payToken() const { return mPayToken; }
    std::optional<double> expirationDate() const { return mExpirationDate; }
    const std::string& serial() const { return mSerial; }
    uint32_t loginCount() const { return mLoginCount; }
    bool isUseSafari() const { return mIsUseSafari; }
    bool isBrowserError() const { return mIsBrowserError; }
    const std::string& errorUrl() const { return mErrorUrl; }
    // Whether the last success came from the browser (its token still to be checked).
    bool answeredByBrowser() const { return mAnsweredByBrowser; }
    bool hasPendingBrowserLogin(const std::string& serial) const { return mLoginDict.count(serial) != 0; }
    // Tests: the clock in seconds since 1970.
    static void SetClockForTesting(double (*clock)());

    void webViewKitDidFinishedWithError(VundWebViewKit& kit,
                                        const std::optional<host::WebLoadError>& error) override;
    void webViewKitDidLoadWithNetworkError(VundWebViewKit& kit, const host::WebLoadError& error) override;
    bool webViewKitShouldStartLoad(VundWebViewKit& kit, const std::string& url,
                                   host::WebNavigationType type) override;

private:
    struct Pending {
        std::string tokenKey;
        CorvaneLoginDelegate* newLoginDelegate = nullptr; // not owned
    };

    std::string redirectHost() const;
    void succeed();
    void fail(const std::optional<host::WebLoadError>& error);

    bool mIsUseSafari = false;
    bool mIsBrowserError = false;
    bool mIsUserCancel = false;
    uint32_t mLoginCount = 0;
    std::string mAccessToken;
    std::string mOpenId;
    std::optional<double> mExpirationDate;
    std::string mAppId;
    std::string mRedirectURI;
    std::vector<std::string> mPermissions;
    VundLoginViewDelegate* mLoginDelegate = nullptr; // not owned
    Params mExtraParams;
    std::string mErrorUrl;
    std::string mPayToken;
    std::map<std::string, Pending> mLoginDict;
    CorvaneLoginDelegate* mNewLoginDelegate = nullptr; // not owned
    std::string mSerial;
    std::string mPageAddress;
    std::string mDefaultRedirect;
    // One report per login: an answer taken from the page is not told again when the window closes.
    bool mReported = false;
    bool mAnsweredByBrowser = false;
    // The window goes, without a report, when the application leaves for the background.
    host::AppObserverId mBackgroundObserver = 0;
};
