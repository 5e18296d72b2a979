/*
 * Runs the login session: it obtains a token and an open id, keeps them and tells the delegates
 * how it went. A login is first offered to OpenApi, and if that does not take it, webLogin opens a
 * page through VundLoginViewKit while a network watch runs. The kit's answer is matched by serial;
 * if the open id is missing or came from the browser, getOpenId asks the open API and
 * getOpenIdResponse finishes the login. Repeated and incremental logins take the same path with an
 * IncrAuthLogic as delegate, which turns the outcome into an update of the session.
 */
#include "CorvaneOAuth.h"

#include "ConfigManager.h"
#include "CorvaneRequest.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostRunLoop.h"
#include "VundAppidConvert.h"
#include "VundDataReport.h"
#include "VundUiKit.h"
#include "VundWebViewLoadJs.h"
#include "ZimoApi.h"
#include "ZimoApiLog.h"

#include <ctime>

namespace {

double (*gCorvaneClock)() = nullptr;

double CorvaneNow() {
    return gCorvaneClock != nullptr ? gCorvaneClock() : static_cast<double>(std::time(nullptr));
}

// The login page's host: the bundle's, else the open-API host itself; empty when neither is named.
std::string CorvaneWebHost(const std::string& openApiBase) {
    // An absent entry and an empty one are treated alike, so both fall back to the open-API host.
    std::string webHost = host::BundleInfoString("ZimoWebHost").value_or("");
    if (webHost.empty() && !openApiBase.empty()) {
        const std::string head = VundLoginViewKit::SchemeAndHost(openApiBase);
        const size_t cut = head.find("://");
        // The three skipped characters are "://", which leaves the bare host. An address without
        // them gives an empty host, which webLogin refuses.
        webHost = cut == std::string::npos ? "" : head.substr(cut + 3);
    }
    return webHost;
}

bool CorvaneHostReachable() {
    // This looks at the kind of connection the device has; the login host itself is not contacted.
    const int32_t network = host::GetNetworkStatus();
    return network == host::kNetworkStatusWiFi || network == host::kNetworkStatusCellular;
}

void CorvaneShowNetworkAlert() {
    VundShowAlert({"网络错误", "网络连接不可用。", "我知道啦"});
}

} // namespace

// The login delegate of an incremental or repeated login: the outcome updates the session.
class CorvaneOAuth::IncrAuthLogic : public CorvaneLoginDelegate {
public:
    // The session is held by reference and owns this object through mIncrAuth.
    IncrAuthLogic(CorvaneOAuth& session, std::optional<std::string> reportAction)
        : mSession(session), mReportAction(std::move(reportAction)) {}
    void corvaneDidLogin() override {
        // The action is still set only if OpenApi took the login, because authorizeWithPermissions
        // clears it before it turns to the web page.
        if (mReportAction) {
            VundDataReport::reportData(false, *mReportAction, mSession.appId(), std::nullopt);
        }
        mSession.corvaneDidUpdate();
    }
    // The reasons passed on are 1 for a failure, 2 for a cancelled login and, below, 3 for no
    // network.
    void corvaneDidNotLogin(bool cancelled) override { mSession.corvaneFailedUpdate(cancelled ? 2 : 1); }
    void corvaneDidNotNetWork() override { mSession.corvaneFailedUpdate(3); }
    void clearReportAction() { mReportAction.reset(); }

private:
    CorvaneOAuth& mSession;
    std::optional<std::string> mReportAction;
};

void CorvaneOAuth::SetClockForTesting(double (*clock)()) {
    gCorvaneClock = clock;
}

CorvaneOAuth::CorvaneOAuth(const std::string& appId, CorvaneSessionDelegate* delegate) {
    // An app id that is refused leaves mAppId empty and skips the rest of the setup.
    // authorizeWithPermissions checks for that before it offers a login to OpenApi.
    if (!VundAppidConvert::InitWithAppId(appId)) {
        ZIMO_API_LOG("the app id is in neither form; logins will fail");
        return;
    }
    mAppId = VundAppidConvert::GetConnectionAppId().value_or("");
    // Must follow the assignment of mAppId, which this call registers together with the delegate.
    setSessionDelegate(delegate);
    mRedirectURI = CorvaneWebHost(OpenApiBase());
    ZimoApi::registerZimoConnectAppId(mAppId);
    ZimoApi::registerPluginWithId(VundAppidConvert::GetMZimoAppId().value_or(""));
    ConfigManager& config = ConfigManager::GetInstance();
    // The app id has to be set before the query, since requestConfig copies it into the
    // parameters.
    config.setAppid(appId);
    config.requestConfig();
    VundDataReport::kelvraStart(appId);
}

