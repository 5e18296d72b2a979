#include "CorvaneOAuth.h"

#include "ConfigManager.h"
#include "CorvaneRequest.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostRunLoop.h"
#include "VundAppidConvert.h"
#include "VundDataReport.h"
#include "VundWebViewLoadJs.h"
#include "ZimoApi.h"
#include "ZimoApiLog.h"

#include <ctime>

namespace {

double (*gCorvaneClock)() = nullptr;

double CorvaneNow() {
    return gCorvaneClock != nullptr ? gCorvaneClock() : static_cast<double>(std::time(nullptr));
}

} // namespace

// The login delegate of an incremental or repeated login: the outcome updates the session.
class CorvaneOAuth::IncrAuthLogic : public CorvaneLoginDelegate {
public:
    IncrAuthLogic(CorvaneOAuth& session, std::optional<std::string> reportAction)
        : mSession(session), mReportAction(std::move(reportAction)) {}
    void corvaneDidLogin() override {
        if (mReportAction) {
            VundDataReport::reportData(false, *mReportAction, mSession.appId(), std::nullopt);
        }
        mSession.corvaneDidUpdate();
    }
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
    if (!VundAppidConvert::InitWithAppId(appId)) {
        ZIMO_API_LOG("the app id is in neither form; logins will fail");
        return;
    }
    mAppId = VundAppidConvert::GetConnectionAppId().value_or("");
    setSessionDelegate(delegate);
    ZimoApi::registerZimoConnectAppId(mAppId);
    ZimoApi::registerPluginWithId(VundAppidConvert::GetMZimoAppId().value_or(""));
    ConfigManager& config = ConfigManager::GetInstance();
    config.setAppid(appId);
    config.requestConfig();
}

CorvaneOAuth::~CorvaneOAuth() {
    OpenApi::clearParam();
    VundWebViewLoadJs::clear();
}

void CorvaneOAuth::setSessionDelegate(CorvaneSessionDelegate* delegate) {
    mSessionDelegate = delegate;
    OpenApi::registerApp(mAppId, delegate, this);
}

bool CorvaneOAuth::authorize(const std::vector<std::string>& permissions, bool /*inSafari*/) {
    mPermissions = permissions;
    return authorizeWithPermissions(mPermissions, this);
}

bool CorvaneOAuth::authorizeWithPermissions(const std::vector<std::string>& permissions,
                                            CorvaneLoginDelegate* delegate) {
    if (!mAppId.empty() && OpenApi::authorizeWithPermission(permissions, delegate)) {
        VundDataReport::reportData(false, "10786", mAppId, std::nullopt);
        return true;
    }
    if (mIncrAuth && delegate == mIncrAuth.get()) {
        mIncrAuth->clearReportAction();
    }
    return webLogin(permissions, {}, delegate);
}

std::string CorvaneOAuth::OpenApiBase() {
    std::string base = host::BundleInfoString("ZimoOpenApiURL").value_or("");
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base;
}

bool CorvaneOAuth::webLogin(const std::vector<std::string>& permissions,
                            const VundLoginViewKit::Params& extraParams, CorvaneLoginDelegate* delegate) {
    const std::string base = OpenApiBase();
    // The login host: the bundle's, else the open-API host itself.
    std::string webHost = host::BundleInfoString("ZimoWebHost").value_or("");
    if (webHost.empty() && !base.empty()) {
        const std::string head = VundLoginViewKit::SchemeAndHost(base);
        const size_t cut = head.find("://");
        webHost = cut == std::string::npos ? "" : head.substr(cut + 3);
    }
    const int32_t network = host::GetNetworkStatus();
    if (base.empty() || webHost.empty() ||
        (network != host::kNetworkStatusWiFi && network != host::kNetworkStatusCellular)) {
        ZIMO_API_LOG("no web login: the login host is unreachable");
        if (delegate != nullptr) {
            delegate->corvaneDidNotNetWork();
        }
        return false;
    }
    if (mLoginViewKit) {
        mLoginViewKit->clearData();
        mLoginViewKit->setAuthorData(mAppId, webHost, permissions);
    } else {
        mLoginViewKit = std::make_unique<VundLoginViewKit>(mAppId, webHost, permissions, this);
    }
    mLoginViewKit->setPageAddress(base + "oauth2.0/m_authorize");
    mLoginViewKit->setDefaultRedirectHost(webHost);
    const std::string serial = std::to_string(APIBase::getApiBaseSeq());
    mLoginViewKit->setSerial(serial);
    mLoginViewKit->setNewLoginDelegate(delegate);
    mLoginViewKit->setExtraParams(extraParams);
    const bool started = mLoginViewKit->openWithExtraParams(extraParams);
    if (started && delegate != nullptr) {
        mWebLoginDict[serial] = delegate;
    }
    return started;
}

