#include "CorvaneOAuth.h"

#include "ConfigManager.h"
#include "CorvaneRequest.h"
#include "HostBundleInfo.h"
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
    return webLogin(delegate);
}

bool CorvaneOAuth::webLogin(CorvaneLoginDelegate* delegate) {
    // The login page's host is not reachable from here: the road ends as it would offline.
    ZIMO_API_LOG("no web login: the login host is unreachable");
    if (delegate != nullptr) {
        delegate->corvaneDidNotNetWork();
    }
    return false;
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

bool CorvaneOAuth::getOpenId(CorvaneLoginDelegate* delegate) {
    const auto base = host::BundleInfoString("ZimoOpenApiURL");
    if (!isSessionValid() || !base || base->empty()) {
        return false;
    }
    auto call = std::make_unique<APIBase>(this, "GET");
    const int32_t seq = call->seq();
    CorvaneParams params = {
        {"format", "json"}, {"oauth_consumer_key", mAppId}, {"access_token", mAccessToken}};
    if (isOpenIdValid()) {
        params.push_back({"openid", mOpenId});
    }
    const std::string url = *base + (base->back() == '/' ? "" : "/") + "oauth2.0/m_me";
    APIBase* raw = call.get();
    mLoginDict[seq] = {std::move(call), delegate};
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
    // The call is inside its own answer: it goes at the next turn, not now.
    std::shared_ptr<APIBase> ending(std::move(found->second.first));
    mLoginDict.erase(found);
    host::PerformOnMainThread([ending]() {});
    const Json::Value openId = answer.isObject() ? answer.get("openid", Json::Value()) : Json::Value();
    if (delegate == nullptr) {
        return;
    }
    if (openId.isString() && !openId.asString().empty()) {
        mOpenId = openId.asString();
        delegate->corvaneDidLogin();
    } else {
        delegate->corvaneDidNotLogin(false);
    }
}