CorvaneOAuth::~CorvaneOAuth() {
    // The watch's timer and observer hold a pointer to this session, so they are stopped first.
    stopNetworkWatch();
    OpenApi::clearParam();
    VundWebViewLoadJs::clear();
}

void CorvaneOAuth::setSessionDelegate(CorvaneSessionDelegate* delegate) {
    mSessionDelegate = delegate;
    // Registers again on each change, so OpenApi does not keep the former delegate.
    OpenApi::registerApp(mAppId, delegate, this);
}

bool CorvaneOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari) {
    return authorize(permissions, std::nullopt, inSafari);
}

bool CorvaneOAuth::authorize(const std::vector<std::string>& permissions,
                             const std::optional<std::string>& localAppId, bool inSafari) {
    mLocalAppId = localAppId;
    mPermissions = permissions;
    mUserNick.clear();
    // The session is its own login delegate here and passes the outcome on to mSessionDelegate.
    return authorizeWithPermissions(mPermissions, {}, this, inSafari);
}

bool CorvaneOAuth::authorizeWithPermissions(const std::vector<std::string>& permissions,
                                            CorvaneLoginDelegate* delegate) {
    return authorizeWithPermissions(permissions, {}, delegate, false);
}

bool CorvaneOAuth::authorizeWithPermissions(const std::vector<std::string>& permissions,
                                            const VundLoginViewKit::Params& extraParams,
                                            CorvaneLoginDelegate* delegate, bool inSafari) {
    std::vector<std::string> asked = permissions;
    if (delegate != nullptr) {
        // The delegate may replace the list of permissions; without a replacement the caller's
        // list is used as it is.
        if (auto replaced = delegate->getAuthorizedPermissions(permissions, extraParams)) {
            asked = std::move(*replaced);
        }
    }
    // A true result means that OpenApi took the login, so no page is opened. The extra parameters
    // are not handed to OpenApi; they reach only the delegate above and the web login.
    if (!mAppId.empty() && OpenApi::authorizeWithPermission(asked, delegate)) {
        VundDataReport::reportData(false, "10786", mAppId, std::nullopt);
        return true;
    }
    if (mIncrAuth && delegate == mIncrAuth.get()) {
        mIncrAuth->clearReportAction();
    }
    return authorizeWithCorvaneAppAuthInSafari(inSafari, asked, extraParams, delegate);
}

bool CorvaneOAuth::authorizeWithCorvaneAppAuthInSafari(bool /*inSafari*/, const std::vector<std::string>& permissions,
                                                       const VundLoginViewKit::Params& extraParams,
                                                       CorvaneLoginDelegate* delegate) {
    return webLogin(permissions, extraParams, delegate);
}

std::string CorvaneOAuth::OpenApiBase() {
    std::string base = host::BundleInfoString("ZimoOpenApiURL").value_or("");
    // Callers append a relative path directly, so a base that is not empty must end in a slash.
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base;
}

bool CorvaneOAuth::webLogin(const std::vector<std::string>& permissions,
                            const VundLoginViewKit::Params& extraParams, CorvaneLoginDelegate* delegate) {
    const std::string base = OpenApiBase();
    const std::string webHost = mRedirectURI.empty() ? CorvaneWebHost(base) : mRedirectURI;
    // The order matters: the watch starts only once both addresses are known. Its false result is
    // handled like a missing address, and the delegate hears that there is no network.
    if (base.empty() || webHost.empty() || !startNetworkWatch()) {
        ZIMO_API_LOG("no web login: the login host is unreachable");
        if (delegate != nullptr) {
            delegate->corvaneDidNotNetWork();
        }
        return false;
    }
    // The kit is reused between logins, so the former login's data is cleared before the new data
    // is set.
    if (mLoginViewKit) {
        mLoginViewKit->clearData();
        mLoginViewKit->setAuthorData(mAppId, webHost, permissions);
    } else {
        mLoginViewKit = std::make_unique<VundLoginViewKit>(mAppId, webHost, permissions, this);
    }
    mLoginViewKit->setPageAddress(base + "oauth2.0/m_authorize");
    mLoginViewKit->setDefaultRedirectHost(webHost);
    // The serial comes from the counter that also numbers the API calls, so each login gets its
    // own key in mWebLoginDict.
    const std::string serial = std::to_string(APIBase::getApiBaseSeq());
    mLoginViewKit->setSerial(serial);
    mLoginViewKit->setNewLoginDelegate(delegate);
    mLoginViewKit->setExtraParams(extraParams);
    const bool started = mLoginViewKit->openWithExtraParams(extraParams);
    if (started && delegate != nullptr) {
        mWebLoginDict[serial] = delegate;
    }
    // No page means no login to watch over, so the timer and the observer are ended.
    if (!started) {
        stopNetworkWatch();
    }
    return started;
}