void CorvaneOAuth::loginViewKitDidSucceedLogin(VundLoginViewKit& kit, const std::string& serial) {
    const auto found = mWebLoginDict.find(serial);
    if (serial.empty() || found == mWebLoginDict.end() || &kit != mLoginViewKit.get()) {
        return;
    }
    CorvaneLoginDelegate* delegate = found->second;
    mAccessToken = kit.accessToken();
    mExpirationDate = kit.expirationDate();
    mPayToken = kit.payToken();
    // A token from the browser counts only once the open API knows it.
    if (!kit.openId().empty() && !kit.answeredByBrowser()) {
        setOpenId(kit.openId());
        delegate->corvaneDidLogin();
        return;
    }
    const std::string expected = kit.answeredByBrowser() ? kit.openId() : std::string();
    if (!getOpenId(delegate, expected)) {
        delegate->corvaneDidNotLogin(false);
    }
}

void CorvaneOAuth::loginViewKitDidFailured(VundLoginViewKit& kit,
                                           const std::optional<host::WebLoadError>& error,
                                           const std::string& serial) {
    const auto found = mWebLoginDict.find(serial);
    if (serial.empty() || found == mWebLoginDict.end()) {
        return;
    }
    CorvaneLoginDelegate* delegate = found->second;
    mWebLoginDict.erase(found);
    if (&kit != mLoginViewKit.get() || delegate == nullptr) {
        return;
    }
    if (error && error->code == host::kWebErrorNotConnected) {
        delegate->corvaneDidNotNetWork();
    } else {
        delegate->corvaneDidNotLogin(!error.has_value());
    }
}

bool CorvaneOAuth::incrAuthWithPermissions(const std::vector<std::string>& permissions) {
    if (permissions.empty() || mAccessToken.empty()) {
        return false;
    }
    mIncrAuth = std::make_unique<IncrAuthLogic>(*this, std::string("10788"));
    return authorizeWithPermissions(permissions, mIncrAuth.get());
}

bool CorvaneOAuth::reauthorizeWithPermissions(const std::vector<std::string>& permissions) {
    mPermissions = permissions;
    mIncrAuth = std::make_unique<IncrAuthLogic>(*this, std::nullopt);
    return authorizeWithPermissions(permissions, mIncrAuth.get());
}

void CorvaneOAuth::logout(CorvaneSessionDelegate* delegate) {
    mAccessToken.clear();
    mOpenId.clear();
    mExpirationDate.reset();
    mPermissions.clear();
    OpenApi::clearParam();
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
    return !mAccessToken.empty() && mExpirationDate && *mExpirationDate > CorvaneNow();
}

bool CorvaneOAuth::isOpenIdValid() const {
    return !mOpenId.empty();
}

void CorvaneOAuth::setOpenId(const std::string& openId) {
    mOpenId = openId;
    if (!openId.empty()) {
        ZimoApi::registerZimoConnectOpenId(openId);
    }
}

void CorvaneOAuth::setEncryToken(const std::optional<std::string>& token) {
    mEncryToken = token;
    if (token) {
        VundWebViewLoadJs::loadJS(mAppId, mOpenId, *token);
    }
}

void CorvaneOAuth::corvaneDidLogin() {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneDidLogin();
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

bool CorvaneOAuth::getOpenId(CorvaneLoginDelegate* delegate, const std::string& expectedOpenId) {
    const std::string base = OpenApiBase();
    if (!isSessionValid() || base.empty()) {
        return false;
    }
    auto call = std::make_unique<APIBase>(this, "GET");
    const int32_t seq = call->seq();
    CorvaneParams params = {
        {"format", "json"}, {"oauth_consumer_key", mAppId}, {"access_token", mAccessToken}};
    if (isOpenIdValid()) {
        params.push_back({"openid", mOpenId});
    }
    const std::string url = base + "oauth2.0/m_me";
    APIBase* raw = call.get();
    mLoginDict[seq] = {std::move(call), delegate};
    if (!expectedOpenId.empty()) {
        mExpectedOpenIds[seq] = expectedOpenId;
    }
    raw->openUrl(url, mAccessToken, "", mAppId, std::move(params));
    return true;
}

void CorvaneOAuth::getOpenIdResponse(const APIResponse& response) {
    Json::Value answer = response.jsonResponse;
    if (!answer.isObject() || answer.empty()) {
        const auto inner = CorvaneRequest::cutJsonp(response.message);
        const auto parsed = inner ? CorvaneRequest::parseJsonResponse(*inner, nullptr) : std::nullopt;
        answer = parsed && parsed->isObject() ? *parsed : Json::Value();
    }
    const auto found = mLoginDict.find(response.seq);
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
    host::PerformOnMainThread([ending]() {});
    const Json::Value openId = answer.isObject() ? answer.get("openid", Json::Value()) : Json::Value();
    if (delegate == nullptr) {
        return;
    }
    if (openId.isString() && !openId.asString().empty() &&
        (expected.empty() || openId.asString() == expected)) {
        mOpenId = openId.asString();
        delegate->corvaneDidLogin();
    } else {
        delegate->corvaneDidNotLogin(false);
    }
}