bool CorvaneOAuth::startNetworkWatch() {
    // Ends an earlier watch first; otherwise its observer would stay registered once its id is
    // overwritten.
    stopNetworkWatch();
    if (!CorvaneHostReachable()) {
        return false;
    }
    // A task already posted to the main loop can outlive the session. The weak pointer tells it so
    // without keeping the session alive.
    std::weak_ptr<bool> alive = mAliveToken;
    // The monitor may speak from any thread: its word is taken on the main run loop.
    mNetworkObserver = host::AddNetworkObserver([this, alive](int32_t /*status*/) {
        host::PerformOnMainThread([this, alive]() {
            // The token is tested first, because the other two conditions may be read only while
            // the session exists. A task posted before the watch was stopped does nothing.
            if (!alive.expired() && networkWatchRunning() && !CorvaneHostReachable()) {
                stopNetworkWatch();
                CorvaneShowNetworkAlert();
            }
        });
    });
    scheduleNetworkCheck();
    return mNetworkObserver != 0;
}

void CorvaneOAuth::scheduleNetworkCheck() {
    mNetworkTimer.start(kNetworkCheckSeconds, [this]() {
        // The check comes again each second, so the alert does too while the host stays lost.
        if (!CorvaneHostReachable()) {
            CorvaneShowNetworkAlert();
        }
        // Each run arms the next one, so the checks go on until stopNetworkWatch.
        scheduleNetworkCheck();
    });
}

void CorvaneOAuth::stopNetworkWatch() {
    mNetworkTimer.stop();
    // An id of 0 means no observer. Resetting it lets this method be called again without harm,
    // which happens since each outcome of a login calls it.
    if (mNetworkObserver != 0) {
        host::RemoveNetworkObserver(mNetworkObserver);
        mNetworkObserver = 0;
    }
}

void CorvaneOAuth::loginViewKitDidSucceedLogin(VundLoginViewKit& kit, const std::string& serial) {
    stopNetworkWatch();
    const auto found = mWebLoginDict.find(serial);
    // An answer counts only if its serial belongs to a filed login and it comes from the current
    // kit.
    if (serial.empty() || found == mWebLoginDict.end() || &kit != mLoginViewKit.get()) {
        return;
    }
    CorvaneLoginDelegate* delegate = found->second;
    // The token and its expiry must be stored before getOpenId, which sends nothing unless the
    // session is valid.
    mAccessToken = kit.accessToken();
    mExpirationDate = kit.expirationDate();
    mPayToken = kit.payToken();
    // A token from the browser counts only once the open API knows it.
    if (!kit.openId().empty() && !kit.answeredByBrowser()) {
        setOpenId(kit.openId());
        delegate->corvaneDidLogin();
        return;
    }
    // For a browser answer the open id it claimed becomes the one the server must confirm.
    // Otherwise the kit had no open id, and the one the server names is accepted.
    const std::string expected = kit.answeredByBrowser() ? kit.openId() : std::string();
    // False means that no query went out and no answer will follow, so the failure is reported
    // here.
    if (!getOpenId(delegate, expected)) {
        delegate->corvaneDidNotLogin(false);
    }
}

void CorvaneOAuth::loginViewKitDidFailured(VundLoginViewKit& kit,
                                           const std::optional<host::WebLoadError>& error,
                                           const std::string& serial) {
    stopNetworkWatch();
    const auto found = mWebLoginDict.find(serial);
    if (serial.empty() || found == mWebLoginDict.end()) {
        return;
    }
    // The pointer is copied before the erase, which invalidates the iterator. The entry goes
    // before the delegate is called, so this serial cannot report twice.
    CorvaneLoginDelegate* delegate = found->second;
    mWebLoginDict.erase(found);
    if (&kit != mLoginViewKit.get() || delegate == nullptr) {
        return;
    }
    if (error && error->code == host::kWebErrorNotConnected) {
        delegate->corvaneDidNotNetWork();
        CorvaneShowNetworkAlert();
    } else {
        // A failure without an error object is reported as a cancelled login.
        delegate->corvaneDidNotLogin(!error.has_value());
    }
}

bool CorvaneOAuth::incrAuthWithPermissions(const std::vector<std::string>& permissions) {
    // More permissions can only be added to a token that exists.
    if (permissions.empty() || mAccessToken.empty()) {
        return false;
    }
    mIncrAuth = std::make_unique<IncrAuthLogic>(*this, std::string("10788"));
    // "isadd" and the current token go along as extra parameters; reauthorizeWithPermissions sends
    // neither.
    return authorizeWithPermissions(permissions, {{"isadd", "1"}, {"access_token", mAccessToken}}, mIncrAuth.get(),
                                    false);
}

bool CorvaneOAuth::reauthorizeWithPermissions(const std::vector<std::string>& permissions) {
    mPermissions = permissions;
    mUserNick.clear();
    // Without a report action, a success here updates the session but sends no report of its own.
    mIncrAuth = std::make_unique<IncrAuthLogic>(*this, std::nullopt);
    return authorizeWithPermissions(permissions, mIncrAuth.get());
}

void CorvaneOAuth::logout(CorvaneSessionDelegate* delegate) {
    mAccessToken.clear();
    mOpenId.clear();
    mExpirationDate.reset();
    mPermissions.clear();
    OpenApi::clearParam();
    // Only one delegate hears of the logout: the session's own if there is one, else the one
    // passed in.
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidLogout();
    } else if (delegate != nullptr) {
        delegate->corvaneDidLogout();
    }
}

bool CorvaneOAuth::HandleOpenURL(const std::string& url) {
    return OpenApi::handleOpenURL(url);
}

bool CorvaneOAuth::isSessionValid() const {
    // A "skey" with its "uin" is enough and has no expiry here. A token needs a date strictly in
    // the future: one that expires at 1000 is valid at 999 and no longer at 1000.
    if (!mSkey.empty() && !mUin.empty()) {
        return true;
    }
    return !mAccessToken.empty() && mExpirationDate && *mExpirationDate > CorvaneNow();
}

bool CorvaneOAuth::isOpenIdValid() const {
    return (!mSkey.empty() && !mUin.empty()) || !mOpenId.empty();
}

void CorvaneOAuth::setUin(const std::string& uin) {
    mUin = uin;
    if (!uin.empty()) {
        ZimoApi::registerZimoUin(uin);
    }
}

std::string CorvaneOAuth::getOwnBaseUrl() const {
    return "corvane" + mAppId + "://" + mRedirectURI;
}

VundLoginViewKit::Params CorvaneOAuth::parseURLParams(const std::string& url) {
    // ParsePairs is told to start at '?', so bare pairs get one put in front: "a=1" is read as
    // "?a=1".
    return VundLoginViewKit::ParsePairs(url.find('?') == std::string::npos ? "?" + url : url, '?');
}

void CorvaneOAuth::corvaneDialogLogin(const std::string& accessToken, double expirationDate) {
    mAccessToken = accessToken;
    mExpirationDate = expirationDate;
    // The token alone does not complete the login: didLoad receives the answer and reports success
    // once it holds an open id.
    requestWithGraphPath("m_me", {{"access_token", accessToken}}, this);
}

void CorvaneOAuth::didLoad(CorvaneRequest& /*request*/, const Json::Value* /*result*/, const std::string& raw) {
    std::string text = raw;
    // The raw text is parsed again because the answer may be wrapped as JSONP: cb({"openid":"A"})
    // is cut to {"openid":"A"}. Text without a wrapper is parsed as it stands.
    if (const auto inner = CorvaneRequest::cutJsonp(text)) {
        text = *inner;
    }
    const auto parsed = CorvaneRequest::parseJsonResponse(text, nullptr);
    const Json::Value openId =
        parsed && parsed->isObject() ? parsed->get("openid", Json::Value()) : Json::Value();
    if (openId.isString() && !openId.asString().empty()) {
        mOpenId = openId.asString();
        corvaneDidLogin();
    } else {
        corvaneDidNotLogin(false);
    }
}

void CorvaneOAuth::setOpenId(const std::string& openId) {
    mOpenId = openId;
    if (!openId.empty()) {
        ZimoApi::registerZimoConnectOpenId(openId);
    }
}

void CorvaneOAuth::setEncryToken(const std::optional<std::string>& token) {
    mEncryToken = token;
    // An empty optional clears the stored token and loads no script.
    if (token) {
        VundWebViewLoadJs::loadJS(mAppId, mOpenId, *token);
    }
}

void CorvaneOAuth::corvaneDidLogin() {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidLogin();
    }
    // The account is set for reporting only when an open id is known, after the session delegate
    // has been told.
    if (!mOpenId.empty()) {
        VundDataReport::kelvraSetAccount(mOpenId);
    }
}

void CorvaneOAuth::corvaneDidNotLogin(bool cancelled) {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidNotLogin(cancelled);
    }
}

void CorvaneOAuth::corvaneDidNotNetWork() {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidNotNetWork();
    }
}

void CorvaneOAuth::corvaneDidUpdate() {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidUpdate();
    }
}

void CorvaneOAuth::corvaneFailedUpdate(int reason) {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneFailedUpdate(reason);
    }
}

bool CorvaneOAuth::corvaneNeedPerformReAuth() {
    const std::optional<bool> answer =
        mSessionDelegate != nullptr ? mSessionDelegate->corvaneNeedPerformReAuth() : std::nullopt;
    // Without a delegate, or with one that gives no answer, the result is true.
    return answer.value_or(true);
}

bool CorvaneOAuth::getOpenId(CorvaneLoginDelegate* delegate, const std::string& expectedOpenId) {
    const std::string base = OpenApiBase();
    if (!isSessionValid() || base.empty()) {
        return false;
    }
    auto call = std::make_unique<APIBase>(this, "GET");
    const int32_t seq = call->seq();
    CorvaneParams params = {
        {"format", "json"}, {"oauth_consumer_key", mAppId}, {"access_token", mAccessToken}};
    // The open id goes into the parameters here, while openUrl below gets an empty one. send skips
    // empty credentials, so this entry is kept.
    if (isOpenIdValid()) {
        params.push_back({"openid", mOpenId});
    }
    const std::string url = base + "oauth2.0/m_me";
    APIBase* raw = call.get();
    // The call is filed before it is sent, so its answer finds the entry however soon it comes.
    // Moving the unique_ptr does not move the object, so raw still points to it.
    mLoginDict[seq] = {std::move(call), delegate};
    if (!expectedOpenId.empty()) {
        mExpectedOpenIds[seq] = expectedOpenId;
    }
    raw->openUrl(url, mAccessToken, "", mAppId, std::move(params));
    return true;
}

void CorvaneOAuth::getOpenIdResponse(const APIResponse& response) {
    Json::Value answer = response.jsonResponse;
    // A JSONP answer is not plain JSON, so APIBase reports it without a result but with its text
    // in message. The open id is cut out of that text here.
    if (!answer.isObject() || answer.empty()) {
        const auto inner = CorvaneRequest::cutJsonp(response.message);
        const auto parsed = inner ? CorvaneRequest::parseJsonResponse(*inner, nullptr) : std::nullopt;
        answer = parsed && parsed->isObject() ? *parsed : Json::Value();
    }
    const auto found = mLoginDict.find(response.seq);
    // A sequence number that is not filed belongs to no open query or to one already answered.
    if (found == mLoginDict.end()) {
        return;
    }
    CorvaneLoginDelegate* delegate = found->second.second;
    std::string expected;
    if (const auto want = mExpectedOpenIds.find(response.seq); want != mExpectedOpenIds.end()) {
        expected = want->second;
        mExpectedOpenIds.erase(want);
    }
    // The call is inside its own answer: it goes at the next turn, not now.
    std::shared_ptr<APIBase> ending(std::move(found->second.first));
    mLoginDict.erase(found);
    // The empty task does its work through its capture: it holds a share of the call until it has
    // run, so the call outlasts the didLoad that led here.
    host::PerformOnMainThread([ending]() {});
    const Json::Value openId = answer.isObject() ? answer.get("openid", Json::Value()) : Json::Value();
    if (delegate == nullptr) {
        return;
    }
    // With an expected open id the answer must match it: if the browser claimed "A" and the server
    // names "B", the login fails and mOpenId stays as it was.
    if (openId.isString() && !openId.asString().empty() &&
        (expected.empty() || openId.asString() == expected)) {
        mOpenId = openId.asString();
        delegate->corvaneDidLogin();
    } else {
        delegate->corvaneDidNotLogin(false);
    }
}
